# mirabo_driver(NAME <target> FILE <file name> SOURCES ... [LINK ...])
#
# A loadable driver module (telnet.prt, a *.trg, login.so): an ELF shared
# object without the lib prefix, under the exact file name the loading module
# asks for, placed beside the libraries so that it is found there.
function(mirabo_driver)
  cmake_parse_arguments(ARG "" "NAME;FILE" "SOURCES;LINK" ${ARGN})
  add_library(${ARG_NAME} MODULE ${ARG_SOURCES})
  string(REGEX MATCH "\\.[^.]+$" suffix "${ARG_FILE}")
  string(REGEX REPLACE "\\.[^.]+$" "" base "${ARG_FILE}")
  set_target_properties(${ARG_NAME} PROPERTIES PREFIX "" OUTPUT_NAME ${base} SUFFIX ${suffix})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK})
  mirabo_warnings(${ARG_NAME})
  install(TARGETS ${ARG_NAME} LIBRARY DESTINATION ${MIRABO_DRIVER_INSTALL_DIR})
endfunction()
