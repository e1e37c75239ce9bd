# mirabo_fuzz(NAME <program> SOURCES ... [LINK ...] [INTERNALS_OF <target>...])
#
# A libFuzzer target (fuzz preset only). The preset builds the whole tree
# with -fsanitize=fuzzer-no-link,address,undefined; the target alone links
# libFuzzer's main. A target that feeds a module's internals names the
# module's target in INTERNALS_OF.
function(mirabo_fuzz)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINK;INTERNALS_OF" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK})
  target_compile_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  _mirabo_module_setup(${ARG_NAME} fuzz INTERNALS_OF ${ARG_INTERNALS_OF})
  mirabo_warnings(${ARG_NAME})
endfunction()
