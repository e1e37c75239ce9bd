# mirabo_fuzz(NAME <program> SOURCES ... [LINK ...])
#
# A libFuzzer target (fuzz preset only). The preset builds the whole tree
# with -fsanitize=fuzzer-no-link,address,undefined; the target alone links
# libFuzzer's main.
function(mirabo_fuzz)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINK" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK})
  target_compile_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  mirabo_warnings(${ARG_NAME})
endfunction()
