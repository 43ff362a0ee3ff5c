# The driver on the desktops users have: a bare X server, one under a window
# manager (openbox), GTK kept from the display, no display at all, a Wayland
# driver asked for, and signals sent from outside.
set(ORVANTH_DESKTOP_TESTS ${CMAKE_CURRENT_LIST_DIR})

add_executable(platform_desktop_window_tests
  ${ORVANTH_DESKTOP_TESTS}/platform_desktop_window_test.cpp)
target_link_libraries(platform_desktop_window_tests PRIVATE
  orvanth_platform_test_support orvanth_platform_sdl GTest::gtest_main)

add_executable(platform_desktop_box_tests ${ORVANTH_DESKTOP_TESTS}/platform_desktop_box_test.cpp)
target_link_libraries(platform_desktop_box_tests PRIVATE
  orvanth_platform_test_support orvanth_platform_sdl GTest::gtest_main)

add_executable(signal_probe ${ORVANTH_DESKTOP_TESTS}/signal_probe.cpp)
target_link_libraries(signal_probe PRIVATE orvanth_platform_sdl)
add_executable(platform_signal_tests ${ORVANTH_DESKTOP_TESTS}/platform_signal_test.cpp)
# The tests drive the probe from outside; the driver comes in only for the
# support library's message pumping, which they do not use.
target_link_libraries(platform_signal_tests PRIVATE
  orvanth_platform_test_support orvanth_platform_sdl GTest::gtest)

set(window_tests $<TARGET_FILE:platform_desktop_window_tests>)
set(box_tests $<TARGET_FILE:platform_desktop_box_tests>)

orvanth_display_test(desktop_window_1024x768 1024x768 ${window_tests}
  --gtest_filter=DesktopWindow.Framed*)
orvanth_display_test(desktop_window_1280x1024 1280x1024 ${window_tests}
  --gtest_filter=DesktopWindow.Framed*)
orvanth_openbox_test(desktop_window_openbox ${window_tests} --gtest_filter=ManagedWindow.*)
# A manager's minimise and maximise, acted out from outside on a bare server.
orvanth_display_test(desktop_window_states 1024x768 ${window_tests} --gtest_filter=WindowStates.*)
# A manager made only of what it writes on the root, on a second desktop, and
# gone with its leftovers still there; and one that changes its frame after
# the map.
orvanth_display_test(desktop_window_root_manager 1024x768 ${window_tests}
  --gtest_filter=DesktopWindow.FramesAndWorkArea*:DesktopWindow.AFrameChanged*)
# SDL_VIDEODRIVER asks for Wayland, and no compositor is there.
orvanth_display_test(desktop_video_driver 1024x768 ${window_tests}
  --gtest_filter=DesktopWindow.XIsTaken*)
set_property(TEST desktop_video_driver APPEND PROPERTY ENVIRONMENT
  "SDL_VIDEODRIVER=wayland;WAYLAND_DISPLAY=orvanth-no-compositor")

orvanth_display_test(desktop_box 1024x768 ${box_tests} --gtest_filter=DesktopBox.*-*Locale*)
orvanth_openbox_test(desktop_box_openbox ${box_tests} --gtest_filter=DesktopBox.Keys*)
# Under a locale of its own, which GTK would make the program's.
orvanth_display_test(desktop_box_locale 1024x768 ${box_tests} --gtest_filter=DesktopBox.*Locale*)
set_property(TEST desktop_box_locale APPEND PROPERTY ENVIRONMENT "LC_ALL=C.UTF-8")
# GTK is kept from the X display: SDL's box stands in.
orvanth_display_test(desktop_box_without_gtk 1024x768 ${box_tests}
  --gtest_filter=DesktopBoxWithoutGtk.*)
set_property(TEST desktop_box_without_gtk APPEND PROPERTY ENVIRONMENT "GDK_BACKEND=wayland")
# No display at all, and one named that does not answer.
add_test(NAME desktop_box_no_display
  COMMAND env -u DISPLAY -u WAYLAND_DISPLAY ${box_tests} --gtest_filter=DesktopBoxWithoutDisplay.*)
add_test(NAME desktop_box_dead_display
  COMMAND env -u WAYLAND_DISPLAY DISPLAY=:9999 ${box_tests}
          --gtest_filter=DesktopBoxWithoutDisplay.*)

orvanth_display_test(desktop_signals 1024x768 $<TARGET_FILE:platform_signal_tests>
  $<TARGET_FILE:signal_probe>)

set_tests_properties(desktop_window_1024x768 desktop_window_1280x1024 desktop_window_openbox
  desktop_window_states desktop_window_root_manager
  desktop_video_driver desktop_box desktop_box_openbox desktop_box_locale desktop_box_without_gtk
  desktop_box_no_display desktop_box_dead_display desktop_signals
  PROPERTIES TIMEOUT ${ORVANTH_PLATFORM_TEST_TIMEOUT})

# Where only Wayland is: weston inside the Xvfb, the program without DISPLAY.
orvanth_display_test(desktop_wayland 1280x1024 ${ORVANTH_DESKTOP_TESTS}/wayland_test.sh
  $<TARGET_FILE:orvanth> ${CMAKE_BINARY_DIR}/e2e-artifacts/wayland)
set_tests_properties(desktop_wayland PROPERTIES TIMEOUT 120 LABELS "display;wayland")
# LeakSanitizer's tracer itself crashed at the exit of a sanitized run under
# Wayland (GTK's and the compositor client's threads); the leak check of this
# program is the other tests' business.
set_property(TEST desktop_wayland PROPERTY ENVIRONMENT_MODIFICATION
  "ASAN_OPTIONS=string_append::detect_leaks=0")

# sdl-tests-b: what the window manager tells, as a program meets it: the frame
# probe under a manager that drops its first requests, a maximised window's
# frame, and a minimise told one way only.
add_executable(platform_desktop_manager_tests
  ${ORVANTH_DESKTOP_TESTS}/platform_desktop_manager_test.cpp)
target_link_libraries(platform_desktop_manager_tests PRIVATE
  orvanth_platform_test_support orvanth_platform_sdl GTest::gtest_main)
set(manager_tests $<TARGET_FILE:platform_desktop_manager_tests>)
foreach(manager openbox xfwm4)
  orvanth_managed_test(${manager} desktop_manager_${manager} ${manager_tests}
    --gtest_filter=ManagerTest.Maximised*)
  set_tests_properties(desktop_manager_${manager} PROPERTIES TIMEOUT ${ORVANTH_PLATFORM_TEST_TIMEOUT})
endforeach()
orvanth_display_test(desktop_manager_states 1024x768 ${manager_tests}
  --gtest_filter=ManagerTest.Minimised*:ManagerTest.FrameOf*)
set_tests_properties(desktop_manager_states PROPERTIES TIMEOUT ${ORVANTH_PLATFORM_TEST_TIMEOUT})
# The desktop scales between 1 and 2, bare and under openbox.
add_executable(platform_scaled_desktop_table_tests
  ${ORVANTH_DESKTOP_TESTS}/platform_scaled_desktop_table_test.cpp)
target_link_libraries(platform_scaled_desktop_table_tests PRIVATE
  orvanth_platform_test_support orvanth_platform_sdl GTest::gtest_main)
set(scale_table_tests $<TARGET_FILE:platform_scaled_desktop_table_tests>)
orvanth_display_test(desktop_scales 1280x1024 ${scale_table_tests}
  --gtest_filter=ScaledDesktopTable.Picture*)
set_tests_properties(desktop_scales PROPERTIES TIMEOUT ${ORVANTH_PLATFORM_TEST_TIMEOUT})
orvanth_openbox_test(desktop_scales_openbox ${scale_table_tests}
  --gtest_filter=ScaledDesktopTable.Managers*)
set_tests_properties(desktop_scales_openbox PROPERTIES TIMEOUT ${ORVANTH_PLATFORM_TEST_TIMEOUT})
