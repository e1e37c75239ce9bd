# Settings shared by every target of the project, and the per-kind helpers:
# every target is made by one of them (no add_library or add_executable
# outside cmake/).
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 11)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Debug)
endif()

include(GNUInstallDirs)
# Libraries and the drivers they load share one folder: a module finds its
# drivers beside itself.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
# Installed, they share a private folder, lib/mirabo: nothing else on the
# system links them by that name, and the tree stays relocatable because
# every RUNPATH is relative to the file that carries it (programs look in
# ../lib/mirabo, libraries and drivers beside themselves).
set(MIRABO_INSTALL_LIBDIR lib/mirabo)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../${MIRABO_INSTALL_LIBDIR}")
set(MIRABO_DRIVER_INSTALL_DIR ${MIRABO_INSTALL_LIBDIR})

find_package(Threads REQUIRED)
# Gui and Widgets for the studio's windows and its drawing, Svg for rendering
# a sequence to a file, Test for the widget tests.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Svg Test Network Sql DBus PrintSupport)
find_package(ZLIB REQUIRED)

# QScintilla ships no CMake package: one imported target for the script
# editor's text control, its headers under <Qsci/...> in Qt's include root.
find_library(MIRABO_QSCINTILLA_LIBRARY NAMES qscintilla2_qt6 REQUIRED)
add_library(mirabo::qscintilla SHARED IMPORTED)
set_target_properties(mirabo::qscintilla PROPERTIES IMPORTED_LOCATION ${MIRABO_QSCINTILLA_LIBRARY})
target_compile_definitions(mirabo::qscintilla INTERFACE QSCINTILLA_DLL)
target_link_libraries(mirabo::qscintilla INTERFACE Qt6::Widgets Qt6::PrintSupport)
if(MIRABO_TESTS AND NOT MIRABO_FUZZ)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(MIRABO_BENCH AND NOT MIRABO_FUZZ)
  find_package(benchmark REQUIRED)
endif()

# Warnings are errors on our own code only (imported targets come in as
# system headers), and only where we choose the compiler: the presets and CI
# turn it on; a user's or a packager's plain build with another compiler
# release must not fail on a warning that release newly reports.
option(MIRABO_WERROR "Treat compiler warnings in the project's own code as errors" OFF)
function(mirabo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${MIRABO_WERROR}>:-Werror>)
endfunction()

# The linker the compiler runs (-fuse-ld=<name>) for every target; empty
# keeps the compiler's own. The presets name lld: it links a test program
# several times faster than ld.bfd, and a build links some seventy of them.
set(MIRABO_LINKER "" CACHE STRING
  "Linker the compiler runs (-fuse-ld=NAME, e.g. lld or gold); empty for the compiler's default")
if(MIRABO_LINKER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=${MIRABO_LINKER} MIRABO_LINKER_${MIRABO_LINKER}_WORKS)
  if(NOT MIRABO_LINKER_${MIRABO_LINKER}_WORKS)
    message(FATAL_ERROR "MIRABO_LINKER=${MIRABO_LINKER}: the compiler cannot link with it "
      "(scripts/install-deps.sh installs lld)")
  endif()
  add_link_options(-fuse-ld=${MIRABO_LINKER})
endif()

include(MiraboFolders)
include(MiraboTargets)
include(MiraboLibrary)
include(MiraboDriver)
include(MiraboTool)
include(MiraboTest)
include(MiraboTestPch)
include(MiraboBench)
include(MiraboFuzz)
