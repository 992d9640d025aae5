#!/usr/bin/env bash
# How stunt_window ends: with no display it refuses with exit 2 and says why;
# under a display, --exit-after ends it on the wall clock even while the privacy
# notice of a first launch holds the game clock.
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

command -v xvfb-run >/dev/null 2>&1 || { [ "$failures" -eq 0 ] && exit 77; exit 1; }
# A first launch on a fresh save: the privacy notice waits for the player and
# game time stands still, so only the wall clock can end this run.
xvfb-run -a -s "-screen 0 640x480x24" "$window" --save "$work/held" --size 640x480 --quiet --exit-after 1 \
  >"$work/held.out" 2>&1
rc=$?
if [ "$rc" -ne 0 ]; then
  echo "FAIL: --exit-after 1 on the privacy notice: exit $rc"
  cat "$work/held.out"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
