#!/usr/bin/env bash
# How stunt_window ends: with no display it refuses with exit 2 and says why,
# as it does for a screenshot or draw log it could not write; under a display,
# --exit-after ends it on the wall clock even while the privacy notice of a
# first launch holds the game clock, and a screenshot or draw log whose write
# fails (a full disk) ends it with exit 1.
# usage: window_command_line.sh <stunt_window> <work-dir>; exit 77 (skipped) without xvfb-run.
set -uo pipefail
window="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
failures=0
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$window" --save "$work/nodisplay" --frames 5 --quiet \
  >"$work/nodisplay.out" 2>"$work/nodisplay.err"
rc=$?
if [ "$rc" -ne 2 ] || ! grep -q "no display" "$work/nodisplay.err"; then
  echo "FAIL: without a display: exit $rc (want 2 and a message on stderr)"
  cat "$work/nodisplay.out" "$work/nodisplay.err"
  failures=$((failures + 1))
fi

# The files the run writes are checked before it starts (here before the
# display is even looked for): each case exits 2 naming the path.
mkdir -p "$work/a-folder"
# name | stderr contains | flags
refused=(
  "shot-in-missing-folder|missing/d/shot.png: the folder '$work/missing/d' does not exist|--screenshot-at 1 $work/missing/d/shot.png"
  "shot-on-a-folder|a-folder: is a folder, not a file|--screenshot-at 1 $work/a-folder"
  "log-in-missing-folder|missing/draw.log: the folder '$work/missing' does not exist|--draw-log $work/missing/draw.log"
  "log-on-a-folder|a-folder: is a folder, not a file|--draw-log $work/a-folder"
)
for entry in "${refused[@]}"; do
  IFS='|' read -r name words flags <<<"$entry"
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$window" --save "$work/$name" --quiet $flags \
    >"$work/$name.out" 2>"$work/$name.err"
  rc=$?
  if [ "$rc" -ne 2 ] || ! grep -qF "$words" "$work/$name.err"; then
    echo "FAIL $name: exit $rc (want 2 and \"$words\")"
    cat "$work/$name.out" "$work/$name.err"
    failures=$((failures + 1))
  fi
done

command -v xvfb-run >/dev/null 2>&1 || { [ "$failures" -eq 0 ] && exit 77; exit 1; }
# Each run keeps its display's key in the work folder (-f): these cases compare exit codes
# exactly, and xvfb-run once exited 5 when it could not remove a temporary folder of its own.
# A first launch on a fresh save: the privacy notice waits for the player and
# game time stands still, so only the wall clock can end this run.
xvfb-run -a -n 250 -f "$work/xauth-held" -s "-screen 0 640x480x24" "$window" --save "$work/held" --size 640x480 --quiet --exit-after 1 \
  >"$work/held.out" 2>&1
rc=$?
if [ "$rc" -ne 0 ]; then
  echo "FAIL: --exit-after 1 on the privacy notice: exit $rc"
  cat "$work/held.out"
  failures=$((failures + 1))
fi

# A write that fails during the run (a full disk) ends it non-zero, naming the file.
for entry in "screenshot|cannot write the screenshot '/dev/full'|--screenshot-at 0 /dev/full" \
  "draw-log|cannot write the draw log '/dev/full'|--draw-log /dev/full"; do
  IFS='|' read -r name words flags <<<"$entry"
  # shellcheck disable=SC2086
  xvfb-run -a -n 250 -f "$work/xauth-full-$name" -s "-screen 0 640x480x24" "$window" --save "$work/full-$name" --size 640x480 --quiet --unpaced \
    --frames 20 $flags >"$work/full-$name.out" 2>&1
  rc=$?
  if [ "$rc" -ne 1 ] || ! grep -qF "$words" "$work/full-$name.out"; then
    echo "FAIL: a $name on a full disk: exit $rc (want 1 and \"$words\")"
    cat "$work/full-$name.out"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
