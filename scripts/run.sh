#!/usr/bin/env bash
# The product's main job. Until the headless runner exists this builds
# everything and shows what the build offers: the libraries with their
# exported entry points, the drivers and the command-line tools.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh debug >/dev/null
build=build/debug

echo "Mirabo $(sed -n 's/^project(Mirabo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt) — what this build offers"
echo
echo "Libraries (build/debug/lib):"
for lib in "$build"/lib/lib*.so; do
  [ -e "$lib" ] || continue
  # C entry points only: the C++ helpers of the platform library are mangled.
  exports=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TW]$/ && $3 !~ /^_/ {print $3}' | sort)
  count=$(awk 'NF' <<<"$exports" | wc -l)
  echo "  $(basename "$lib"): $count exported C functions"
  awk 'NF {print "      " $0}' <<<"$exports"
done
drivers=$(find "$build/lib" -maxdepth 1 -type f \( -name '*.prt' -o -name '*.trg' -o -name 'login.so' \) -printf '%f ' 2>/dev/null)
echo
echo "Drivers: ${drivers:-none yet}"
echo
echo "Tools (build/debug/bin):"
found=0
for tool in "$build"/bin/*; do
  [ -x "$tool" ] || continue
  found=1
  echo "  $(basename "$tool")"
done
[ "$found" -eq 1 ] || echo "  none yet"
