# mirabo_library(NAME <target> [STATIC | OBJECT] [SOVERSION <n>] [OUTPUT_NAME <name>]
#                SOURCES ... [PUBLIC_HEADERS ...] [LINK ...] [PUBLIC_LINK ...])
#
# Without STATIC or OBJECT: a shared library with a C ABI (SOVERSION
# required): hidden visibility, exports marked in its header with the
# library's own export macro; its interface is the C header in include/.
# STATIC: a library internal to the project, linked into shared libraries,
# drivers, tools and tests. OBJECT: objects of a module that its shared
# library and the tests of its internals build from.
#
# PUBLIC_HEADERS are the headers of the library's folder that other modules
# may include (as "<folder>/<file>.h"); every other header of the folder is
# internal (MiraboTargets.cmake).
function(mirabo_library)
  cmake_parse_arguments(ARG "STATIC;OBJECT" "NAME;SOVERSION;OUTPUT_NAME"
    "SOURCES;PUBLIC_HEADERS;LINK;PUBLIC_LINK" ${ARGN})
  if(ARG_STATIC)
    add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
    set(kind static)
  elseif(ARG_OBJECT)
    add_library(${ARG_NAME} OBJECT ${ARG_SOURCES})
    set(kind object)
  else()
    if(NOT ARG_SOVERSION)
      message(FATAL_ERROR "${ARG_NAME}: a shared library needs a SOVERSION")
    endif()
    add_library(${ARG_NAME} SHARED ${ARG_SOURCES})
    set(kind shared)
    set_target_properties(${ARG_NAME} PROPERTIES
      VERSION ${ARG_SOVERSION}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}
      SOVERSION ${ARG_SOVERSION})
    set_target_properties(${ARG_NAME} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${ARG_NAME} LIBRARY DESTINATION ${MIRABO_INSTALL_LIBDIR})
    # Catch unresolved symbols when the library is linked, not when a client
    # loads it. Under the fuzz preset the sanitizer runtimes link into the
    # fuzz programs only, so libraries must leave those symbols open.
    if(NOT MIRABO_FUZZ)
      target_link_options(${ARG_NAME} PRIVATE LINKER:--no-undefined)
    endif()
  endif()
  if(ARG_OUTPUT_NAME)
    set_target_properties(${ARG_NAME} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK} PUBLIC ${ARG_PUBLIC_LINK})
  _mirabo_module_setup(${ARG_NAME} ${kind} PUBLIC_HEADERS ${ARG_PUBLIC_HEADERS})
  mirabo_warnings(${ARG_NAME})
endfunction()
