# The Win32 contract suite: its cases (contract_suite.cpp) over its harness
# (contract_harness.h), built against each implementation.
#   contract_fake    the fake platform, no display
#   contract_linux   the Linux driver on Xvfb, the user through XTest
#   contract_win32   the real API under Wine (the Windows build), the same user
set(ORVANTH_CONTRACT_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ORVANTH_CONTRACT_SOURCE ${ORVANTH_CONTRACT_DIR}/contract_suite.cpp
  ${ORVANTH_CONTRACT_DIR}/contract_harness.h)
# Every wait in the suite is bounded; the timeout only catches what is not.
set(ORVANTH_CONTRACT_TIMEOUT 300)

if(WIN32)
  add_executable(contract_win32 ${ORVANTH_CONTRACT_SOURCE})
  target_link_libraries(contract_win32 PRIVATE GTest::gtest_main user32 gdi32)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    # A prefix of its own: Wine's desktop process belongs to the display of
    # the first program of a prefix, and the build's shared prefix may have
    # been started on another (by now ended) virtual display.
    orvanth_display_test(contract_win32 1024x768
      ${ORVANTH_CONTRACT_DIR}/run_contract.sh ${ORVANTH_WINE_EXEC}
      ${CMAKE_BINARY_DIR}/wine-contract-prefix $<TARGET_FILE:contract_win32>)
    set_tests_properties(contract_win32 PROPERTIES TIMEOUT ${ORVANTH_CONTRACT_TIMEOUT}
      LABELS "contract;display;wine")
  endif()
else()
  add_executable(contract_fake ${ORVANTH_CONTRACT_SOURCE})
  target_compile_definitions(contract_fake PRIVATE ORVANTH_CONTRACT_FAKE)
  target_link_libraries(contract_fake PRIVATE orvanth_platform_fake GTest::gtest_main)
  add_test(NAME contract_fake COMMAND contract_fake)
  set_tests_properties(contract_fake PROPERTIES TIMEOUT 60 LABELS "contract")

  add_executable(contract_linux ${ORVANTH_CONTRACT_SOURCE})
  # SDL itself too: the suite asks it whether the cursor shows.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ORVANTH_CONTRACT_SDL2 REQUIRED IMPORTED_TARGET sdl2)
  target_link_libraries(contract_linux PRIVATE orvanth_platform_sdl PkgConfig::ORVANTH_CONTRACT_SDL2
                        GTest::gtest_main)
  orvanth_display_test(contract_linux 1024x768
    ${ORVANTH_CONTRACT_DIR}/run_contract.sh $<TARGET_FILE:contract_linux>)
  set_tests_properties(contract_linux PROPERTIES TIMEOUT ${ORVANTH_CONTRACT_TIMEOUT}
    LABELS "contract;display")
  # A user that cannot act fails the suite at once, saying why.
  orvanth_display_test(contract_agent_failure 1024x768
    ${ORVANTH_CONTRACT_DIR}/agent_failure_test.sh $<TARGET_FILE:contract_linux>)
  set_tests_properties(contract_agent_failure PROPERTIES TIMEOUT 120 LABELS "contract;display")
  # Again under a window manager, as users run it, on a display of its own.
  add_test(NAME contract_linux_openbox
    COMMAND ${ORVANTH_CONTRACT_DIR}/run_contract.sh --window-manager openbox
            $<TARGET_FILE:contract_linux>)
  set_tests_properties(contract_linux_openbox PROPERTIES TIMEOUT ${ORVANTH_CONTRACT_TIMEOUT}
    ENVIRONMENT "LANG=C;LC_ALL=C" LABELS "contract;display;window-manager")
endif()
