#!/usr/bin/env bash
# Paths the program cannot use are refused before the run, and a write that
# fails during the run ends it non-zero: each case the exit code and the words
# it must put on stderr.
# usage: bad_paths.sh <stunt_game> <work-dir>
set -uo pipefail
game="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/a-folder"
failures=0

# name | want exit | stderr contains | flags
cases=(
  "events-in-missing-folder|2|cannot write events to|--events $work/missing/d/e.jsonl"
  "events-on-a-folder|2|cannot write events to|--events $work/a-folder"
  "events-on-a-full-disk|1|is incomplete|--events /dev/full"
  "script-is-a-folder|2|is a folder|--script $work/a-folder"
  "script-missing|2|cannot open|--script $work/no-such.scenario"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name want words flags <<<"$entry"
  # shellcheck disable=SC2086
  "$game" --save "$work/save-$name" --quiet $flags >"$work/$name.out" 2>"$work/$name.err"
  rc=$?
  if [ "$rc" -ne "$want" ] || ! grep -q "$words" "$work/$name.err"; then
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
[ "$failures" -eq 0 ]
