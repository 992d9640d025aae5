#!/usr/bin/env bash
# Screenshots of the window under a virtual display, each checked for what it
# must show: the drawn widgets (the draw log) and the colours on screen.
# Usage: window_screenshots.sh STUNT_WINDOW OUT_DIR. Exit 77 (skipped) without xvfb-run.
set -euo pipefail
window="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: the window tests are skipped"
  exit 77
fi
rm -rf "$out"
mkdir -p "$out"
failures=0

# run NAME SCRIPT SHOT_AT EXIT_AFTER [extra flags]: plays the script (none for -) in a 1280x720 window.
run() {
  local name="$1" script="$2" at="$3" until="$4"
  shift 4
  local with_script=(--script "$script")
  [[ "$script" == - ]] && with_script=()
  # Under AddressSanitizer the display libraries' own allocations at exit are
  # not ours to free: leak reports are off, memory errors still stop the run.
  if ! ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" xvfb-run -a -s "-screen 0 1280x720x24" "$window" --save "$out/$name-save" --quiet --unpaced --size 1280x720 \
      "${with_script[@]}" --screenshot-at "$at" "$out/$name.png" --exit-after "$until" \
      --draw-log "$out/$name.log" "$@" >"$out/$name.out" 2>&1; then
    echo "FAIL $name: the window did not run through its script"
    cat "$out/$name.out"
    failures=$((failures + 1))
    return 1
  fi
  [[ -s "$out/$name.png" ]] || { echo "FAIL $name: no screenshot"; failures=$((failures + 1)); return 1; }
}

# expect NAME PATTERN WHAT: the widgets drawn at the screenshot include PATTERN.
expect() {
  local name="$1" pattern="$2" what="$3"
  if ! sed -n '/^# screenshot/,/^# last frame/p' "$out/$name.log" | grep -Eq -- "$pattern"; then
    echo "FAIL $name: $what (no drawn widget matches '$pattern')"
    failures=$((failures + 1))
  fi
}

if run menu "$here/menu.scenario" 12 12.5; then
  expect menu '^text Canvas/MainPanel/Coins "[0-9]+"' "the coin balance is drawn on the home screen"
  expect menu '^button Canvas/MainPanel/PlayButton "PLAY"' "the play button is drawn"
  python3 "$here/check_png.py" "$out/menu.png" not-blank || failures=$((failures + 1))
fi

if run level "$here/level.scenario" 40 41; then
  expect level '^button Canvas/Gameplay/PauseButton "II"' "the driving HUD's pause button is drawn"
  expect level '^image Canvas/Gameplay/GasButton "GAS"' "the throttle says what it is"
  expect level '^image Canvas/Gameplay/LeanBackButton "LEAN BACK"' "the lean buttons say what they are"
  python3 "$here/check_png.py" "$out/level.png" colour 232 32 40 800 || failures=$((failures + 1))
fi

if run rewarded "$here/rewarded.scenario" 20 21; then
  expect rewarded '^ad rewarded ' "the rewarded video covers the window"
  expect rewarded '^button Ad/CloseButton "X"' "the video's close button is drawn"
fi

# A region that asks for consent, with no script to answer for the player: the
# form stays up with its two answers.
if run consent - 4 4.5 --consent required; then
  expect consent '^form Consent ' "the consent form is drawn"
  expect consent '^button Consent/CONSENT ' "the form offers consent"
  expect consent '^button Consent/DO NOT CONSENT ' "the form offers a refusal"
fi

# The player switches away from the window and back once the ad interval has
# run out: the return brings the app-open ad.
if run focus "$here/focus.scenario" 65 65.5 --focus-cycle-at 62; then
  expect focus '^ad app_open ' "coming back to the window shows the app-open ad"
fi

if [[ $failures -gt 0 ]]; then
  echo "$failures window check(s) failed; screenshots and logs in $out"
  exit 1
fi
echo "window screenshots checked: $out"
