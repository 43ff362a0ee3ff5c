# bench_physics: nanoseconds per ball-step for one, a thousand and a million
# balls, and the cost of one 10-second frame through the clock.
if(benchmark_FOUND)
  add_executable(bench_physics ${CMAKE_CURRENT_LIST_DIR}/physics.cpp)
  target_link_libraries(bench_physics PRIVATE orvanth_scene orvanth_physics benchmark::benchmark)
endif()
