# What every helper does to its target: the include roots that make module
# boundaries physical, and the record the structure check reads.
#
# A module is a folder of the tree (platform, drivers/telnet, tools/mml-sim,
# tests/norvel, ...). Sources name headers as "<folder>/<file>.h" from the
# repository root and as "<file>.h" from include/. The repository root is on
# no include path; instead each target has, in the build tree:
#   - a private root holding a link to its own folder, on its own include
#     path only: a module's sources see all of their module;
#   - a public root holding links to exactly the headers it declares with
#     PUBLIC_HEADERS, at their "<folder>/<file>.h" paths, on the include path
#     of every target that links it (and of none that does not);
#   - include/, the exported C headers, for every target.
# A test or fuzz target of a module's internals names the module's target
# with INTERNALS_OF and gets that target's private root as well. Any other
# include of a module's internal header finds no file.

set(MIRABO_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include_roots)
# Rebuilt on every configure, so that a header taken off a public list is
# gone from its root. Removing a link never touches what it points to.
file(REMOVE_RECURSE ${MIRABO_INCLUDE_ROOTS})
set_property(GLOBAL PROPERTY MIRABO_MODULE_MAP "")

# Lays the include roots of a target made by one of the helpers and records
# it for the structure check. kind names the helper's kind of target.
function(_mirabo_module_setup target kind)
  cmake_parse_arguments(ARG "" "" "PUBLIC_HEADERS;INTERNALS_OF" ${ARGN})
  file(RELATIVE_PATH home ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${MIRABO_INCLUDE_ROOTS}/${target})
  get_filename_component(parent ${root}/private/${home} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/private/${home} SYMBOLIC)
  target_include_directories(${target} PRIVATE ${root}/private)
  set_target_properties(${target} PROPERTIES MIRABO_HOME ${home})

  get_target_property(type ${target} TYPE)
  if(type MATCHES "^(SHARED|STATIC|OBJECT)_LIBRARY$")
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/include)
  else()
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/include)
  endif()

  set(published "")
  foreach(header IN LISTS ARG_PUBLIC_HEADERS)
    get_filename_component(path ${header} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "${target}: public header ${header} does not exist")
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    string(FIND "${relative}" "${home}/" at)
    if(NOT at EQUAL 0)
      message(FATAL_ERROR "${target}: public header ${relative} lies outside its folder ${home}")
    endif()
    get_filename_component(parent ${root}/public/${relative} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${path} ${root}/public/${relative} SYMBOLIC)
    list(APPEND published ${relative})
  endforeach()
  if(published)
    target_include_directories(${target} INTERFACE ${root}/public)
  endif()

  foreach(other IN LISTS ARG_INTERNALS_OF)
    if(NOT TARGET ${other})
      message(FATAL_ERROR "${target}: INTERNALS_OF ${other}: no such target (yet)")
    endif()
    get_target_property(other_home ${other} MIRABO_HOME)
    if(NOT other_home)
      message(FATAL_ERROR "${target}: INTERNALS_OF ${other}: not a target of the project's helpers")
    endif()
    target_include_directories(${target} PRIVATE ${MIRABO_INCLUDE_ROOTS}/${other}/private)
  endforeach()

  list(JOIN published "," published_text)
  list(JOIN ARG_INTERNALS_OF "," internals_text)
  set_property(GLOBAL APPEND PROPERTY MIRABO_MODULE_MAP
    "${target}\t${kind}\t${home}\t${published_text}\t${internals_text}")
endfunction()

# Writes the record of every target (one line each: target, kind, folder,
# public headers, targets whose internals it sees) for the structure check.
# Called once, after every folder is added.
function(mirabo_write_module_map)
  get_property(records GLOBAL PROPERTY MIRABO_MODULE_MAP)
  list(SORT records)
  list(JOIN records "\n" text)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/mirabo_modules.tsv
    CONTENT "# target\tkind\tfolder\tpublic headers\tinternals of\n${text}\n")
endfunction()
