#!/usr/bin/env bash
# How fast the ad-placement simulator runs, on a build that exists:
#
#   bench/simulate_speed.sh BUILD_DIR [SESSIONS] [WORKERS]
#
# Runs SESSIONS (default 10000) sessions of ten minutes each (the default
# player model, playing levels for the whole ten minutes) with the remote defaults, on WORKERS worker
# processes (default: one per core), and prints the wall time, the simulated
# minutes and the wall time per simulated minute; the goal is 10,000 sessions
# in under two minutes. Builds nothing.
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

start=$(date +%s%N)
"$game" simulate --sessions "$sessions" --remote "$work/remote.json" --player "$work/player.json" \
  --out "$work/out" --workers "$workers" --quiet > "$work/summary.txt"
end=$(date +%s%N)
wall=$(awk -v ns="$((end - start))" 'BEGIN { printf "%.2f", ns / 1e9 }')
minutes=$(awk '/^speed:/ { print $2 }' "$work/summary.txt")
rows=$(($(wc -l < "$work/out/sessions.csv") - 1))
awk -v wall="$wall" -v minutes="$minutes" -v rows="$rows" -v workers="$workers" 'BEGIN {
  printf "simulate: %d sessions, %.0f simulated minutes, %d workers: %.2f s wall, %.3f ms wall per simulated minute, %.2f core-ms per simulated minute\n",
         rows, minutes, workers, wall, 1000 * wall / minutes, 1000 * wall * workers / minutes
}'
if [ "$rows" -ne "$sessions" ]; then
  echo "simulate_speed.sh: $rows sessions reported of $sessions" >&2
  exit 1
fi
