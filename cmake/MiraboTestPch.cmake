# Precompiled headers of the test programs.
#
# Parsing GoogleTest, GoogleMock, the standard library and Qt is most of
# what compiling a test source costs, and some 230 test sources parse them
# again each. Two precompiled headers, each made once per build tree, spare
# that: "core" (GoogleTest, GoogleMock, the standard headers the tests use,
# QtCore) and "widgets" (core with QtGui and QtWidgets) for the
# programs that compile against QtWidgets.
#
# GCC takes a precompiled header only where every macro defined when it was
# made is defined alike, and where no macro defined only at the use appears
# in it. So both are made with the two definitions every test program has
# (GTEST_HAS_PTHREAD and QT_CORE_LIB, through mirabo_test_main) and with the
# Qt include folders alone, not Qt's QT_GUI_LIB or QT_WIDGETS_LIB; and they
# hold no QtTest header, as those look at the QT_*_LIB definitions and at
# QT_TESTCASE_BUILDDIR, which differ between test programs. Any test program
# may thus use either header; the choice only weighs the load of the bigger
# one against the parsing it spares.
# Those rules are GCC's: with another compiler the tests build without.
# CMake adds -Winvalid-pch, which -Werror turns into an error: a header GCC
# would quietly refuse fails the build instead of making it slow.

set(MIRABO_TEST_PCH_CORE
  <gtest/gtest.h> <gmock/gmock.h>
  <algorithm> <atomic> <chrono> <cstdlib> <cstring> <filesystem> <fstream> <functional>
  <map> <memory> <sstream> <stdexcept> <string> <thread> <vector>
  <QByteArray> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QObject> <QProcess>
  <QRegularExpression> <QString> <QStringList> <QTimer>)
set(MIRABO_TEST_PCH_WIDGETS ${MIRABO_TEST_PCH_CORE}
  <QAbstractButton> <QAction> <QApplication> <QCheckBox> <QDialog> <QImage> <QLabel>
  <QLineEdit> <QListWidget> <QMainWindow> <QMenu> <QMessageBox> <QPainter>
  <QPlainTextEdit> <QPushButton> <QTabWidget> <QToolBar> <QTreeWidget> <QUndoStack>
  <QWidget>)

# Makes the target that owns one of the precompiled headers: compiled like
# a test program, with the include folders of the given Qt modules.
function(_mirabo_test_pch_owner target headers)
  # A target needs a source of its own; this one adds nothing.
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "")
  add_library(${target} OBJECT ${source})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock Qt6::Core)
  foreach(module IN LISTS ARGN)
    target_include_directories(${target} SYSTEM PRIVATE
      $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
  mirabo_warnings(${target})
endfunction()

# Whether QT_WIDGETS_LIB reaches target through what it links for
# compiling (a $<LINK_ONLY:...> item carries nothing to the compiler).
function(_mirabo_compiles_against_widgets out target)
  set(queue ${target})
  set(seen "")
  set(found FALSE)
  while(NOT found)
    list(POP_FRONT queue current)
    if(NOT current)
      break()
    endif()
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(definitions ${current} INTERFACE_COMPILE_DEFINITIONS)
    if(definitions AND "QT_WIDGETS_LIB" IN_LIST definitions)
      set(found TRUE)
    endif()
    if(current STREQUAL target)
      get_target_property(links ${current} LINK_LIBRARIES)
    else()
      get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    endif()
    if(NOT links)
      continue()
    endif()
    foreach(link IN LISTS links)
      if(NOT link MATCHES "^\\$<|^::@")
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Makes the two precompiled headers; the tests' folder does, before its
# programs.
function(mirabo_test_pch_owners)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  _mirabo_test_pch_owner(mirabo_test_pch_core "${MIRABO_TEST_PCH_CORE}")
  _mirabo_test_pch_owner(mirabo_test_pch_widgets "${MIRABO_TEST_PCH_WIDGETS}"
    Qt6::Gui Qt6::Widgets)
endfunction()

# Gives a test program the precompiled header that suits it.
function(mirabo_test_pch target)
  if(NOT TARGET mirabo_test_pch_core)
    return()
  endif()
  _mirabo_compiles_against_widgets(widgets ${target})
  if(widgets)
    target_precompile_headers(${target} REUSE_FROM mirabo_test_pch_widgets)
  else()
    target_precompile_headers(${target} REUSE_FROM mirabo_test_pch_core)
  endif()
endfunction()
