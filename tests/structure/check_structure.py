#!/usr/bin/env python3
"""Checks of the tree's structure that the compiler alone does not explain.

    check_structure.py --source DIR helpers
        No CMakeLists.txt or .cmake file outside cmake/ calls add_library or
        add_executable: every target is made by the helper of its kind.
    check_structure.py --source DIR --modules FILE boundaries
        A file includes another module's header only when that module
        publishes it, or when the file's module was granted the other's
        internals (INTERNALS_OF); a public header includes public headers
        only. FILE is the record the build writes at configure time
        (mirabo_modules.tsv: target, kind, folder, public headers, targets
        whose internals it sees).
    check_structure.py --source DIR studio-cycles
        The folders directly under studio/ do not include each other in a
        cycle.
    check_structure.py --source DIR qt-checks
        A test file that uses QTest's checks (QVERIFY, QCOMPARE, QTRY_*)
        includes tests/support/qt_checks.h, without which a failed check
        ends a GoogleTest test early and the test passes.

Each finding is one line on standard output; the exit status is 1 when there
is any, else 0.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".cxx", ".in")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
TARGET_COMMAND = re.compile(r"\b(add_library|add_executable)\s*\(", re.IGNORECASE)


def tree_files(source, wanted):
    """Repository-relative paths of the files `wanted` accepts, build trees
    and hidden folders left out."""
    found = []
    for top, dirs, files in os.walk(source):
        relative_top = os.path.relpath(top, source)
        dirs[:] = sorted(
            d
            for d in dirs
            if not d.startswith(".") and not (relative_top == "." and (d == "build" or d.startswith("build-")))
        )
        for name in sorted(files):
            path = os.path.normpath(os.path.join(relative_top, name))
            if wanted(path):
                found.append(path)
    return found


def includes(source, path):
    """(line number, name) of each quoted include of a file."""
    with open(os.path.join(source, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


# --- helpers ---------------------------------------------------------------


def without_comment(line):
    """The line up to its comment: a '#' outside a quoted string."""
    quoted = False
    for i, c in enumerate(line):
        if c == '"' and (i == 0 or line[i - 1] != "\\"):
            quoted = not quoted
        elif c == "#" and not quoted:
            return line[:i]
    return line


def check_helpers(source):
    def wanted(path):
        name = os.path.basename(path)
        return (name == "CMakeLists.txt" or name.endswith(".cmake")) and not path.startswith("cmake/")

    findings = []
    for path in tree_files(source, wanted):
        with open(os.path.join(source, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                for match in TARGET_COMMAND.finditer(without_comment(line)):
                    findings.append(
                        f"{path}:{number}: calls {match.group(1)}; make the target with the helper "
                        "of its kind from cmake/ (mirabo_library, mirabo_driver, mirabo_tool, "
                        "mirabo_test, mirabo_test_program, mirabo_test_module, mirabo_bench, "
                        "mirabo_fuzz)"
                    )
    return findings


# --- boundaries ------------------------------------------------------------


class Modules:
    """Folders with targets, what each publishes and whose internals it sees."""

    def __init__(self, records):
        self.public = {}
        self.access = {}
        folder_of = {}
        granted = []
        for target, folder, public, internals in records:
            folder_of[target] = folder
            self.public.setdefault(folder, set()).update(public)
            self.access.setdefault(folder, set())
            granted.extend((folder, other) for other in internals)
        for folder, other in granted:
            self.access[folder].add(folder_of.get(other, other))
        self.folders = sorted(self.public, key=len, reverse=True)

    @staticmethod
    def read(path):
        records = []
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                fields = line.split("\t") + [""] * 5
                target, _kind, folder, public, internals = fields[:5]
                records.append((target, folder, split_list(public), split_list(internals)))
        return Modules(records)

    def owner(self, path):
        for folder in self.folders:
            if path.startswith(folder + "/"):
                return folder
        return None

    def visible(self, module, header):
        owner = self.owner(header)
        return owner == module or owner in self.access[module] or header in self.public[owner]


def split_list(text):
    return [item for item in text.split(",") if item]


def describe_public(modules, folder):
    public = sorted(modules.public[folder])
    return ", ".join(public) if public else "nothing"


def check_boundaries(source, modules):
    findings = []
    files = tree_files(source, lambda p: p.endswith(SOURCE_SUFFIXES) and modules.owner(p))
    for path in files:
        module = modules.owner(path)
        for number, name in includes(source, path):
            where = f"{path}:{number}"
            if ".." in name.split("/"):
                findings.append(f'{where}: includes "{name}": name headers from the repository root')
                continue
            if "/" not in name:
                continue  # beside the file, or in include/
            owner = modules.owner(name)
            if owner is None:
                if os.path.exists(os.path.join(source, name)):
                    findings.append(f"{where}: includes {name}, which belongs to no module (no target in its folder)")
                continue
            if not modules.visible(module, name):
                findings.append(
                    f"{where}: includes {name}, which {owner}/ does not publish "
                    f"(its public headers: {describe_public(modules, owner)})"
                )
    for folder in sorted(modules.public):
        for header in sorted(modules.public[folder]):
            if not os.path.exists(os.path.join(source, header)):
                continue
            for number, name in includes(source, header):
                if "/" not in name:
                    beside = os.path.normpath(os.path.join(os.path.dirname(header), name))
                    if not os.path.exists(os.path.join(source, beside)):
                        continue  # in include/
                    name = beside
                if modules.owner(name) == folder and name not in modules.public[folder]:
                    findings.append(
                        f"{header}:{number}: public header includes {name}, which is not public: "
                        "no other module can compile it"
                    )
    return findings


# --- studio cycles ---------------------------------------------------------


def studio_edges(source):
    """{(from, to): first include that makes the edge} between the folders
    directly under studio/."""
    edges = {}
    studio = os.path.join(source, "studio")
    if not os.path.isdir(studio):
        return edges
    for path in tree_files(source, lambda p: p.startswith("studio/") and p.endswith(SOURCE_SUFFIXES)):
        parts = path.split("/")
        if len(parts) < 3:
            continue
        for number, name in includes(source, path):
            target = name.split("/")
            if len(target) >= 3 and target[0] == "studio" and target[1] != parts[1]:
                edges.setdefault((parts[1], target[1]), f"{path}:{number} includes {name}")
    return edges


def strongly_connected(nodes, successors):
    """Tarjan's components, each sorted, in a stable order."""
    index, low, on_stack, stack, components = {}, {}, set(), [], []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in successors.get(node, []):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            components.append(sorted(component))

    for node in nodes:
        if node not in index:
            visit(node)
    return sorted(components)


def cycle_through(start, members, successors):
    """A shortest cycle from `start` back to it inside one component."""
    paths = {start: [start]}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for nxt in successors.get(node, []):
            if nxt not in members:
                continue
            if nxt == start:
                return paths[node] + [start]
            if nxt not in paths:
                paths[nxt] = paths[node] + [nxt]
                queue.append(nxt)
    return [start]


def check_studio_cycles(source):
    edges = studio_edges(source)
    successors = {}
    for a, b in sorted(edges):
        successors.setdefault(a, []).append(b)
    nodes = sorted({a for a, _ in edges} | {b for _, b in edges})
    findings = []
    for component in strongly_connected(nodes, successors):
        if len(component) < 2:
            continue
        cycle = cycle_through(component[0], set(component), successors)
        named = " -> ".join(f"studio/{node}" for node in cycle)
        because = "; ".join(edges[(a, b)] for a, b in zip(cycle, cycle[1:]))
        findings.append(f"cycle: {named} ({because})")
    return findings


# --- QTest's checks in GoogleTest programs ---------------------------------

QT_CHECK = re.compile(r"\b(QVERIFY|QCOMPARE|QTRY_VERIFY|QTRY_COMPARE)\w*\s*\(")
QT_CHECKS_HEADER = "tests/support/qt_checks.h"


def check_qt_checks(source):
    def wanted(path):
        return path.startswith("tests" + os.sep) and path.endswith(SOURCE_SUFFIXES)

    findings = []
    for path in tree_files(source, wanted):
        if path == os.path.normpath(QT_CHECKS_HEADER):
            continue
        if any(name == QT_CHECKS_HEADER for _, name in includes(source, path)):
            continue
        with open(os.path.join(source, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = QT_CHECK.search(line.split("//", 1)[0])
                if match:
                    findings.append(
                        f"{path}:{number}: uses {match.group(1)} without including {QT_CHECKS_HEADER}; "
                        "a failed check would end the test early and count as a pass"
                    )
                    break
    return findings


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", required=True, help="the repository root")
    parser.add_argument("--modules", help="mirabo_modules.tsv of a configured build tree")
    parser.add_argument("check", choices=["helpers", "boundaries", "studio-cycles", "qt-checks"])
    args = parser.parse_args()
    source = os.path.abspath(args.source)
    if args.check == "helpers":
        findings = check_helpers(source)
    elif args.check == "boundaries":
        if not args.modules:
            parser.error("boundaries needs --modules")
        findings = check_boundaries(source, Modules.read(args.modules))
    elif args.check == "qt-checks":
        findings = check_qt_checks(source)
    else:
        findings = check_studio_cycles(source)
    for finding in findings:
        print(finding)
    if findings:
        print(f"{args.check}: {len(findings)} finding(s)", file=sys.stderr)
        return 1
    print(f"{args.check}: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
