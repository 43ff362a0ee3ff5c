# The browser tests as CTest runs them (ctest --preset web), included by the
# browser build. Each test is run by fixture.py, which ends whatever it
# starts; the fixtures (the page server, the display the Mesa side draws on,
# puppeteer) are tests of their own that CTest orders around the tests that
# need them. Images, screenshots and logs stay in build-web/web-test/.

# The Mesa half of the GL comparison is a program of the Linux build: built
# here, from the same sources, in a tree of its own (build-web/native), so
# that the browser build needs no other build to have been made first.
include(ExternalProject)
set(ORVANTH_NATIVE_JOBS 4 CACHE STRING "Parallel jobs of the native scenes program's build")
ExternalProject_Add(gl_scenes_native_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/native
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTH_BENCH=OFF -DORVANTH_TESTS=ON
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target gl_scenes_native -j ${ORVANTH_NATIVE_JOBS}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
set(ORVANTH_GL_SCENES_NATIVE ${CMAKE_BINARY_DIR}/native/tests/web/gl_scenes_native)

find_program(ORVANTH_NODE node REQUIRED)
find_program(ORVANTH_PYTHON python3 REQUIRED)
set(WEB_SOURCE ${PROJECT_SOURCE_DIR}/tests/web)
set(WEB_OUT ${CMAKE_BINARY_DIR}/web-test)
set(SERVER_STATE ${WEB_OUT}/server.json)
set(DISPLAY_STATE ${WEB_OUT}/display.json)
set(FIXTURE ${ORVANTH_PYTHON} ${WEB_SOURCE}/fixture.py)
file(MAKE_DIRECTORY ${WEB_OUT})

# web_test(NAME TIMEOUT SECONDS [NEEDS FIXTURE...] [SETS FIXTURE] [RUN RUN_OPTION...]
#          COMMAND ...): COMMAND run by fixture.py run with RUN_OPTIONs; the
# page server's address stands in for @URL@.
function(web_test name)
  cmake_parse_arguments(PARSE_ARGV 1 T "" "TIMEOUT;SETS" "NEEDS;RUN;COMMAND")
  add_test(NAME ${name} COMMAND ${FIXTURE} run ${T_RUN} -- ${T_COMMAND})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS web)
  if(T_NEEDS)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${T_NEEDS}")
  endif()
  if(T_SETS)
    set_tests_properties(${name} PROPERTIES FIXTURES_SETUP ${T_SETS})
  endif()
endfunction()

# --- The fixtures -------------------------------------------------------
# puppeteer-core as package-lock.json pins it (npm ci, once).
add_test(NAME node_modules COMMAND bash -c
  "source '${PROJECT_SOURCE_DIR}/scripts/common.sh' && source '${PROJECT_SOURCE_DIR}/scripts/web.sh' && orvanth_web_node_modules")
set_tests_properties(node_modules PROPERTIES TIMEOUT 300 FIXTURES_SETUP puppeteer LABELS "web;fixture")
# One server for both pages: the program's (page/) and the tests' (test-page/).
add_test(NAME server_start COMMAND ${FIXTURE} server ${SERVER_STATE} ${CMAKE_BINARY_DIR})
add_test(NAME server_stop COMMAND ${FIXTURE} stop ${SERVER_STATE})
set_tests_properties(server_start PROPERTIES FIXTURES_SETUP server)
set_tests_properties(server_stop PROPERTIES FIXTURES_CLEANUP server)
add_test(NAME display_start COMMAND ${FIXTURE} display ${DISPLAY_STATE} 1280x1024)
add_test(NAME display_stop COMMAND ${FIXTURE} stop ${DISPLAY_STATE})
set_tests_properties(display_start PROPERTIES FIXTURES_SETUP display)
set_tests_properties(display_stop PROPERTIES FIXTURES_CLEANUP display)
set_tests_properties(server_start server_stop display_start display_stop PROPERTIES
  TIMEOUT 60 LABELS "web;fixture")

# --- The GL subset against Mesa -------------------------------------------
# The scenes drawn by each, then held against each other.
web_test(gl_scenes.mesa TIMEOUT 120 NEEDS display SETS mesa_images
  RUN --display ${DISPLAY_STATE} --empty ${WEB_OUT}/mesa
  COMMAND ${ORVANTH_GL_SCENES_NATIVE} ${WEB_OUT}/mesa)
web_test(gl_scenes.chromium TIMEOUT 180 NEEDS server puppeteer SETS webgl_images
  RUN --server ${SERVER_STATE} --empty ${WEB_OUT}/webgl
  COMMAND ${ORVANTH_NODE} ${WEB_SOURCE}/gl_compare.js @URL@test-page/gl_scenes.html ${WEB_OUT}/webgl)
web_test(gl_scenes.compare TIMEOUT 300 NEEDS mesa_images webgl_images
  RUN --empty ${WEB_OUT}/diff
  COMMAND ${ORVANTH_PYTHON} ${WEB_SOURCE}/compare_images.py ${WEB_OUT}/mesa ${WEB_OUT}/webgl ${WEB_OUT}/diff)
web_test(gl_scenes.points_exact TIMEOUT 60 NEEDS mesa_images webgl_images
  COMMAND ${ORVANTH_PYTHON} ${WEB_SOURCE}/points_exact.py ${WEB_OUT}/mesa ${WEB_OUT}/webgl)

# --- The Win32 contract suite against the browser layer ---------------------
web_test(contract TIMEOUT 300 NEEDS server puppeteer RUN --server ${SERVER_STATE}
  COMMAND ${ORVANTH_NODE} ${WEB_SOURCE}/contract.js @URL@test-page/contract.html)

# --- The end-to-end scenarios under the browser launcher (it serves the page
# itself) ---------------------------------------------------------------------
set(E2E ${PROJECT_SOURCE_DIR}/tests/e2e/e2e.py)
execute_process(COMMAND ${ORVANTH_PYTHON} ${E2E} --list browser
  OUTPUT_VARIABLE scenarios COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" scenarios "${scenarios}")
foreach(line IN LISTS scenarios)
  string(REGEX REPLACE " .*" "" scenario "${line}")
  web_test(e2e.${scenario} TIMEOUT 300 NEEDS puppeteer
    COMMAND ${ORVANTH_PYTHON} ${E2E} ${scenario} ${WEB_OUT}/e2e browser ${ORVANTH_PAGE_DIR})
endforeach()

# --- The page as users meet it ----------------------------------------------
foreach(check page_keys no_webgl steady_frame context_loss)
  web_test(${check} TIMEOUT 300 NEEDS server puppeteer RUN --server ${SERVER_STATE}
    COMMAND ${ORVANTH_NODE} ${WEB_SOURCE}/${check}.js @URL@page/)
endforeach()
execute_process(COMMAND ${ORVANTH_NODE} ${WEB_SOURCE}/page.js --list
  OUTPUT_VARIABLE cases COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" cases "${cases}")
foreach(case IN LISTS cases)
  web_test(page.${case} TIMEOUT 300 NEEDS server puppeteer RUN --server ${SERVER_STATE}
    COMMAND ${ORVANTH_NODE} ${WEB_SOURCE}/page.js @URL@page/ ${ORVANTH_PAGE_DIR} ${WEB_OUT}/page ${case})
endforeach()
# Keyboard alone, a screen reader, a phone: the page for every user.
web_test(page_access TIMEOUT 300 NEEDS server puppeteer RUN --server ${SERVER_STATE}
  COMMAND ${ORVANTH_NODE} ${WEB_SOURCE}/page_access.js @URL@page/ ${ORVANTH_PAGE_DIR}
          ${WEB_OUT}/page_access)
# A start shared in the address, runs saved and replayed to the desktop's line.
web_test(page_share TIMEOUT 300 NEEDS server puppeteer RUN --server ${SERVER_STATE}
  COMMAND ${ORVANTH_NODE} ${WEB_SOURCE}/page_share.js @URL@page/ ${ORVANTH_PAGE_DIR}
          ${WEB_OUT}/page_share)
# The screen's wake lock as the page takes it and lets it go.
web_test(wake_lock TIMEOUT 300 NEEDS server puppeteer RUN --server ${SERVER_STATE}
  COMMAND ${ORVANTH_NODE} ${WEB_SOURCE}/wake_lock.js @URL@page/)
# A new scenario or case is a new test.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${E2E} ${WEB_SOURCE}/page.js)
