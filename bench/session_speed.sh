#!/usr/bin/env bash
# How fast and how lean the headless program runs, on a build that exists:
#
#   bench/session_speed.sh BUILD_DIR [RUNS]
#
# Plays three sessions through BUILD_DIR/stunt_game on fresh saves: the
# built-in first session, ten minutes in the main menu, and thirty minutes of
# scripted play (bench/sessions/thirty_minutes.scenario). For each it prints
# the wall time of the process, the game time played, how many times faster
# than real time the frames ran in menus and loading screens and in the
# gameplay scenes (where the physics world steps), and the peak RSS.
#
# The split comes from the program's --profile summary: frame time per scene,
# summed over every boot of the run, with the frames that loaded a scene
# (building it and destroying the one before) shown apart. The factor is played time (the game
# clock's real time) over the wall time of the frames; start-up outside the
# frames shows in the process wall time only. Each session runs RUNS times
# (default 3) and the fastest run is shown. Builds nothing.
set -euo pipefail

build="${1:?usage: session_speed.sh BUILD_DIR [RUNS]}"
runs="${2:-3}"
game="$build/stunt_game"
if [ ! -x "$game" ]; then
  echo "session_speed.sh: no stunt_game in '$build'" >&2
  exit 2
fi
if [ ! -x /usr/bin/time ]; then
  echo "session_speed.sh: /usr/bin/time is needed for the peak RSS (apt-get install time)" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Scenes where the player drives; every other scene is a menu or a loading screen.
driving_scenes='Tutorial Scene|FinalScene|ImpossibleTracks'

# One run: prints "wall_seconds rss_kb menu_played menu_game menu_wall drive_played drive_game drive_wall".
measure() {
  rm -rf "$work/save"
  local start end
  start=$(date +%s%N)
  if ! /usr/bin/time -v -o "$work/time" "$game" --quiet --profile --save "$work/save" "$@" \
      >"$work/out" 2>"$work/profile"; then
    echo "session_speed.sh: stunt_game $* failed:" >&2
    cat "$work/out" "$work/profile" >&2
    return 1
  fi
  end=$(date +%s%N)
  local rss
  rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time")
  awk -F'"' -v wall="$(( (end - start) / 1000 ))" -v rss="$rss" -v driving="^($driving_scenes)\$" '
    /^profile: scene / && $2 != "(all scenes)" {
      n = split($3, f, " ")
      for (i = 1; i < n; ++i) v[f[i]] = f[i + 1]
      k = ($2 ~ driving) ? "drive" : "menu"
      played[k] += v["played"]; game[k] += v["game"]; frameWall[k] += v["wall"]
      loads[k] += v["loads"]; loadWall[k] += v["load_wall"]
    }
    END {
      printf "%.6f %d %.6f %.6f %.6f %.6f %.6f %.6f %d %.6f %d %.6f\n", wall / 1e6, rss,
             played["menu"], game["menu"], frameWall["menu"], played["drive"], game["drive"], frameWall["drive"],
             loads["menu"], loadWall["menu"], loads["drive"], loadWall["drive"]
    }' "$work/profile"
}

report() {
  local name="$1"
  shift
  local best="" line
  for _ in $(seq "$runs"); do
    line=$(measure "$@")
    if [ -z "$best" ] || awk -v a="$line" -v b="$best" 'BEGIN { split(a, x, " "); split(b, y, " "); exit !(x[1] < y[1]) }'; then
      best="$line"
    fi
  done
  awk -v name="$name" -v line="$best" 'BEGIN {
    split(line, x, " ")
    wall = x[1]; rss = x[2]
    mp = x[3]; mg = x[4]; mw = x[5]; dp = x[6]; dg = x[7]; dw = x[8]
    ml = x[9]; mlw = x[10]; dl = x[11]; dlw = x[12]
    printf "%s\n", name
    printf "  wall %.3f s   game %.1f s   played %.1f s   peak RSS %.1f MB\n", wall, mg + dg, mp + dp, rss / 1024
    if (mw > 0) printf "  menus and loading: %8.1f s played in %.4f s   %7.0f x real time   (%d scene loads: %.4f s)\n", mp, mw, mp / mw, ml, mlw
    if (dw > 0) printf "  gameplay scenes:   %8.1f s played in %.4f s   %7.0f x real time   (%d scene loads: %.4f s)\n", dp, dw, dp / dw, dl, dlw
    if (mw + dw > 0) printf "  all frames:        %8.1f s played in %.4f s   %7.0f x real time\n", mp + dp, mw + dw, (mp + dp) / (mw + dw)
  }'
}

report "built-in first session (--seed 7)" --seed 7
report "ten minutes in the main menu" --script "$here/sessions/menu_ten_minutes.scenario"
report "thirty minutes of play" --script "$here/sessions/thirty_minutes.scenario"
