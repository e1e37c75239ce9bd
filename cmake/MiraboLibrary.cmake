# mirabo_library(NAME <target> SOVERSION <n> [OUTPUT_NAME <name>] [STATIC]
#                SOURCES ... [LINK ...] [PUBLIC_LINK ...])
#
# A shared library with a C ABI: hidden visibility, exports marked in its
# header with the library's own export macro, a SOVERSION, the repository's
# include/ folder and root on its include path.
function(mirabo_library)
  cmake_parse_arguments(ARG "STATIC" "NAME;SOVERSION;OUTPUT_NAME" "SOURCES;LINK;PUBLIC_LINK" ${ARGN})
  if(ARG_STATIC)
    add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  else()
    add_library(${ARG_NAME} SHARED ${ARG_SOURCES})
    set_target_properties(${ARG_NAME} PROPERTIES
      VERSION ${ARG_SOVERSION}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}
      SOVERSION ${ARG_SOVERSION})
    install(TARGETS ${ARG_NAME} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
  if(ARG_OUTPUT_NAME)
    set_target_properties(${ARG_NAME} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  target_include_directories(${ARG_NAME} PUBLIC
    ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK} PUBLIC ${ARG_PUBLIC_LINK})
  # Catch unresolved symbols when the library is linked, not when a client
  # loads it. Under the fuzz preset the sanitizer runtimes link into the fuzz
  # programs only, so libraries must leave those symbols open.
  if(NOT MIRABO_FUZZ)
    target_link_options(${ARG_NAME} PRIVATE LINKER:--no-undefined)
  endif()
  mirabo_warnings(${ARG_NAME})
endfunction()
