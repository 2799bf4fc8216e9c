# The WebAssembly build, made with emscripten and driven from the native
# build (cmake/web.cmake): the pure rooms, the page's engine, a driver that
# runs the same code under node as the program runs natively, and the unit
# suites of core/ and calc/ under node.
#
# Its tools run node programs that need Debian's node modules, whoever starts
# the build; the compiler and the linker are started through this.
set(web_tool_environment ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
string(JOIN " " web_launch ${web_tool_environment})
set_property(GLOBAL PROPERTY RULE_LAUNCH_COMPILE "${web_launch}")
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${web_launch}")

# The failures are exceptions of the arithmetic, caught as natively.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
# toml++ alone from the system's headers: /usr/include itself holds the
# host's C library, which must not shadow emscripten's.
set(web_include ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${web_include})
set(WHEELFIT_TOMLPLUSPLUS_DIR /usr/include CACHE PATH "The folder that holds toml++/")
if(NOT EXISTS ${WHEELFIT_TOMLPLUSPLUS_DIR}/toml++/toml.h)
  message(FATAL_ERROR "toml++ (libtomlplusplus-dev) is needed for the page")
endif()
file(CREATE_LINK ${WHEELFIT_TOMLPLUSPLUS_DIR}/toml++ ${web_include}/toml++ SYMBOLIC)
include_directories(SYSTEM ${web_include})

# The rooms the page links: the gear file's reader without its safe writer,
# the chart without its terminal progress bar and bash completion.
function(wheelfit_web_room name)
  cmake_parse_arguments(PARSE_ARGV 1 room "" "" "LEAVE_OUT;LINK")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  foreach(left ${room_LEAVE_OUT})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${name}/${left})
  endforeach()
  add_library(wheelfit_${name} STATIC ${sources})
  target_link_libraries(wheelfit_${name} PUBLIC ${room_LINK})
endfunction()
wheelfit_web_room(core)
wheelfit_web_room(gears LEAVE_OUT gear_file_save.cpp LINK wheelfit_core)
wheelfit_web_room(calc LINK wheelfit_gears wheelfit_core)
wheelfit_web_room(chart LEAVE_OUT progress_bar.cpp bash_completion.cpp
                  LINK wheelfit_calc wheelfit_gears wheelfit_core)
# No threads in a page opened from a file: the rows on the calling thread.
target_compile_definitions(wheelfit_chart PRIVATE WHEELFIT_SINGLE_THREADED=1)

# Programs under node see the host's files and environment, and write their
# output bytes as they are.
set(web_node_options -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node
                     --pre-js ${CMAKE_SOURCE_DIR}/web/node_environment.js)
find_program(WHEELFIT_NODE NAMES node nodejs REQUIRED)
# Node 20's fetch cannot read the module's own file: test binaries run without it.
set(CMAKE_CROSSCOMPILING_EMULATOR ${WHEELFIT_NODE} --no-experimental-fetch)

add_executable(wheelchart_driver programs/wheelchart_driver.cpp)
target_link_libraries(wheelchart_driver PRIVATE wheelfit_chart)
target_compile_definitions(wheelchart_driver PRIVATE WHEELFIT_VERSION="${PROJECT_VERSION}")
target_link_options(wheelchart_driver PRIVATE ${web_node_options} -sSINGLE_FILE=1)
set_target_properties(wheelchart_driver PROPERTIES SUFFIX .js)

# The page's engine: wheelchart's run as one script for a Web Worker, the
# WebAssembly inside it, no file fetched and no code made at run time.
add_executable(wheelchart_engine programs/wheelchart_page.cpp)
target_link_libraries(wheelchart_engine PRIVATE wheelfit_chart)
target_compile_definitions(wheelchart_engine PRIVATE WHEELFIT_VERSION="${PROJECT_VERSION}")
target_link_options(wheelchart_engine PRIVATE
  -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=WheelchartEngine -sENVIRONMENT=worker
  -sFORCE_FILESYSTEM=1 -sDYNAMIC_EXECUTION=0 -sMINIFY_HTML=0
  -sEXPORTED_FUNCTIONS=_malloc,_free,_wheelchart_run,_wheelchart_output,_wheelchart_messages,_wheelchart_series
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,stringToUTF8,lengthBytesUTF8)
set_target_properties(wheelchart_engine PROPERTIES SUFFIX .js)

# The page: one file with its style, scripts, engine and licence notices.
set(page_parts web/wheelchart.html web/page.css web/page.js web/worker.js)
list(TRANSFORM page_parts PREPEND ${CMAKE_SOURCE_DIR}/)
set(WHEELFIT_LICENCE_FILES
    ${CMAKE_SOURCE_DIR}/LICENSE /usr/share/doc/libtomlplusplus-dev/copyright
    /usr/share/doc/emscripten/copyright /usr/share/common-licenses/Apache-2.0
    CACHE STRING "The project's licence, toml++'s and emscripten's copyright files, the Apache 2.0 text")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/wheelchart.html
  COMMAND ${WHEELFIT_NODE} ${CMAKE_SOURCE_DIR}/web/assemble_page.js ${CMAKE_BINARY_DIR}/wheelchart.html
          ${page_parts} $<TARGET_FILE:wheelchart_engine> ${PROJECT_VERSION} ${WHEELFIT_LICENCE_FILES}
  DEPENDS ${page_parts} ${CMAKE_SOURCE_DIR}/web/assemble_page.js wheelchart_engine ${WHEELFIT_LICENCE_FILES}
  VERBATIM)
add_custom_target(wheelchart_page ALL DEPENDS ${CMAKE_BINARY_DIR}/wheelchart.html)

if(WHEELFIT_TESTS)
  enable_testing()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${WHEELFIT_GTEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
  include(GoogleTest)
  foreach(room core calc)
    file(GLOB room_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${room}/*.cpp)
    add_executable(test_${room}_web ${room_tests})
    target_link_libraries(test_${room}_web PRIVATE wheelfit_calc gtest gtest_main)
    target_link_options(test_${room}_web PRIVATE ${web_node_options})
    target_compile_definitions(test_${room}_web PRIVATE WHEELFIT_SINGLE_THREADED=1)
    set_target_properties(test_${room}_web PROPERTIES SUFFIX .js)
    # A tenth of the random cases, as under the other emulators.
    gtest_discover_tests(test_${room}_web DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES
                         TEST_PREFIX web.
                         PROPERTIES ENVIRONMENT WHEELFIT_TEST_SCALE=0.1 LABELS web)
  endforeach()
  target_sources(test_calc_web PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/backend_probe.cpp)
endif()
