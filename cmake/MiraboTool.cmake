# mirabo_tool(NAME <program> SOURCES ... [LINK ...])
#
# A command-line program shipped with the product (bin/ of the build tree).
# It reaches other modules through what they publish only.
function(mirabo_tool)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINK" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK})
  _mirabo_module_setup(${ARG_NAME} tool)
  mirabo_warnings(${ARG_NAME})
  install(TARGETS ${ARG_NAME} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# mirabo_build_program(NAME <program> SOURCES ... [LINK ...])
#
# A program the build itself runs to make a file the product ships (the
# manual's function reference, the icon's bitmaps); kept out of bin/ and
# never installed.
function(mirabo_build_program)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINK" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK})
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/build_programs)
  _mirabo_module_setup(${ARG_NAME} build-program)
  mirabo_warnings(${ARG_NAME})
endfunction()
