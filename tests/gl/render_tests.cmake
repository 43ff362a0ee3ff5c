# Drawing on the real SDL layer and real GL (Mesa's software renderer) under
# Xvfb; the tests read the back buffer before any swap.
set(ORVANTH_RENDER_TEST_LIBS
  orvanth_app orvanth_render orvanth_scene orvanth_physics orvanth_platform_sdl GTest::gtest_main)

add_executable(gl_render_text_tests render_gl_support.h render_window_suite.h render_text_tests.cpp)
target_link_libraries(gl_render_text_tests PRIVATE ${ORVANTH_RENDER_TEST_LIBS})
orvanth_display_test(gl_render_text 1024x768 $<TARGET_FILE:gl_render_text_tests>)

# The locale test formats under a German locale made here, so that it runs
# even where the system has generated none.
set(ORVANTH_TEST_LOCALES ${CMAKE_CURRENT_BINARY_DIR}/locales)
find_program(ORVANTH_LOCALEDEF localedef)
if(ORVANTH_LOCALEDEF AND NOT EXISTS ${ORVANTH_TEST_LOCALES}/de_DE.UTF-8)
  file(MAKE_DIRECTORY ${ORVANTH_TEST_LOCALES})
  execute_process(
    COMMAND ${ORVANTH_LOCALEDEF} -i de_DE -f UTF-8 ${ORVANTH_TEST_LOCALES}/de_DE.UTF-8
    RESULT_VARIABLE ORVANTH_LOCALEDEF_RESULT OUTPUT_QUIET ERROR_QUIET)
endif()
set_property(TEST gl_render_text APPEND PROPERTY ENVIRONMENT "LOCPATH=${ORVANTH_TEST_LOCALES}")

add_executable(gl_render_frame_tests render_gl_support.h render_window_suite.h render_frame_tests.cpp)
target_link_libraries(gl_render_frame_tests PRIVATE ${ORVANTH_RENDER_TEST_LIBS})
orvanth_display_test(gl_render_frame 1024x768 $<TARGET_FILE:gl_render_frame_tests>)

add_executable(gl_render_font_outline_tests render_gl_support.h render_window_suite.h render_font_outline_tests.cpp)
target_link_libraries(gl_render_font_outline_tests PRIVATE ${ORVANTH_RENDER_TEST_LIBS})
orvanth_display_test(gl_render_font_outline 1024x768 $<TARGET_FILE:gl_render_font_outline_tests>)
