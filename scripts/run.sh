#!/usr/bin/env bash
# The product's main job from the command line: send MML commands to an exchange
# through the channel libraries (norvel channel, trelan port with telnet.prt, mml
# command channel with the itumml.trg target driver) and print each printout.
# Without --channel it starts the bundled simulated exchange (mml-sim) on a free
# loopback port and writes a channel file for it.
#   scripts/run.sh [--channel FILE.chn] [COMMAND...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh debug >/dev/null
bin=$PWD/build/debug/bin

channel=""
if [ "${1:-}" = "--channel" ]; then
  channel=$2
  shift 2
fi
commands=("$@")
[ ${#commands[@]} -gt 0 ] || commands=("DISPTIME;" "DISPSUB:DN=2001;" "CREATESUB:DN=2002;" "DISPALM;" "DISPLOCK;")

work=$(mktemp -d)
sim=""
cleanup() {
  [ -n "$sim" ] && kill "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "$channel" ]; then
  # Keep the demo's settings and channel files out of the user's own.
  export MIRABO_CONFIG_DIR=$work/config
  "$bin/mml-sim" --quiet --port-file "$work/port" >/dev/null &
  sim=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
  port=$(cat "$work/port")
  channel=$work/demo.chn
  "$bin/mirabo-chn" new "$channel" --name "Simulated exchange" \
    --id "$channel;127.0.0.1;$port" --protocol telnet.prt:0 --target itumml.trg:0 >/dev/null
  echo "Simulated exchange mml-sim on 127.0.0.1:$port"
fi

echo "Channel: $channel"
echo
# An error line in a printout (the last demo command is refused on purpose)
# is part of the session, not a failure of the run.
status=0
"$bin/mml-send" --channel "$channel" --linger 1 "${commands[@]}" || status=$?
[ "$status" -le 1 ] || exit "$status"
