# Interface costs per frame: a long label's draw list.
#   build/bench/ui_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
minigolf_add_bench(ui_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp LIBS engine_ui)
set_target_properties(ui_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
