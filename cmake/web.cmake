# The chart page and what proves it: a second build with emscripten, started
# from this one when emcc is found (cmake/web_targets.cmake says what it
# makes), unless this build is itself a cross build. The native programs
# never need it: -DWHEELFIT_WEB=OFF leaves it out.
find_program(WHEELFIT_EMCC emcc)
if(WHEELFIT_EMCC AND NOT CMAKE_CROSSCOMPILING)
  set(web_default ON)
else()
  set(web_default OFF)
endif()
option(WHEELFIT_WEB "Build the chart page (wheelchart.html) with emscripten" ${web_default})
if(WHEELFIT_WEB AND NOT WHEELFIT_EMCC)
  message(FATAL_ERROR "WHEELFIT_WEB needs emscripten's emcc (Debian: emscripten)")
endif()
if(NOT WHEELFIT_WEB)
  message(STATUS "Chart page (WebAssembly): OFF (emcc not found, or -DWHEELFIT_WEB=OFF)")
  return()
endif()

get_filename_component(emcc_real ${WHEELFIT_EMCC} REALPATH)
get_filename_component(emcc_dir ${emcc_real} DIRECTORY)
find_file(WHEELFIT_EMSCRIPTEN_TOOLCHAIN Emscripten.cmake
          PATHS ${emcc_dir}/cmake/Modules/Platform /usr/share/emscripten/cmake/Modules/Platform
          NO_DEFAULT_PATH)
if(NOT WHEELFIT_EMSCRIPTEN_TOOLCHAIN)
  message(FATAL_ERROR "emscripten's Emscripten.cmake was not found beside ${WHEELFIT_EMCC}")
endif()
message(STATUS "Chart page (WebAssembly): ON, with ${WHEELFIT_EMCC}")

set(WHEELFIT_WEB_DIR ${CMAKE_BINARY_DIR}/web)
if(CMAKE_GENERATOR MATCHES "Make")
  set(web_build_command $(MAKE))  # one job server for both builds
else()
  set(web_build_command ${CMAKE_COMMAND} --build <BINARY_DIR>)
endif()
include(ExternalProject)
# Emscripten's tools are node programs that need Debian's node modules.
ExternalProject_Add(wheelfit_web
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${WHEELFIT_WEB_DIR}
  CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
                    ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR> -G ${CMAKE_GENERATOR}
                    -DCMAKE_TOOLCHAIN_FILE=${WHEELFIT_EMSCRIPTEN_TOOLCHAIN}
                    -DCMAKE_BUILD_TYPE=Release -DWHEELFIT_TESTS=${WHEELFIT_TESTS}
  BUILD_COMMAND ${web_build_command}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

# The page travels alone; installed beside the programs' other files.
install(FILES ${WHEELFIT_WEB_DIR}/wheelchart.html DESTINATION ${CMAKE_INSTALL_DATADIR}/wheelfit)

if(WHEELFIT_TESTS)
  # The web build's own tests (the suites under node, label web) are part
  # of this build's.
  file(WRITE ${CMAKE_BINARY_DIR}/web_tests.cmake
       "if(EXISTS \"${WHEELFIT_WEB_DIR}/CTestTestfile.cmake\")\n"
       "  subdirs(\"${WHEELFIT_WEB_DIR}\")\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/web_tests.cmake)
endif()

if(WHEELFIT_TESTS)
  # Same answers everywhere: fixed charts (the kinds the chart suite runs)
  # and random command lines through the WebAssembly driver under node and
  # through the native program, byte for byte.
  find_program(WHEELFIT_NODE NAMES node nodejs)
  find_package(Python3 COMPONENTS Interpreter)
  if(WHEELFIT_NODE)
    add_test(NAME web.same_charts_as_native
             COMMAND ${WHEELFIT_NODE} ${CMAKE_SOURCE_DIR}/tests/web/same_charts.js
                     $<TARGET_FILE:wheelchart> ${WHEELFIT_WEB_DIR}/wheelchart_driver.js
                     ${CMAKE_SOURCE_DIR}/examples)
    set_tests_properties(web.same_charts_as_native PROPERTIES TIMEOUT 300 LABELS web)
    # The page in headless Chromium from file:// (puppeteer-core from
    # tests/web/package.json: npm ci there); skipped without them.
    add_test(NAME web.page_in_browser
             COMMAND ${WHEELFIT_NODE} ${CMAKE_SOURCE_DIR}/tests/web/test_page.js
                     ${WHEELFIT_WEB_DIR}/wheelchart.html $<TARGET_FILE:wheelchart>)
    set_tests_properties(web.page_in_browser PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77
                         LABELS "web;native-only")
    if(Python3_Interpreter_FOUND)
      add_test(NAME web.random_charts_as_native
               COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/tools/chart_diff.py
                       --base $<TARGET_FILE:wheelchart> --new ${WHEELFIT_WEB_DIR}/wheelchart_driver.js
                       --launcher "${WHEELFIT_NODE} --no-experimental-fetch" --count 150 --jobs 2)
      # The driver escapes messages as for a UTF-8 terminal, as the page does.
      set_tests_properties(web.random_charts_as_native PROPERTIES TIMEOUT 300 LABELS web
                           ENVIRONMENT LC_ALL=C.UTF-8)
    endif()
  endif()
endif()
