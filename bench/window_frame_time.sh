#!/usr/bin/env bash
# How long the window takes per frame, on a build that exists:
#
#   bench/window_frame_time.sh BUILD_DIR [RUNS] [SCRIPT]
#
# Runs BUILD_DIR/stunt_window at 1280x720 with SDL's software renderer
# (SDL_RENDER_DRIVER=software) under a virtual display (xvfb-run), unpaced, on
# a fresh save, through a scripted drive: by default
# tests/frontend/finish.scenario, which goes from the consent and loading
# screens through the home screen into level 1, drives it to the finish,
# watches the cut-scene and declines the reward panels up to the vehicle offer
# (75 s of game time, about 4,500 frames). Each run prints one line: the frame
# time's mean, median, 95th percentile and maximum, and the worst frame after
# the window's first second, in ms (logic and drawing together, the sleep of
# a paced window left out), then each frame over 33 ms after that second.
# Each run takes about a minute; RUNS defaults to 3. Builds nothing; takes no
# screenshots (writing one takes a frame of its own).
set -euo pipefail

build="${1:?usage: window_frame_time.sh BUILD_DIR [RUNS] [SCRIPT]}"
runs="${2:-3}"
here="$(cd "$(dirname "$0")" && pwd)"
script="${3:-$here/../tests/frontend/finish.scenario}"
window="$build/stunt_window"
if [ ! -x "$window" ]; then
  echo "window_frame_time.sh: no stunt_window in '$build'" >&2
  exit 2
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "window_frame_time.sh: xvfb-run is needed (apt-get install xvfb)" >&2
  exit 2
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for run in $(seq 1 "$runs"); do
  rm -rf "$scratch/save"
  SDL_RENDER_DRIVER=software xvfb-run -a -s "-screen 0 1280x720x24" "$window" --save "$scratch/save" --quiet \
    --unpaced --size 1280x720 --script "$script" --exit-at 75 --frame-stats >"$scratch/out" 2>&1 || {
    echo "window_frame_time.sh: the window did not run through the script" >&2
    cat "$scratch/out" >&2
    exit 1
  }
  sed -nE 's/^frame stats: ([0-9]+) frames .*frame mean ([0-9.]+) ms, median ([0-9.]+) ms, 95th ([0-9.]+) ms, max ([0-9.]+) ms, max after the first second ([0-9.]+) ms.*/\1 \2 \3 \4 \5 \6/p' "$scratch/out" |
    awk -v run="$run" '{ printf "run %s: %s frames, mean %s ms, median %s ms, p95 %s ms, max %s ms, max after the first second %s ms\n", run, $1, $2, $3, $4, $5, $6 }'
  grep '^slow frame' "$scratch/out" | sed 's/^/  /' || true
done
