#!/usr/bin/env bash
# The window's sound and game controllers under a virtual display: the mixed
# output as SDL's disk audio driver writes it, and a virtual pad (SDL's
# virtual joystick, attached by the window when STUNT_WINDOW_VIRTUAL_PAD gives
# it a plan) driving the car and pressing menu buttons.
# Usage: window_sound_pad.sh STUNT_WINDOW OUT_DIR. Exit 77 (skipped) without xvfb-run.
set -euo pipefail
window="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
display=230
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: the window tests are skipped"
  exit 77
fi
rm -rf "$out"
mkdir -p "$out"
failures=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

# run NAME SCRIPT EXIT_AT [flags]: plays the script in a 1280x720 window, its
# sound written to NAME.raw; PAD (a virtual pad's plan) and PACED=1 (60 frames
# a second rather than as fast as they come) from the environment.
run() {
  local name="$1" script="$2" until="$3"
  shift 3
  local pace=(--unpaced)
  [[ "${PACED:-0}" == 1 ]] && pace=()
  if ! env ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" SDL_AUDIODRIVER="${AUDIO:-disk}" \
      SDL_DISKAUDIOFILE="$out/$name.raw" ${PAD:+STUNT_WINDOW_VIRTUAL_PAD="$PAD"} \
      xvfb-run -a -n "$display" -s "-screen 0 1280x720x24" "$window" --save "$out/$name-save" --quiet \
      "${pace[@]}" --size 1280x720 --script "$script" --exit-at "$until" --draw-log "$out/$name.log" "$@" \
      >"$out/$name.out" 2>&1; then
    fail "$name: the window did not run through its script"
    cat "$out/$name.out"
    return 1
  fi
}
# at NAME SECONDS: the draw log's lines at the screenshot taken at SECONDS (or "last").
at() {
  if [[ "$2" == last ]]; then
    sed -n '/^# last frame/,$p' "$out/$1.log"
  else
    sed -n "/^# screenshot .* at $2 s/,/^# /p" "$out/$1.log"
  fi
}
has() { at "$1" "$2" | grep -Eq -- "$3" || fail "$1 at $2 s: $4 (no line matches '$3')"; }
lacks() { ! at "$1" "$2" | grep -Eq -- "$3" || fail "$1 at $2 s: $4 (a line matches '$3')"; }
audio() { python3 "$here/check_audio.py" "$@" || failures=$((failures + 1)); }
# engine_hz NAME SECONDS: the engine note's pitch in the draw log then.
engine_hz() { at "$1" "$2" | sed -nE 's/^sound engine@([0-9]+)Hz .*/\1/p' | head -1; }
car_x() { at "$1" "$2" | sed -nE 's/^vehicle .* @ (-?[0-9.]+),.*/\1/p' | head -1; }

# Sound on (a fresh player): the menu's music and the garage's ambience reach the speaker.
if run sound-on "$here/menu.scenario" 14.5 --screenshot-at 14 "$out/sound-on.png"; then
  has sound-on 14.00 '^sound menu_music 1\.00' "the menu music plays at full volume"
  has sound-on 14.00 '^sound garage_ambience ' "the garage's ambience plays"
  audio "$out/sound-on.raw" sound 2000 0.5
fi

# SOUND OFF and MUSIC OFF stored: the menu plays nothing at all.
if run sound-off "$here/sound_off.scenario" 14.5 --screenshot-at 14 "$out/sound-off.png"; then
  lacks sound-off 14.00 '^sound ' "nothing sounds with the sounds and the music off"
  audio "$out/sound-off.raw" silent 0.5
fi

# SOUND OFF with the music on: only the music, at the music volume under the master volume.
if run music-only "$here/music_only.scenario" 14.5 --screenshot-at 14 "$out/music-only.png"; then
  has music-only 14.00 '^sound menu_music 0\.40$' "the music plays at 0.5 x 0.8 with the music on"
  lacks music-only 14.00 '^sound garage_ambience' "the sound effects stay off"
  audio "$out/music-only.raw" sound 2000 0.5
fi

# The player switches sounds and music off in the settings: the speaker goes
# quiet (after the switch's own click) and stays quiet. Paced, so that the
# output's last seconds are the game's last seconds.
if PACED=1 run settings-mute "$here/settings_mute.scenario" 19; then
  lacks settings-mute last '^sound ' "nothing sounds once the player switched it all off"
  audio "$out/settings-mute.raw" silent-tail 1.5
fi

# No audio device at all (a driver that does not exist here): the window plays silent, and plays.
if AUDIO=no-such-driver run no-device "$here/menu.scenario" 14.5; then
  grep -q 'playing without sound' "$out/no-device.out" || fail "no-device: the window does not say it plays silent"
fi

# A pad in a level: the countdown beeps and the engine idles; the right
# trigger drives the car off (GAS lit, the engine's note rising), letting go
# lets go, Start pauses, and then the D-pad chooses among the pause panel's buttons.
if PAD="40 righttrigger 1; 44 righttrigger 0; 47 start 1; 47.2 start 0; 48 dpdown 1; 48.1 dpdown 0" \
    run pad-level "$here/level.scenario" 49 \
    --screenshot-at 30 "$out/pad-level-30.png" --screenshot-at 43 "$out/pad-level-43.png" \
    --screenshot-at 46 "$out/pad-level-46.png"; then
  [[ "$(at pad-level 30.00 | grep -c '^sound fired countdown_beep ')" == 3 ]] ||
    fail "pad-level: the countdown's three numbers do not each beep"
  has pad-level 43.00 '^sound fired countdown_go ' "the countdown's last number sounds the start"
  has pad-level 43.00 '^sound gameplay_theme_[0-9] ' "the level's music plays"
  has pad-level 43.00 '^image Canvas/Gameplay/GasButton "GAS \(pressed\)"' "the trigger lights GAS"
  lacks pad-level 46.00 '^image Canvas/Gameplay/GasButton "GAS \(pressed\)"' "GAS lets go with the trigger"
  has pad-level last '^panel Canvas/LevelPausePanel ' "Start pauses the level"
  has pad-level last '^focus Canvas/LevelPausePanel/' "the D-pad chooses a button of the pause panel"
  idle="$(engine_hz pad-level 30.00)" driving="$(engine_hz pad-level 43.00)"
  awk -v a="${idle:-0}" -v b="${driving:-0}" 'BEGIN { exit !(a > 0 && b > a + 40) }' ||
    fail "pad-level: the engine's note does not rise with speed (${idle:-none} Hz idling, ${driving:-none} Hz driving)"
  x0="$(car_x pad-level 30.00)" x1="$(car_x pad-level 43.00)"
  awk -v a="${x0:-0}" -v b="${x1:-0}" 'BEGIN { exit !(b - a > 10) }' ||
    fail "pad-level: the trigger held 3 s moved the car from ${x0:-?} m to ${x1:-?} m"
  audio "$out/pad-level.raw" sound 2000 0.5
fi

# The sounds the window adds: driven to the finish, the car lands after its
# jump, the fanfare greets the finish and the coins of the win ring; driven
# into a crash zone, it crashes.
if AUDIO=dummy run drive-finish "$here/finish.scenario" 72; then
  for clip in landing fanfare coin; do has drive-finish last "^sound fired $clip " "the $clip sounds"; done
  [[ "$(at drive-finish last | grep -c '^sound fired fanfare ')" == 1 ]] || fail "drive-finish: the fanfare does not sound exactly once"
fi
if AUDIO=dummy run drive-crash "$here/crash.scenario" 80; then
  has drive-crash last '^sound fired crash ' "the crash sounds"
  lacks drive-crash last '^sound fired fanfare ' "no fanfare without a finish"
fi

# SOUND OFF in a level: none of the window's effects (engine, countdown), the
# level's music still on.
if AUDIO=dummy run level-sound-off "$here/level_sound_off.scenario" 41 --screenshot-at 40 "$out/level-sound-off.png"; then
  lacks level-sound-off 40.00 '^sound (engine|fired)' "the window adds no sound effects with SOUND OFF"
  has level-sound-off 40.00 '^sound gameplay_theme_[0-9] ' "the level's music plays with the music on"
fi

# A pad on the home screen: the D-pad chooses PLAY (ringed), A presses it.
if AUDIO=dummy PAD="13 dpdown 1; 13.1 dpdown 0; 13.5 a 1; 13.6 a 0" run pad-menu "$here/menu.scenario" 15 \
    --screenshot-at 13.3 "$out/pad-menu-13.png" --screenshot-at 14.5 "$out/pad-menu-14.png"; then
  has pad-menu 13.30 '^focus Canvas/MainPanel/PlayButton$' "the D-pad chooses the PLAY button"
  python3 "$here/check_png.py" "$out/pad-menu-13.png" colour 255 214 64 400 || failures=$((failures + 1))
  has pad-menu 14.50 '^panel Canvas/ModePanel ' "A presses the chosen PLAY button"
fi

if [[ $failures -gt 0 ]]; then
  echo "$failures sound and pad check(s) failed; logs and output in $out"
  exit 1
fi
echo "window sound and pads checked: $out"
