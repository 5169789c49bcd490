# Frame time of a representative course scene at 1280x720, per quality level.
# Run under a display: xvfb-run -a -s "-screen 0 1280x720x24" build/bench/render_bench
minigolf_add_bench(render_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp ${CMAKE_SOURCE_DIR}/tests/engine/render/render_scene.cpp
  LIBS engine_render engine_input minigolf_window)
set_target_properties(render_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
