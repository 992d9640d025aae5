#!/usr/bin/env bash
# Screenshots of the window under a virtual display, each checked for what it
# must show: the drawn widgets (the draw log) and the colours on screen.
# Usage: window_screenshots.sh STUNT_WINDOW OUT_DIR [GROUP]. Exit 77 (skipped) without xvfb-run.
# The checks come in groups (home, finish, pages, pause, rest, world) that need
# nothing of each other, so that CTest can run them side by side; without a
# GROUP all of them run.
set -euo pipefail
window="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
group="${3:-}"
want() { [[ -z "$group" || "$group" == "$1" ]]; }
# Each group looks for a free display from a number of its own, so that groups
# starting at the same moment do not race for the same one.
case "$group" in
  home) display=110 ;; finish) display=130 ;; pages) display=150 ;; pause) display=170 ;; rest) display=190 ;;
  world) display=210 ;; *) display=99 ;;  # the sound checks start at 230, the command line at 250
esac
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
  if ! ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" xvfb-run -a -n "$display" -s "-screen 0 1280x720x24" "$window" --save "$out/$name-save" --quiet --unpaced --size 1280x720 \
      "${with_script[@]}" --screenshot-at "$at" "$out/$name.png" --exit-at "$until" \
      --draw-log "$out/$name.log" "$@" >"$out/$name.out" 2>&1; then
    echo "FAIL $name: the window did not run through its script"
    cat "$out/$name.out"
    failures=$((failures + 1))
    return 1
  fi
  [[ -s "$out/$name.png" ]] || { echo "FAIL $name: no screenshot"; failures=$((failures + 1)); return 1; }
}

# play NAME FRAMES [flags]: runs the window for FRAMES frames with no script and
# no screenshot (for runs whose game time stands still, as it does behind a
# notice that waits for the player).
play() {
  local name="$1" frames="$2"
  shift 2
  if ! ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" xvfb-run -a -n "$display" -s "-screen 0 1280x720x24" "$window" --save "$out/$name-save" --unpaced --size 1280x720 \
      --frames "$frames" --draw-log "$out/$name.log" "$@" >"$out/$name.out" 2>&1; then
    echo "FAIL $name: the window did not run"
    cat "$out/$name.out"
    failures=$((failures + 1))
    return 1
  fi
}

# centre NAME PATTERN: "X Y", the window pixel at the middle of the first widget
# drawn at the screenshot whose draw-log line matches PATTERN.
centre() {
  sed -n '/^# screenshot/,/^# /p' "$out/$1.log" | grep -E -m1 -- "$2" |
    sed -E 's/.* @ (-?[0-9]+),(-?[0-9]+) ([0-9]+)x([0-9]+)$/\1 \2 \3 \4/' | awk '{ print int($1 + $3 / 2), int($2 + $4 / 2) }'
}

# expect_in FILE PATTERN WHAT / refute_in FILE PATTERN WHAT: FILE has / has no
# line matching PATTERN. last_frame NAME: the draw log's last frame, as a file.
expect_in() {
  grep -Eq -- "$2" "$1" || { echo "FAIL $3 (no line matches '$2')"; failures=$((failures + 1)); }
}
refute_in() {
  ! grep -Eq -- "$2" "$1" || { echo "FAIL $3 (a line matches '$2')"; failures=$((failures + 1)); }
}
last_frame() {
  sed -n '/^# last frame/,$p' "$out/$1.log" >"$out/$1.last"
  echo "$out/$1.last"
}

# expect NAME PATTERN WHAT: the widgets drawn at the screenshot include PATTERN.
expect() {
  local name="$1" pattern="$2" what="$3"
  if ! sed -n '/^# screenshot/,/^# last frame/p' "$out/$name.log" | grep -Eq -- "$pattern"; then
    echo "FAIL $name: $what (no drawn widget matches '$pattern')"
    failures=$((failures + 1))
  fi
}

if want home; then
# The home screen comes up about 12 s in, later by what the SDKs' answers take.
if run menu "$here/menu.scenario" 14 14.5; then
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

# The loader's bar: its knob rides the edge of the fill as the bar fills.
if run splash "$here/menu.scenario" 1 4.5 --screenshot-at 2.5 "$out/splash-2.png" --screenshot-at 4 "$out/splash-3.png"; then
  knobs="$(sed -nE 's/^image Canvas\/LoadingPanel\/BarFrame\/FillIcon "" @ (-?[0-9]+),.*/\1/p' "$out/splash.log" | tr '\n' ' ')"
  if ! awk -v k="$knobs" 'BEGIN { n = split(k, x, " "); ok = n >= 2; for (i = 2; i <= n; i++) if (x[i] <= x[i - 1]) ok = 0; exit !ok }'; then
    echo "FAIL splash: the bar's knob did not move along as the bar filled (its x at each screenshot: ${knobs:-none})"
    failures=$((failures + 1))
  fi
fi

# On the vehicle screen the first vehicle, owned from the start, says it is
# owned where a locked one shows its price.
shots=()
for t in $(seq 8 1 16); do shots+=(--screenshot-at "$t.5" "$out/vehicle-$t.png"); done
if run vehicle "$here/level.scenario" 8 17 "${shots[@]}"; then
  expect_in "$out/vehicle.log" '^text Canvas/VehicleScreen/PlayButton/Owned "OWNED"' "vehicle: an owned vehicle says it is owned"
  refute_in "$out/vehicle.log" '^text Canvas/VehicleScreen/BuyOptions/Price ' "vehicle: an owned vehicle shows no price"
fi

# The player holds the mouse on GAS as a finger on the phone's control: the
# control shows itself pressed and the car drives off the start line; the
# keys light the same control.
gas_at="$(centre level '^image Canvas/Gameplay/GasButton ')"
if [[ -z "$gas_at" ]]; then
  echo "FAIL gas hold: the GAS control was not in the level's draw log"
  failures=$((failures + 1))
else
  # shellcheck disable=SC2086
  if run gas-hold "$here/level.scenario" 43 46 --hold-at 40 $gas_at 4; then
    expect gas-hold '^image Canvas/Gameplay/GasButton "GAS \(pressed\)"' "the held GAS control is drawn pressed"
    start_x="$(sed -n '/^# screenshot/,/^# /p' "$out/level.log" | sed -nE 's/^vehicle .* @ (-?[0-9.]+),.*/\1/p' | head -1)"
    held_x="$(sed -n '/^# screenshot/,/^# /p' "$out/gas-hold.log" | sed -nE 's/^vehicle .* @ (-?[0-9.]+),.*/\1/p' | head -1)"
    if ! awk -v a="${start_x:-0}" -v b="${held_x:-0}" 'BEGIN { exit !(b - a > 10) }'; then
      echo "FAIL gas-hold: holding GAS for 3 s moved the car from ${start_x:-?} m to ${held_x:-?} m"
      failures=$((failures + 1))
    fi
    refute_in "$(last_frame gas-hold)" '^image Canvas/Gameplay/GasButton "GAS \(pressed\)"' "gas-hold: GAS lets go with the mouse"
  fi
fi

# Exit, then YES, clicked on the home screen: the window ends by itself (long
# before its frame limit) with exit 0. SIGINT and SIGTERM end it the same way.
exit_at="$(centre menu '^button Canvas/MainPanel/ExitButton ')"
if [[ -z "$exit_at" ]]; then
  echo "FAIL exit: the home screen's EXIT button was not in the draw log"
  failures=$((failures + 1))
else
  # shellcheck disable=SC2086
  if run exit-ask "$here/menu.scenario" 15 15.5 --click-at 14 $exit_at; then
    yes_at="$(centre exit-ask '^button Canvas/ExitPanel/YesButton "YES"')"
    expect exit-ask '^ad native "[^"]+" (small|medium) @ ' "the quit question carries its native ad"
    if [[ -z "$yes_at" ]]; then
      echo "FAIL exit-ask: EXIT did not bring the quit question with its YES"
      failures=$((failures + 1))
    else
      # shellcheck disable=SC2086
      if run exit-yes "$here/menu.scenario" 14.5 60 --click-at 14 $exit_at --click-at 15 $yes_at; then
        quit_at="$(sed -nE 's/^# last frame at ([0-9.]+) s.*/\1/p' "$out/exit-yes.log")"
        if ! awk -v t="${quit_at:-99}" 'BEGIN { exit !(t < 16) }'; then
          echo "FAIL exit-yes: YES did not end the window (its last frame came at ${quit_at:-?} s)"
          failures=$((failures + 1))
        fi
      fi
    fi
  fi
fi
for signal in INT TERM; do
  name="signal-$signal"
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" xvfb-run -a -n "$display" -s "-screen 0 1280x720x24" sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$out/$name.pid" \
    "$window" --save "$out/$name-save" --unpaced --size 1280x720 --script "$here/level.scenario" --screenshot-at 8 "$out/$name.png" \
    --draw-log "$out/$name.log" >"$out/$name.out" 2>&1 &
  runner=$!
  for _ in $(seq 1 600); do
    grep -q 'screenshot' "$out/$name.out" 2>/dev/null && break
    sleep 0.1
  done
  kill -"$signal" "$(cat "$out/$name.pid")" 2>/dev/null || true
  status=0
  wait "$runner" || status=$?
  if [[ $status -ne 0 ]]; then
    echo "FAIL $name: the window ended with exit $status"
    cat "$out/$name.out"
    failures=$((failures + 1))
  fi
  expect_in "$out/$name.log" '^# last frame' "$name: the window drew its last frame and ended cleanly"
done
fi  # home

if want finish; then
# The countdown's shots and the finish cut-scene frame the car on its track,
# the cuts between them never a held black screen: a screenshot each second
# from the level's start to its result, each one of those two checked.
shots=()
for t in $(seq 20 1 80); do shots+=(--screenshot-at "$t.5" "$out/finish-$t.png"); done
if run finish "$here/finish.scenario" 19 82 "${shots[@]}"; then
  python3 "$here/check_shots.py" "$out/finish.log" || failures=$((failures + 1))
  # The reward panel then says what each number is, and nothing on it overlaps.
  expect_in "$out/finish.log" '^text Canvas/ads_panel/CountdownCaption "DOUBLE-COINS VIDEO STARTS IN"' "finish: the countdown says which video starts"
  expect_in "$out/finish.log" '^text Canvas/ads_panel/EarningCaption "COINS WON"' "finish: the level's coins are named"
  expect_in "$out/finish.log" '^text Canvas/ads_panel/BalanceCaption "BALANCE"' "finish: the balance is named"
  python3 "$here/check_layout.py" "$out/finish.log" Canvas/ads_panel || failures=$((failures + 1))
  # Its NO THANKS brings the multiplier: titled, its button marked as a video
  # (the number the video pays drawn on the button; each mark's glow behind it).
  expect_in "$out/finish.log" '^text Canvas/xmulty_popup/Title "MULTIPLY YOUR COINS"' "finish: the multiplier says what it is"
  expect_in "$out/finish.log" '^image Canvas/xmulty_popup/MultiplyButton/VideoIcon ' "finish: the multiplier's button shows it costs a video"
  python3 "$here/check_layout.py" "$out/finish.log" Canvas/xmulty_popup '/multy_text1$' '/Highlight$' || failures=$((failures + 1))
  # Its NO THANKS brings the vehicle offer, whose card stays above the banner
  # and keeps its size when the offer's own NO THANKS comes up.
  expect_in "$out/finish.log" '^button Canvas/popup_car_offers/nothanks_on_offer "NO THANKS"' "finish: the vehicle offer's NO THANKS came up"
  python3 "$here/check_layout.py" "$out/finish.log" Canvas/popup_car_offers || failures=$((failures + 1))
fi
fi  # finish

if want pages; then
# The home screen's own pages cover the menu they were opened over, and on
# each no widget lies over another (the wheel, its pointer and buttons; the
# prize strip; the lottery's boxes, bar and PLAY). The lottery's boxes carry
# their prize on a backing picture; its pointer rides the bar. Then the
# claimed daily reward, the settings with their "CONTROLS SAVED" notice and the
# level list with levels won: no tick or notice over a word or a choice.
shots=()
for t in $(seq 10 1 34); do shots+=(--screenshot-at "$t.5" "$out/pages-$t.png"); done
if run pages "$here/pages.scenario" 9 35 "${shots[@]}"; then
  python3 "$here/check_layout.py" "$out/pages.log" Canvas/SpinPanel || failures=$((failures + 1))
  python3 "$here/check_layout.py" "$out/pages.log" Canvas/SpinPanel/SlideSpinPanel || failures=$((failures + 1))
  python3 "$here/check_layout.py" "$out/pages.log" Canvas/LotteryPanel '/Back$' '^Canvas/LotteryPanel/Arrow$' ||
    failures=$((failures + 1))
  expect_in "$out/pages.log" '^image Canvas/DailyRewardPanel/ClaimedMark ' "pages: the claimed daily reward shows its tick"
  expect_in "$out/pages.log" '^text Canvas/ControlsSavedNotice/Message "CONTROLS SAVED"' "pages: the steering choice brings its notice"
  expect_in "$out/pages.log" '^image Canvas/LevelsPanel/.*/CompletedMark ' "pages: the levels won show their tick"
  python3 "$here/check_layout.py" "$out/pages.log" Canvas/DailyRewardPanel || failures=$((failures + 1))
  python3 "$here/check_layout.py" "$out/pages.log" Canvas/SettingsPanel,Canvas/ControlsSavedNotice || failures=$((failures + 1))
  python3 "$here/check_layout.py" "$out/pages.log" Canvas/LevelsPanel || failures=$((failures + 1))
fi
fi  # pages

if want pause; then
# The pause panel with its rectangle ad at the bottom left: no button lies
# under the ad or over another.
shots=()
for t in $(seq 28 1 44); do shots+=(--screenshot-at "$t.5" "$out/pause-$t.png"); done
if run pause "$here/pause.scenario" 27 45 "${shots[@]}"; then
  python3 "$here/check_layout.py" "$out/pause.log" Canvas/LevelPausePanel || failures=$((failures + 1))
  # The chosen SOUND ON has the same face as SOUND OFF beside it (marked by its
  # ring, not greyed out as if it could not be pressed): a point a quarter down
  # and a fifth in on each.
  read -r png x1 y1 x2 y2 < <(awk '
    /^# screenshot/ { png = $3 }
    / Canvas\/LevelPausePanel\/VolumeOnButton "/ { split($NF, s, "x"); split($(NF-1), p, ","); on = int(p[1] + s[1] / 5) " " int(p[2] + s[2] / 4) }
    / Canvas\/LevelPausePanel\/VolumeOffButton "/ && on { split($NF, s, "x"); split($(NF-1), p, ","); print png, on, int(p[1] + s[1] / 5), int(p[2] + s[2] / 4); exit }
  ' "$out/pause.log")
  if [[ -z "${png:-}" ]]; then
    echo "FAIL pause: the sound buttons were not drawn"
    failures=$((failures + 1))
  else
    python3 "$here/check_png.py" "$png" same "$x1" "$y1" "$x2" "$y2" || failures=$((failures + 1))
  fi
fi
fi  # pause

if want rest; then
# The prize wheel after a spin: the drawn wheel has turned with the widget,
# its lit segment lies under the pointer and is the prize paid.
if run spin "$here/spin.scenario" 30 31; then
  python3 "$here/check_wheel.py" "$(last_frame spin)" || failures=$((failures + 1))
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

# The player answers the form with a click of the window's mouse at each drawn
# button: both answers take the game on to its loader (whose privacy notice
# then waits for the player); only a consent lets the ad layer ask for ads. A
# click on the card beside the buttons answers nothing.
consent_at="$(centre consent '^button Consent/CONSENT ')"
refuse_at="$(centre consent '^button Consent/DO NOT CONSENT ')"
if [[ -z "$consent_at" || -z "$refuse_at" ]]; then
  echo "FAIL consent clicks: the form's buttons were not in the draw log"
  failures=$((failures + 1))
else
  # shellcheck disable=SC2086
  if play consent-yes 400 --consent required --click-at 2 $consent_at; then
    expect_in "$out/consent-yes.out" '\] scene "Loading Splash"' "consent-yes: the game goes on past the form"
    expect_in "$out/consent-yes.out" '\] ad requested ' "consent-yes: a consent lets the ad layer ask for ads"
    refute_in "$(last_frame consent-yes)" '^form Consent ' "consent-yes: the form is gone once answered"
  fi
  # shellcheck disable=SC2086
  if play consent-no 400 --consent required --click-at 2 $refuse_at; then
    expect_in "$out/consent-no.out" '\] scene "Loading Splash"' "consent-no: the game goes on past the form"
    refute_in "$out/consent-no.out" '\] ad requested ' "consent-no: a refusal asks for no ads"
    refute_in "$(last_frame consent-no)" '^form Consent ' "consent-no: the form is gone once answered"
  fi
  # Beside the buttons, on the card: 60 pixels above the consent button.
  read -r x y <<<"$consent_at"
  if play consent-beside 400 --consent required --click-at 2 "$x" $((y - 60)); then
    refute_in "$out/consent-beside.out" '\] scene "Loading Splash"' "consent-beside: a click off the buttons answers nothing"
    expect_in "$(last_frame consent-beside)" '^form Consent ' "consent-beside: the form stays up"
  fi
fi

# The player switches away from the window and back once the ad interval has
# run out: the return brings the app-open ad.
if run focus "$here/focus.scenario" 65 65.5 --focus-cycle-at 62; then
  expect focus '^ad app_open ' "coming back to the window shows the app-open ad"
fi
fi  # rest

if want world; then
# The world of a night level, a screenshot each half second from the
# countdown through the drive to the cut-scene: the night sky, the car drawn
# as the vehicle (its colour and its cabin's windows in its box, clear of the
# drive controls and the banner), the spikes of a gap, the finish gate near
# the finish, the progress HUD growing, the nitro flame, a landing's dust in
# view above the controls and the banner, the crowd behind and in front of
# the cut-scene's car.
shots=()
for t in $(seq 28 0.5 64); do shots+=(--screenshot-at "$t" "$out/night-$t.png"); done
if run night "$here/night.scenario" 27 64.5 "${shots[@]}"; then
  python3 "$here/check_world.py" "$out/night.log" night || failures=$((failures + 1))
fi

# The chosen vehicle is the one on the track: the third vehicle's yellow in
# the car's box. A crash flashes the screen: a first run finds when the revive
# offer comes, a second (the same seeded run) looks at the second before it
# closely.
shots=()
for t in $(seq 30 1 70); do shots+=(--screenshot-at "$t" "$out/crash-find-$t.png"); done
if run crash-find "$here/vehicle_crash.scenario" 29 70 "${shots[@]}"; then
  revive_at="$(awk '/^# screenshot/ { at = $5 } /^panel Canvas\/revive_panel / { print at; exit }' "$out/crash-find.log")"
  read -r png x0 y0 x1 y1 < <(awk '
    /^# screenshot/ { png = $3; hud = 0 } /^image Canvas\/Gameplay\/GasButton / { hud = 1 }
    hud && /^world car Vehicle2 @ / { split($NF, s, "x"); split($(NF-1), p, ","); print png, p[1], p[2], p[1] + s[1], p[2] + s[2]; exit }
  ' "$out/crash-find.log")
  if [[ -z "${png:-}" ]]; then
    echo "FAIL crash: the chosen third vehicle was not drawn on the track"
    failures=$((failures + 1))
  else
    python3 "$here/check_png.py" "$png" colour 250 190 20 800 "$x0" "$y0" "$x1" "$y1" || failures=$((failures + 1))
  fi
  if [[ -z "$revive_at" ]]; then
    echo "FAIL crash: the crash brought no revive offer"
    failures=$((failures + 1))
  else
    shots=()
    for t in $(awk -v r="$revive_at" 'BEGIN { for (t = r - 1.2; t <= r + 0.01; t += 0.05) printf "%.2f\n", t }'); do
      shots+=(--screenshot-at "$t" "$out/crash-$t.png")
    done
    if run crash "$here/vehicle_crash.scenario" "$(awk -v r="$revive_at" 'BEGIN { print r - 1.25 }')" "$revive_at" "${shots[@]}"; then
      expect_in "$out/crash.log" '^world effect crash-flash @ ' "crash: the crash flashes the screen"
      expect_in "$out/crash.log" '^world sky day$' "crash: a day level has the day sky"
      refute_in "$out/crash.log" '^world sky night$' "crash: a day level has no night sky"
    fi
  fi
fi
fi  # world

if [[ $failures -gt 0 ]]; then
  echo "$failures window check(s) failed; screenshots and logs in $out"
  exit 1
fi
echo "window screenshots checked: $out"
