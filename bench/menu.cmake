# The menu's course-card pictures, painted on the CPU when the menu is laid out.
#   build/bench/menu_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
minigolf_add_bench(menu_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/menu_bench.cpp LIBS minigolf_game)
set_target_properties(menu_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
