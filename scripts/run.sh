#!/usr/bin/env bash
# The product's main job.
#   scripts/run.sh                 with a display (DISPLAY or WAYLAND_DISPLAY set):
#                                  open the studio mirabo-studio on examples/demo
#                                  against the bundled simulated exchange (mml-sim
#                                  on a free loopback port); without one, or with
#                                  --headless: run the demo sequence MAIN.SEQ with
#                                  the headless runner mirabo-run against it
#   scripts/run.sh --channel FILE.chn [COMMAND...]
#                                  send MML commands to a channel of your own and
#                                  print each printout (mml-send)
# It builds only the programs it runs and the drivers they load, in the debug
# build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=$PWD/build/debug
bin=$build/bin

studio=""
if [ "${1:-}" = "--headless" ]; then
  shift
elif [ "${1:-}" != "--channel" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  studio=mirabo-studio
fi

# Quiet unless it fails; the first time it takes a while, so it says so.
[ -x "$bin/mirabo-run" ] && { [ -z "$studio" ] || [ -x "$bin/$studio" ]; } ||
  echo "Building mml-sim, mirabo-chn, mirabo-run, mml-send${studio:+, $studio} and the drivers they load" \
    "(the first time: a few minutes on 2 cores) ..."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { { [ -f "$build/build.ninja" ] || cmake --preset debug; } &&
  cmake --build --preset debug --target mml-sim mirabo-chn mirabo-run mml-send $studio \
    telnet_prt rs232_prt itumml_trg login_engine; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT

if [ "${1:-}" = "--channel" ]; then
  channel=$2
  shift 2
  commands=("$@")
  [ ${#commands[@]} -gt 0 ] || commands=("DISPTIME;")
  exec "$bin/mml-send" --channel "$channel" "${commands[@]}"
fi

work=$(mktemp -d)
sim=""
cleanup() {
  [ -n "$sim" ] && kill "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Keep the demo's settings and channel files out of the user's own.
export MIRABO_CONFIG_DIR=$work/config
"$bin/mml-sim" --table examples/demo.tbl --quiet --port-file "$work/port" >/dev/null &
sim=$!
for _ in $(seq 200); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(cat "$work/port")
channel=$work/demo.chn
"$bin/mirabo-chn" new "$channel" --name "Simulated exchange" \
  --id "$channel;;127.0.0.1;$port" --protocol telnet.prt:0 --target itumml.trg:0 >/dev/null
echo "Simulated exchange mml-sim on 127.0.0.1:$port; channel $channel"
echo
if [ -n "$studio" ]; then
  echo "Mirabo Studio on examples/demo: choose KVChannel > Channel1 to open the channel," \
    "then Execute > Run from Start (F9)."
  "$bin/mirabo-studio" --seqdir examples/demo --channel "$channel" MAIN.SEQ
else
  "$bin/mirabo-run" --seqdir examples/demo --channel "$channel" MAIN.SEQ
fi
