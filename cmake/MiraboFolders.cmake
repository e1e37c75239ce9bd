# mirabo_add_subdirectories(<folder>...)
# mirabo_add_subdirectories(ALL [EXCEPT <folder>...])
#
# Adds the named folders in their order, or every folder directly below the
# current one in name order (but the excepted ones, which hold data). Each
# must have a CMakeLists.txt: a folder without one is a configure error,
# never skipped, so that no module, tool or test silently drops out of the
# build.
function(mirabo_add_subdirectories)
  cmake_parse_arguments(ARG "ALL" "" "EXCEPT" ${ARGN})
  if(ARG_ALL)
    file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT entries)
    set(folders "")
    foreach(entry IN LISTS entries)
      if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${entry} AND NOT entry IN_LIST ARG_EXCEPT)
        list(APPEND folders ${entry})
      endif()
    endforeach()
  else()
    set(folders ${ARG_UNPARSED_ARGUMENTS})
  endif()
  foreach(folder IN LISTS folders)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "${where}/ has no CMakeLists.txt: give it one (or remove the folder)")
    endif()
    add_subdirectory(${folder})
  endforeach()
endfunction()
