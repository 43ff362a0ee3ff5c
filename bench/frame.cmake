# bench_frame: frame cost on the real SDL layer and GL, glyph build time,
# text triangles and allocations per frame. Needs a display; see frame.cpp.
add_executable(bench_frame ${CMAKE_CURRENT_LIST_DIR}/frame.cpp)
target_link_libraries(bench_frame PRIVATE
  orvanth_app orvanth_render orvanth_scene orvanth_physics orvanth_platform_sdl)
