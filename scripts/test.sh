#!/usr/bin/env bash
# The test command: installs what is missing, builds and runs every test.
#   scripts/test.sh            debug build
#   scripts/test.sh asan       the same tests under ASan and UBSan
#   scripts/test.sh debug -L vireo   extra arguments go to ctest
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-debug}
shift || true
scripts/build.sh "$preset"
ctest --preset "$preset" "$@"
