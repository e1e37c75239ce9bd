#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a while:
#   scripts/fuzz.sh [seconds per target, default 60] [target...]
# Corpora grow under build/fuzz/corpus/<target>; the seeds in fuzz/seeds/<target>
# are read too when they exist. Exits non-zero when a target found a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
scripts/build.sh fuzz >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(find build/fuzz/fuzz -maxdepth 1 -type f -executable -printf '%f\n' | sort)
fi
failed=0
for t in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$t
  log=build/fuzz/$t.log
  mkdir -p "$corpus"
  dirs=("$corpus")
  [ -d "fuzz/seeds/$t" ] && dirs+=("fuzz/seeds/$t")
  echo "== $t (${seconds}s)"
  if build/fuzz/fuzz/"$t" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="build/fuzz/$t-" "${dirs[@]}" >"$log" 2>&1; then
    grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)|^#[0-9]+ +DONE' "$log" || true
  else
    failed=1
    grep -E '^==[0-9]+==ERROR|^SUMMARY|Test unit written' "$log" || tail -20 "$log"
  fi
done
exit $failed
