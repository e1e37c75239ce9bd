#!/usr/bin/env bash
# The test command: installs what is missing, builds and runs every test.
#   scripts/test.sh                  debug build
#   scripts/test.sh asan             the same tests under ASan and UBSan
#   scripts/test.sh asan -L vireo    a preset, then arguments for ctest
#   scripts/test.sh -L vireo         no preset (the first argument starts
#                                    with "-"): debug, all arguments to ctest
set -euo pipefail
cd "$(dirname "$0")/.."
preset=debug
if [ $# -gt 0 ] && [[ $1 != -* ]]; then
  preset=$1
  shift
fi
scripts/build.sh "$preset"
ctest --preset "$preset" "$@"
