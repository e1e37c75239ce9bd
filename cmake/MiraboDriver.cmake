# mirabo_driver(NAME <target> FILE <file name> SOURCES ... [LINK ...])
#
# A loadable driver module (telnet.prt, a *.trg, login.so): an ELF shared
# object without the lib prefix, under the exact file name the loading module
# asks for, placed beside the libraries so that it is found there.
function(mirabo_driver)
  cmake_parse_arguments(ARG "" "NAME;FILE" "SOURCES;LINK" ${ARGN})
  add_library(${ARG_NAME} MODULE ${ARG_SOURCES})
  _mirabo_module_file_name(${ARG_NAME} ${ARG_FILE})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK})
  _mirabo_module_setup(${ARG_NAME} driver)
  mirabo_warnings(${ARG_NAME})
  set_target_properties(${ARG_NAME} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${ARG_NAME} LIBRARY DESTINATION ${MIRABO_DRIVER_INSTALL_DIR})
endfunction()

# Gives a module target the exact file name (base name and suffix) asked for.
function(_mirabo_module_file_name target file)
  string(REGEX MATCH "\\.[^.]+$" suffix "${file}")
  string(REGEX REPLACE "\\.[^.]+$" "" base "${file}")
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${base} SUFFIX ${suffix})
endfunction()
