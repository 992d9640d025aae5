#!/usr/bin/env bash
# How fast the ad-placement simulator runs, on a build that exists:
#
#   bench/simulate_speed.sh BUILD_DIR [SESSIONS] [WORKERS]
#
# Runs SESSIONS (default 10000) sessions of ten minutes each (the default
# player model, playing levels for the whole ten minutes) with the remote defaults, on WORKERS worker
# processes (default: one per core), and prints the wall time, the simulated
# minutes and the wall time per simulated minute, the CPU time the workers took
# (sessions per CPU-second moves less with the machine's load than the wall
# time does), the load average beside it, and how long the workers idled at the
# end of the run waiting for the last one; the goal is 10,000 sessions in 15 s
# on 15 cores. Builds nothing.
set -euo pipefail

build="${1:?usage: simulate_speed.sh BUILD_DIR [SESSIONS] [WORKERS]}"
sessions="${2:-10000}"
workers="${3:-$(nproc)}"
game="$build/stunt_game"
if [ ! -x "$game" ]; then
  echo "simulate_speed.sh: no stunt_game in '$build'" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo '{}' > "$work/remote.json"
python3 - "$here/../config/player_model.json" "$work/player.json" <<'PY'
import json, sys
model = json.load(open(sys.argv[1]))
model["session_minutes"] = 10
model["levels_per_session"] = 1000  # the player stays the whole ten minutes
json.dump(model, open(sys.argv[2], "w"))
PY

load_before=$(cut -d' ' -f1 /proc/loadavg)
start=$(date +%s%N)
cpu_before=$(awk '{ print $16 + $17 }' /proc/$$/stat)
"$game" simulate --sessions "$sessions" --remote "$work/remote.json" --player "$work/player.json" \
  --out "$work/out" --workers "$workers" --quiet > "$work/summary.txt"
end=$(date +%s%N)
# The children's user and system ticks of this shell: the simulator and its workers.
cpu_ticks=$(($(awk '{ print $16 + $17 }' /proc/$$/stat) - cpu_before))
cpu=$(awk -v t="$cpu_ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", t / hz }')
load_after=$(cut -d' ' -f1 /proc/loadavg)
wall=$(awk -v ns="$((end - start))" 'BEGIN { printf "%.2f", ns / 1e9 }')
minutes=$(awk '/^speed:/ { print $2 }' "$work/summary.txt")
rows=$(($(wc -l < "$work/out/sessions.csv") - 1))
awk -v wall="$wall" -v minutes="$minutes" -v rows="$rows" -v workers="$workers" 'BEGIN {
  printf "simulate: %d sessions, %.0f simulated minutes, %d workers: %.2f s wall, %.3f ms wall per simulated minute, %.2f core-ms per simulated minute\n",
         rows, minutes, workers, wall, 1000 * wall / minutes, 1000 * wall * workers / minutes
}'
awk -v cpu="$cpu" -v rows="$rows" -v before="$load_before" -v after="$load_after" 'BEGIN {
  printf "cpu: %.2f s user+system, %.1f sessions per CPU-second; load average %s before, %s after\n",
         cpu, (cpu > 0 ? rows / cpu : 0), before, after
}'
grep '^workers:' "$work/summary.txt" || true
if [ "$rows" -ne "$sessions" ]; then
  echo "simulate_speed.sh: $rows sessions reported of $sessions" >&2
  exit 1
fi
