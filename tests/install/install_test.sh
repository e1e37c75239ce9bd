#!/usr/bin/env bash
# The installed tree, as a user or a packager gets it: cmake --install into
# a temporary prefix, the tree moved elsewhere, then one check of it.
#   install_test.sh SOURCE_DIR BUILD_DIR CHECK
# CHECK: demo | help | pkg-config | cmake-package | no-build-paths
# The build tree's artefacts are installed as they are: nothing is rebuilt.
set -euo pipefail
source_dir=$1
build_dir=$2
check=$3

work=$(mktemp -d)
sim=""
cleanup() {
  if [ -n "$sim" ]; then
    kill "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

export MIRABO_CONFIG_DIR=$work/config
export MIRABO_SHM_PREFIX=mirabo-install-test-$$
export XDG_RUNTIME_DIR=$work/runtime
export QT_QPA_PLATFORM=offscreen
mkdir -p "$MIRABO_CONFIG_DIR" "$XDG_RUNTIME_DIR"
chmod 0700 "$XDG_RUNTIME_DIR"

cmake --install "$build_dir" --prefix "$work/staged" >"$work/install.log" ||
  { cat "$work/install.log" >&2; fail "cmake --install"; }
mv "$work/staged" "$work/moved"
tree=$work/moved

# Starts the installed simulated exchange on a free loopback port and makes
# a channel file for it with the installed mirabo-chn; sets $channel.
start_exchange() {
  "$tree/bin/mml-sim" --table "$tree/share/mirabo/examples/demo.tbl" --quiet \
    --port-file "$work/port" >/dev/null &
  sim=$!
  local deadline=$((SECONDS + 20))
  until [ -s "$work/port" ]; do
    kill -0 "$sim" 2>/dev/null || fail "mml-sim ended before it listened"
    [ $SECONDS -lt $deadline ] || fail "mml-sim did not write its port"
    sleep 0.05
  done
  channel=$work/demo.chn
  "$tree/bin/mirabo-chn" new "$channel" --name "Simulated exchange" \
    --id "$channel;;127.0.0.1;$(cat "$work/port")" \
    --protocol telnet.prt:0 --target itumml.trg:0 >/dev/null
}

summary() {
  grep '^summary:' "$1" || fail "no summary line in $(cat "$1")"
}

case $check in
demo)
  # The installed runner finds its libraries and drivers in the moved tree
  # and ends the demo as the build tree's runner does (scripts/run.sh).
  start_exchange
  "$tree/bin/mirabo-run" --seqdir "$tree/share/mirabo/examples/demo" --channel "$channel" \
    --prompt-delay 0 MAIN.SEQ >"$work/installed.out" 2>&1 ||
    { cat "$work/installed.out" >&2; fail "installed mirabo-run exited $?"; }
  "$build_dir/bin/mirabo-run" --seqdir "$source_dir/examples/demo" --channel "$channel" \
    --prompt-delay 0 MAIN.SEQ >"$work/built.out" 2>&1 ||
    { cat "$work/built.out" >&2; fail "build tree's mirabo-run exited $?"; }
  [ "$(summary "$work/installed.out")" = "$(summary "$work/built.out")" ] ||
    fail "summaries differ: $(summary "$work/installed.out") / $(summary "$work/built.out")"
  summary "$work/installed.out" | grep -q 'result OK' || fail "the demo did not end OK"
  ;;
help)
  count=0
  for program in "$tree"/bin/*; do
    out=$("$program" --help </dev/null 2>/dev/null) || fail "$(basename "$program") --help exited $?"
    [ -n "$out" ] || fail "$(basename "$program") --help printed nothing"
    count=$((count + 1))
  done
  [ $count -ge 10 ] || fail "only $count programs installed"
  for program in "$tree"/bin/*; do
    [ -f "$tree/share/man/man1/$(basename "$program").1.gz" ] || fail "no manual page for $(basename "$program")"
  done
  ;;
pkg-config)
  start_exchange
  # shellcheck disable=SC2046 # the flags are words
  cc -o "$work/open_channel" "$source_dir/tests/install/open_channel.c" \
    $(PKG_CONFIG_PATH=$tree/lib/pkgconfig pkg-config --cflags --libs mirabo) || fail "cc with pkg-config"
  "$work/open_channel" "$channel" "DISPTIME;" >"$work/out" || fail "open_channel exited $?"
  grep -qx EXECUTED "$work/out" || fail "no whole printout: $(cat "$work/out")"
  ;;
cmake-package)
  start_exchange
  mkdir "$work/client"
  cat >"$work/client/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(MiraboClient C)
find_package(Mirabo 0.1 REQUIRED)
add_executable(open_channel $source_dir/tests/install/open_channel.c)
target_link_libraries(open_channel PRIVATE Mirabo::mml Mirabo::norvel)
CMAKE
  cmake -S "$work/client" -B "$work/client/build" -G Ninja -DCMAKE_PREFIX_PATH="$tree" \
    >"$work/client.log" 2>&1 && cmake --build "$work/client/build" >>"$work/client.log" 2>&1 ||
    { cat "$work/client.log" >&2; fail "find_package(Mirabo) client"; }
  "$work/client/build/open_channel" "$channel" "DISPTIME;" >"$work/out" || fail "open_channel exited $?"
  grep -qx EXECUTED "$work/out" || fail "no whole printout: $(cat "$work/out")"
  ;;
no-build-paths)
  # Relocatable: every RUNPATH is relative to its file, and no installed
  # file names the build tree (debug information aside: it records where
  # each object was compiled, and packaging strips it).
  elves=0
  while IFS= read -r -d '' file; do
    if [ "$(head -c 4 "$file" | tail -c 3)" != ELF ]; then
      grep -qF "$build_dir" "$file" && fail "the build tree is named in $file"
      continue
    fi
    elves=$((elves + 1))
    objcopy --strip-debug "$file" "$work/stripped"
    grep -qF "$build_dir" "$work/stripped" && fail "the build tree is named in $file"
    readelf -d "$file" >"$work/dynamic"
    runpath=$(sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p' "$work/dynamic")
    case $runpath in
      '' | '$ORIGIN' | '$ORIGIN/../lib/mirabo') ;;
      *) fail "$file: RUNPATH $runpath" ;;
    esac
    grep -q '(RPATH)' "$work/dynamic" && fail "$file: an RPATH instead of a RUNPATH"
  done < <(find "$tree" -type f -print0)
  [ $elves -ge 10 ] || fail "only $elves ELF files installed"
  ;;
*)
  fail "unknown check $check"
  ;;
esac
