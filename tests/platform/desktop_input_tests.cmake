# The driver's input as the rest of the desktop and the program meet it: the
# pointer after a drag, buttons and modifiers, swaps, stale focus, the keypad.
add_executable(platform_desktop_input_tests
  ${ORVANTH_DESKTOP_TESTS}/platform_desktop_input_test.cpp)
target_link_libraries(platform_desktop_input_tests PRIVATE
  orvanth_platform_test_support orvanth_platform_sdl PkgConfig::SDL2 Xtst GTest::gtest_main)

orvanth_display_test(desktop_input 1024x768 $<TARGET_FILE:platform_desktop_input_tests>
  --gtest_filter=DesktopInput.*)
set_tests_properties(desktop_input PROPERTIES TIMEOUT ${ORVANTH_PLATFORM_TEST_TIMEOUT})
