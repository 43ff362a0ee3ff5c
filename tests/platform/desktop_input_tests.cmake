# The driver's input as the rest of the desktop and the program meet it: the
# pointer after a drag, buttons and modifiers, swaps, stale focus, the keypad;
# the box under signals; showing again and the first show under managers.
add_executable(platform_desktop_input_tests
  ${ORVANTH_DESKTOP_TESTS}/platform_desktop_input_test.cpp)
target_link_libraries(platform_desktop_input_tests PRIVATE
  orvanth_platform_test_support orvanth_platform_sdl PkgConfig::SDL2 Xtst GTest::gtest_main)

orvanth_display_test(desktop_input 1024x768 $<TARGET_FILE:platform_desktop_input_tests>
  --gtest_filter=DesktopInput.*)
set_tests_properties(desktop_input PROPERTIES TIMEOUT ${ORVANTH_PLATFORM_TEST_TIMEOUT})

# The box's answer when SIGTERM comes while it is open or before it is asked for.
add_executable(platform_box_signal_tests ${ORVANTH_DESKTOP_TESTS}/platform_box_signal_test.cpp)
target_link_libraries(platform_box_signal_tests PRIVATE
  orvanth_platform_test_support orvanth_platform_sdl GTest::gtest_main)
orvanth_display_test(desktop_box_signals 1024x768 $<TARGET_FILE:platform_box_signal_tests>)
set_tests_properties(desktop_box_signals PROPERTIES TIMEOUT ${ORVANTH_PLATFORM_TEST_TIMEOUT})

# Showing under managers: shown again right after a hide, and maximised by
# the manager (xfwm4) at the first show.
add_executable(platform_managed_show_tests ${ORVANTH_DESKTOP_TESTS}/platform_managed_show_test.cpp)
target_link_libraries(platform_managed_show_tests PRIVATE
  orvanth_platform_test_support orvanth_platform_sdl GTest::gtest_main)
set(managed_show_tests $<TARGET_FILE:platform_managed_show_tests>)
orvanth_managed_test(openbox desktop_show_again_openbox ${managed_show_tests}
  --gtest_filter=ManagedShow.WindowShownAgain*)
orvanth_managed_test(xfwm4 desktop_show_xfwm4 ${managed_show_tests}
  --gtest_filter=-*OnceTheManagerLetGo*)
set_tests_properties(desktop_show_again_openbox desktop_show_xfwm4 PROPERTIES
  TIMEOUT ${ORVANTH_PLATFORM_TEST_TIMEOUT})
# A manager of the test's own, which lets go of hidden windows late.
orvanth_display_test(desktop_show_again_slow_manager 1024x768 ${managed_show_tests}
  --gtest_filter=ManagedShow.*OnceTheManagerLetGo*)
set_tests_properties(desktop_show_again_slow_manager PROPERTIES
  TIMEOUT ${ORVANTH_PLATFORM_TEST_TIMEOUT})
