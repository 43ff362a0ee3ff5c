# The SDL platform layer on a real X server (Xvfb), driven with xdotool.
find_package(X11 REQUIRED)

add_library(orvanth_platform_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/platform_test_support.cpp)
target_link_libraries(orvanth_platform_test_support PUBLIC X11::X11 OpenGL::GLX)

add_executable(platform_layer_tests ${CMAKE_CURRENT_LIST_DIR}/platform_layer_tests.cpp)
target_link_libraries(platform_layer_tests PRIVATE
  orvanth_platform_sdl orvanth_platform_test_support GTest::gtest_main)

# The real shell (app/) over the layer; the scene is answered by doubles.
add_executable(platform_shell_tests ${CMAKE_CURRENT_LIST_DIR}/platform_shell_tests.cpp)
target_link_libraries(platform_shell_tests PRIVATE
  orvanth_app orvanth_scene orvanth_physics orvanth_platform_sdl orvanth_platform_test_support
  GTest::gtest_main)

# Every wait in these tests is bounded; the timeout only catches what is not.
set(ORVANTH_PLATFORM_TEST_TIMEOUT 180)

orvanth_display_test(platform_layer_1024x768 1024x768
  $<TARGET_FILE:platform_layer_tests> --gtest_filter=-MessageBoxWithoutDisplayTest.*)
# The display-mode cases again on a screen that offers no 1024 x 768 mode.
orvanth_display_test(platform_layer_modes_1280x1024 1280x1024
  $<TARGET_FILE:platform_layer_tests> --gtest_filter=DisplayModeTest.*)
# 1024 x 768 offers the fullscreen mode; 1280 x 1024 refuses it.
orvanth_display_test(platform_shell_1024x768 1024x768 $<TARGET_FILE:platform_shell_tests>)
orvanth_display_test(platform_shell_1280x1024 1280x1024 $<TARGET_FILE:platform_shell_tests>)
# With no display at all.
add_test(NAME platform_message_box_no_display
  COMMAND env -u DISPLAY -u WAYLAND_DISPLAY $<TARGET_FILE:platform_layer_tests>
          --gtest_filter=MessageBoxWithoutDisplayTest.*)
set_tests_properties(platform_layer_1024x768 platform_layer_modes_1280x1024
  platform_shell_1024x768 platform_shell_1280x1024 platform_message_box_no_display PROPERTIES TIMEOUT ${ORVANTH_PLATFORM_TEST_TIMEOUT})
