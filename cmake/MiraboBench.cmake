# mirabo_bench(NAME <program> SOURCES ... [LINK ...] [INTERNALS_OF <target>...])
#
# A benchmark program under bench/: it prints its figures and is never run
# by CTest. A benchmark of a module's internals names the module's target in
# INTERNALS_OF.
function(mirabo_bench)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINK;INTERNALS_OF" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK})
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  target_compile_definitions(${ARG_NAME} PRIVATE
    MIRABO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MIRABO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  _mirabo_module_setup(${ARG_NAME} bench INTERNALS_OF ${ARG_INTERNALS_OF})
  mirabo_warnings(${ARG_NAME})
endfunction()
