#!/usr/bin/env python3
"""The structure checks on small trees: each case lays a tree (and the
record of its targets), runs one check and expects its verdict and the
message that names the fault. The folder loop of cmake/MiraboFolders.cmake
is tried the same way, on small projects that cmake configures."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_structure.py")

# target, kind, folder, public headers, internals of
MODULES = [
    ("lib", "static", "lib", "lib/api.h", ""),
    ("tool", "tool", "tools/tool", "", ""),
    ("lib_tests", "test", "tests/lib", "", "lib"),
    ("other_tests", "test", "tests/other", "", ""),
]

CASES = [
    # name, check, files, exit status, text expected in the output
    ("helper calls pass", "helpers",
     {"lib/CMakeLists.txt": "mirabo_library(NAME lib STATIC SOURCES a.cpp)\n"}, 0, "helpers: ok"),
    ("raw add_executable fails", "helpers",
     {"tools/tool/CMakeLists.txt": "\nadd_executable(tool main.cpp)\n"}, 1,
     "tools/tool/CMakeLists.txt:2: calls add_executable"),
    ("raw add_library in any letter case fails", "helpers",
     {"tests/lib/CMakeLists.txt": "ADD_LIBRARY (helper MODULE m.cpp)\n"}, 1,
     "tests/lib/CMakeLists.txt:1: calls ADD_LIBRARY"),
    ("cmake/ may call add_library", "helpers",
     {"cmake/Helper.cmake": "add_library(${name} STATIC ${sources})\n"}, 0, "helpers: ok"),
    ("a comment is no call", "helpers",
     {"lib/CMakeLists.txt": "# add_library(old) is gone\nset(x \"#\") # add_executable(y)\n"}, 0, "helpers: ok"),
    ("published header passes", "boundaries",
     {"lib/api.h": "", "tools/tool/main.cpp": '#include "lib/api.h"\n#include "lib.h"\n'}, 0, "boundaries: ok"),
    ("internal header fails", "boundaries",
     {"lib/api.h": "", "lib/detail.h": "", "tools/tool/main.cpp": '#include "lib/api.h"\n#include "lib/detail.h"\n'},
     1, "tools/tool/main.cpp:2: includes lib/detail.h, which lib/ does not publish (its public headers: lib/api.h)"),
    ("internals granted to their tests pass", "boundaries",
     {"lib/api.h": "", "lib/detail.h": "", "tests/lib/detail_test.cpp": '#include "lib/detail.h"\n'}, 0,
     "boundaries: ok"),
    ("internals granted to one test only", "boundaries",
     {"lib/api.h": "", "lib/detail.h": "", "tests/other/x_test.cpp": '#include "lib/detail.h"\n'}, 1,
     "tests/other/x_test.cpp:1: includes lib/detail.h, which lib/ does not publish"),
    ("a module's own internal headers pass", "boundaries",
     {"lib/api.h": "", "lib/x.h": "", "lib/detail.cpp": '#include "lib/x.h"\n'}, 0, "boundaries: ok"),
    ("public header including an internal one fails", "boundaries",
     {"lib/api.h": '#include "lib/x.h"\n', "lib/x.h": ""}, 1,
     "lib/api.h:1: public header includes lib/x.h, which is not public"),
    ("public header including an internal one beside it fails", "boundaries",
     {"lib/api.h": '#include "detail.h"\n', "lib/detail.h": ""}, 1,
     "lib/api.h:1: public header includes lib/detail.h, which is not public"),
    ("climbing out of the folder fails", "boundaries",
     {"lib/api.h": "", "tools/tool/main.cpp": '#include "../../lib/api.h"\n'}, 1,
     'tools/tool/main.cpp:1: includes "../../lib/api.h"'),
    ("header of a folder without targets fails", "boundaries",
     {"lib/api.h": "", "loose/thing.h": "", "tools/tool/main.cpp": '#include "loose/thing.h"\n'}, 1,
     "tools/tool/main.cpp:1: includes loose/thing.h, which belongs to no module"),
    ("studio folders in a line pass", "studio-cycles",
     {"studio/a/a.cpp": '#include "studio/b/b.h"\n', "studio/b/b.h": '#include "studio/c/c.h"\n', "studio/c/c.h": ""},
     0, "studio-cycles: ok"),
    ("two studio folders in a cycle fail", "studio-cycles",
     {"studio/a/a.cpp": '#include "studio/b/b.h"\n', "studio/b/b.cpp": '#include "studio/a/a.h"\n', "studio/a/a.h": "",
      "studio/b/b.h": ""},
     1, "cycle: studio/a -> studio/b -> studio/a (studio/a/a.cpp:1 includes studio/b/b.h; "
        "studio/b/b.cpp:1 includes studio/a/a.h)"),
    ("a longer cycle is named whole", "studio-cycles",
     {"studio/a/a.h": '#include "studio/b/b.h"\n', "studio/b/b.h": '#include "studio/c/c.h"\n',
      "studio/c/c.h": '#include "studio/a/a.h"\n', "studio/d/d.h": '#include "studio/a/a.h"\n'},
     1, "cycle: studio/a -> studio/b -> studio/c -> studio/a"),
    ("QTest's checks with the header pass", "qt-checks",
     {"tests/lib/w_test.cpp": '#include "tests/support/qt_checks.h"\nvoid f() { QTRY_COMPARE(a, b); }\n'}, 0,
     "qt-checks: ok"),
    ("QTest's checks without the header fail", "qt-checks",
     {"tests/lib/w_test.cpp": '#include <QTest>\n\nvoid f() { QVERIFY(ok); }\n'}, 1,
     "tests/lib/w_test.cpp:3: uses QVERIFY without including tests/support/qt_checks.h"),
    ("a check named in a comment is no use", "qt-checks",
     {"tests/lib/w_test.cpp": "// QTRY_COMPARE waits\nvoid f();\n"}, 0, "qt-checks: ok"),
    ("code outside the tests is not looked at", "qt-checks",
     {"lib/thing.cpp": "void f() { QVERIFY(ok); }\n"}, 0, "qt-checks: ok"),
]


def lay_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    with open(os.path.join(root, "modules.tsv"), "w", encoding="utf-8") as f:
        f.write("# target\tkind\tfolder\tpublic headers\tinternals of\n")
        for record in MODULES:
            f.write("\t".join(record) + "\n")


class StructureChecks(unittest.TestCase):
    def test_cases(self):
        for name, check, files, status, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                lay_tree(root, files)
                run = subprocess.run(
                    [sys.executable, CHECKER, "--source", root, "--modules", os.path.join(root, "modules.tsv"), check],
                    capture_output=True,
                    text=True,
                    check=False,
                )
                output = run.stdout + run.stderr
                self.assertEqual(run.returncode, status, output)
                self.assertIn(expected, output)


# A folder without a CMakeLists.txt stops the configure, by name.
FOLDER_CASES = [
    # name, top-level CMakeLists.txt, folders with a CMakeLists.txt, bare folders, exit status, expected text
    ("every folder has one", "mirabo_add_subdirectories(ALL)", ["a", "b"], [], 0, ""),
    ("a folder without one", "mirabo_add_subdirectories(ALL)", ["a"], ["b"], 1,
     "b/ has no CMakeLists.txt"),
    ("an excepted data folder", "mirabo_add_subdirectories(ALL EXCEPT seeds)", ["a"], ["seeds"], 0, ""),
    ("a named folder without one", "mirabo_add_subdirectories(a c)", ["a"], ["c"], 1, "c/ has no CMakeLists.txt"),
]


@unittest.skipUnless(os.environ.get("MIRABO_SOURCE_DIR"), "MIRABO_SOURCE_DIR names the repository")
class FolderLoops(unittest.TestCase):
    def test_cases(self):
        cmake = os.environ.get("CMAKE_COMMAND", "cmake")
        folders = os.path.join(os.environ["MIRABO_SOURCE_DIR"], "cmake", "MiraboFolders.cmake")
        for name, call, with_lists, bare, status, expected in FOLDER_CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as build:
                files = {"CMakeLists.txt": f"cmake_minimum_required(VERSION 3.25)\nproject(fixture NONE)\n"
                                           f"include({folders})\n{call}\n"}
                files.update({f"{folder}/CMakeLists.txt": "" for folder in with_lists})
                lay_tree(root, files)
                for folder in bare:
                    os.makedirs(os.path.join(root, folder, "data"))
                run = subprocess.run([cmake, "-S", root, "-B", build],
                                     capture_output=True, text=True, check=False)
                output = run.stdout + run.stderr
                self.assertEqual(run.returncode, status, output)
                self.assertIn(expected, output)


if __name__ == "__main__":
    unittest.main()
