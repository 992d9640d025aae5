#!/usr/bin/env bash
# Files and paths the program cannot use are refused before the run (a remote
# values file that does not parse with its line and column), a typo'd remote key
# or player-model key is named with the nearest known one, and a write that fails during the run
# ends it non-zero: each case the exit code and the words it must put on stderr.
# usage: bad_paths.sh <stunt_game> <work-dir>
set -uo pipefail
game="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/a-folder"
failures=0
echo 'not json' >"$work/notjson.txt"
printf '{\n  "AllAds": true,\n  "Interstitial_Time": 5\n}\n' >"$work/typo.json"

# name | want exit | stderr contains | flags
cases=(
  "events-in-missing-folder|2|cannot write events to|--events $work/missing/d/e.jsonl"
  "events-on-a-folder|2|cannot write events to|--events $work/a-folder"
  "events-on-a-full-disk|1|is incomplete|--events /dev/full"
  "script-is-a-folder|2|is a folder|--script $work/a-folder"
  "script-missing|2|cannot open|--script $work/no-such.scenario"
  "remote-not-json|2|notjson.txt:1:2:|--remote $work/notjson.txt"
  "remote-is-a-folder|2|is a folder|--remote $work/a-folder"
  "remote-missing|2|cannot open|--remote $work/no-such.json"
  "config-not-json|2|notjson.txt:1:2:|--config $work/notjson.txt"
  "config-is-a-folder|2|a-folder: is a folder, not a file|--config $work/a-folder"
  "config-missing|2|no-such.json: cannot open the file|--config $work/no-such.json"
  "remote-key-typo|0|unknown key \"Interstitial_Time\", ignored (did you mean \"Interstitial_time\"?)|--remote $work/typo.json"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name want words flags <<<"$entry"
  # shellcheck disable=SC2086
  "$game" --save "$work/save-$name" --quiet $flags >"$work/$name.out" 2>"$work/$name.err"
  rc=$?
  if [ "$rc" -ne "$want" ] || ! grep -qF "$words" "$work/$name.err"; then
    echo "FAIL $name: exit $rc (want $want), stderr:"
    cat "$work/$name.err"
    failures=$((failures + 1))
  fi
done

# The simulator's output files: a folder where one of them goes is refused
# before any session is played.
echo '{}' >"$work/remote.json"
for name in report.html sessions.csv; do
  mkdir -p "$work/sim-$name/$name"
  "$game" simulate --sessions 2 --remote "$work/remote.json" --out "$work/sim-$name" >"$work/sim-$name.out" \
    2>"$work/sim-$name.err"
  rc=$?
  if [ "$rc" -ne 2 ] || ! grep -q "is a folder" "$work/sim-$name.err" || grep -q '^wrote' "$work/sim-$name.out"; then
    echo "FAIL simulate with $name a folder: exit $rc (want 2, refused before the run)"
    cat "$work/sim-$name.out" "$work/sim-$name.err"
    failures=$((failures + 1))
  fi
done
"$game" simulate --sessions 2 --remote "$work/notjson.txt" --out "$work/sim-notjson" >"$work/sim-notjson.out" \
  2>"$work/sim-notjson.err"
rc=$?
if [ "$rc" -ne 2 ] || ! grep -q "notjson.txt:1:2:" "$work/sim-notjson.err"; then
  echo "FAIL simulate with a remote file that is not JSON: exit $rc (want 2 with its line and column)"
  cat "$work/sim-notjson.err"
  failures=$((failures + 1))
fi

# The player model (--player) is checked as --remote is: before any session,
# with its line and column, and each key the model does not read named with
# the nearest one it reads there (nested objects too), once.
printf '{\n  "win_chanse": 0.5,\n  "take": {"doubleing": 1},\n  "ad_formats": {"banner": {"fillrate": 1}}\n}\n' \
  >"$work/player-typos.json"
# name | want exit | stderr contains | --player
player_cases=(
  "player-missing|2|no-such-player.json: cannot open the file|$work/no-such-player.json"
  "player-is-a-folder|2|a-folder: is a folder|$work/a-folder"
  "player-not-json|2|notjson.txt:1:2:|$work/notjson.txt"
  "player-root-typo|0|player-typos.json: unknown key \"win_chanse\", ignored (did you mean \"win_chance\"?)|$work/player-typos.json"
  "player-nested-typo|0|player-typos.json: /take: unknown key \"doubleing\", ignored (did you mean \"doubling\"?)|$work/player-typos.json"
  "player-format-typo|0|/ad_formats/banner: unknown key \"fillrate\", ignored (did you mean \"fill_rate\"?)|$work/player-typos.json"
)
for entry in "${player_cases[@]}"; do
  IFS='|' read -r name want words player <<<"$entry"
  "$game" simulate --sessions 1 --workers 1 --quiet --remote "$work/remote.json" --player "$player" \
    --out "$work/sim-$name" >"$work/$name.out" 2>"$work/$name.err"
  rc=$?
  if [ "$rc" -ne "$want" ] || ! grep -qF "$words" "$work/$name.err" ||
    { [ "$want" -ne 0 ] && grep -q '^wrote' "$work/$name.out"; }; then
    echo "FAIL $name: exit $rc (want $want), stderr:"
    cat "$work/$name.err"
    failures=$((failures + 1))
  fi
done
if [ "$(grep -c 'unknown key' "$work/player-root-typo.err")" -ne 3 ]; then
  echo "FAIL: want one warning per unknown player-model key (3), got:"
  cat "$work/player-root-typo.err"
  failures=$((failures + 1))
fi

# Without its data files beside it (a program copied out of its install), the
# game still starts: the missing configuration is reported once, by the first
# scene that reads it, in the transcript as on stderr.
mkdir -p "$work/lone"
cp "$game" "$work/lone/stunt_game"
"$work/lone/stunt_game" --seed 7 --save "$work/save-lone" >"$work/lone.out" 2>"$work/lone.err"
words="[    0.02] error: Game configuration: cannot open '$work/lone/config/game.json'"
if [ "$(grep -cF "$words" "$work/lone.err")" -ne 1 ] || ! grep -qF "$words" "$work/lone.out"; then
  echo "FAIL: a program without its configuration reports it once from the first scene; got:"
  cat "$work/lone.err"
  failures=$((failures + 1))
fi
rm -f "$work/lone/stunt_game"
[ "$failures" -eq 0 ]
