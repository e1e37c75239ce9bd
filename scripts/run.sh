#!/usr/bin/env bash
# The product's main job from the command line: talk to an exchange through the
# channel libraries. Without arguments it starts the bundled simulated exchange
# (mml-sim) on a free loopback port, writes a channel file for it and sends a
# few MML commands; with --channel FILE.chn it uses that channel instead.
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
[ ${#commands[@]} -gt 0 ] || commands=("DISPTIME;" "DISPSUB:DN=2001;" "CREATESUB:DN=2002;" "DISPALM;")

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
    --id "$channel;127.0.0.1;$port" --protocol telnet.prt:0 >/dev/null
  echo "Simulated exchange mml-sim on 127.0.0.1:$port"
fi

echo "Channel: $channel"
echo
printf '%s\n' "${commands[@]}" | "$bin/mirabo-comm" --channel "$channel" --crlf --linger 1500
