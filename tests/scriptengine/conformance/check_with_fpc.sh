#!/bin/sh
# Cross-checks the golden output of every program that a Pascal compiler also
# accepts: compiles it with fpc in Delphi mode, runs it and compares standard
# output with the .out file. A trailing "Runtime Error:" line is the engine's
# own report and is left out of the comparison; the compiled program's stdout
# is cut where its own unhandled-exception report begins.
# A program reads x.in as its standard input when that file exists.
# Programs that open with a "{ Script-only:" comment are skipped.
# Usage: check_with_fpc.sh [file.pas ...]   (default: every area)
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pass=0 fail=0 skip=0
if [ $# -eq 0 ]; then
  set -- $(find "$here" -name '*.pas' -not -path '*/fail/*' -not -path '*/host/*' \
    -not -path '*/debug/*' -not -path '*/templates/*' | sort)
fi
for src in "$@"; do
  out="${src%.pas}.out"
  if head -n 1 "$src" | grep -q '^{ Script-only:'; then
    skip=$((skip + 1)); continue
  fi
  cp "$src" "$work/prog.pas"
  if ! (cd "$work" && fpc -Mdelphi -Cr -oprog prog.pas >"$work/build.log" 2>&1); then
    echo "FAIL (does not compile): $src"; sed -n '/Error\|Fatal/p' "$work/build.log"
    fail=$((fail + 1)); continue
  fi
  in="$(cd "$(dirname "$src")" && pwd)/$(basename "${src%.pas}").in"
  [ -f "$in" ] || in=/dev/null
  (cd "$work" && timeout 20 ./prog <"$in" >"$work/got" 2>/dev/null)
  sed -e '/^An unhandled exception occurred/,$d' -e '/^Runtime error [0-9]/,$d' "$work/got" >"$work/got.cut"
  grep -v '^Runtime Error: ' "$out" >"$work/want"
  if cmp -s "$work/got.cut" "$work/want"; then
    pass=$((pass + 1))
  else
    echo "FAIL (output differs): $src"; diff "$work/want" "$work/got.cut" | head -20
    fail=$((fail + 1))
  fi
done
echo "$pass passed, $fail failed, $skip script-only"
