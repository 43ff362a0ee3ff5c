# bench_startup: the program's start on the real layer, its GTK box included,
# against bench_startup_bare, a bare SDL window with a GL context. Needs a
# display; see startup.cpp.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_SDL2 REQUIRED IMPORTED_TARGET sdl2)
find_package(X11 REQUIRED)
add_executable(bench_startup_bare ${CMAKE_CURRENT_LIST_DIR}/startup_bare.cpp)
target_link_libraries(bench_startup_bare PRIVATE PkgConfig::BENCH_SDL2 OpenGL::GL)
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup.cpp)
target_link_libraries(bench_startup PRIVATE orvanth_platform_sdl X11::X11 X11::Xtst)
add_dependencies(bench_startup bench_startup_bare)
