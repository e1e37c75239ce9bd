# mirabo_test(NAME <program> LABELS <label>... SOURCES ... [LINK ...]
#             [TIMEOUT <seconds>] [RUN_SERIAL])
#
# A GoogleTest program; every test case becomes a CTest test carrying the
# given labels. The shared main (tests/support) points MIRABO_CONFIG_DIR and
# the other per-user locations at a fresh temporary folder, so no test ever
# reads or writes the user's own configuration.
function(mirabo_test)
  cmake_parse_arguments(ARG "RUN_SERIAL" "NAME;TIMEOUT" "LABELS;SOURCES;LINK" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK} mirabo_test_main GTest::gtest GTest::gmock)
  target_compile_definitions(${ARG_NAME} PRIVATE
    MIRABO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    MIRABO_BINARY_DIR="${PROJECT_BINARY_DIR}"
    MIRABO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  mirabo_warnings(${ARG_NAME})
  set(props LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT})
  if(ARG_RUN_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${props})
endfunction()
