# mirabo_test(NAME <program> LABELS <label> SOURCES ... [LINK ...]
#             [INTERNALS_OF <target>...] [TIMEOUT <seconds>] [RUN_SERIAL])
#
# A GoogleTest program; every test case becomes a CTest test carrying the
# given label. A label all tests of a folder share besides goes on the
# folder (set_property(DIRECTORY PROPERTY LABELS ...)): the properties of
# discovered tests cannot hold a list. The shared main (tests/support)
# points MIRABO_CONFIG_DIR and the other per-user locations at a fresh
# temporary folder, so no test ever reads or writes the user's own
# configuration. A test of a module's
# internals names the module's target in INTERNALS_OF and so may include
# every header of that module; other tests see only what modules publish.
function(mirabo_test)
  cmake_parse_arguments(ARG "RUN_SERIAL" "NAME;TIMEOUT" "LABELS;SOURCES;LINK;INTERNALS_OF" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  list(LENGTH ARG_LABELS labels)
  if(NOT labels EQUAL 1)
    message(FATAL_ERROR "${ARG_NAME}: give one label (labels shared by the folder go on the folder)")
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK} mirabo_test_main GTest::gtest GTest::gmock)
  target_compile_definitions(${ARG_NAME} PRIVATE
    MIRABO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    MIRABO_BINARY_DIR="${PROJECT_BINARY_DIR}"
    MIRABO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  _mirabo_module_setup(${ARG_NAME} test INTERNALS_OF ${ARG_INTERNALS_OF})
  mirabo_warnings(${ARG_NAME})
  mirabo_test_pch(${ARG_NAME})
  set(props LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT})
  if(ARG_RUN_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${props})
endfunction()

# mirabo_test_program(NAME <program> SOURCES ... [LINK ...] [INTERNALS_OF <target>...]
#                     [OUTPUT_DIRECTORY <dir>])
#
# A program that only tests run (a second client process, a stand-in for a
# device or a terminal), in tests/ of the build tree unless told otherwise.
function(mirabo_test_program)
  cmake_parse_arguments(ARG "" "NAME;OUTPUT_DIRECTORY" "SOURCES;LINK;INTERNALS_OF" ${ARGN})
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK})
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
  _mirabo_module_setup(${ARG_NAME} test-program INTERNALS_OF ${ARG_INTERNALS_OF})
  mirabo_warnings(${ARG_NAME})
endfunction()

# mirabo_test_module(NAME <target> FILE <file name> SOURCES ... [LINK ...]
#                    [OUTPUT_DIRECTORY <dir>])
#
# A loadable module made for the tests (a driver that fails on purpose, a
# scripted target driver): named like a driver, placed beside the libraries
# unless told otherwise, never installed.
function(mirabo_test_module)
  cmake_parse_arguments(ARG "" "NAME;FILE;OUTPUT_DIRECTORY" "SOURCES;LINK" ${ARGN})
  add_library(${ARG_NAME} MODULE ${ARG_SOURCES})
  _mirabo_module_file_name(${ARG_NAME} ${ARG_FILE})
  if(ARG_OUTPUT_DIRECTORY)
    set_target_properties(${ARG_NAME} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
  endif()
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK})
  _mirabo_module_setup(${ARG_NAME} test-module)
  mirabo_warnings(${ARG_NAME})
endfunction()
