#!/usr/bin/env bash
# Speed work must not change what the game does: this plays every transcript
# we keep an eye on through two builds of the program and compares them byte
# for byte.
#
#   bench/transcripts_match.sh OLD_STUNT_GAME NEW_STUNT_GAME [JOBS]
#
# Plays every tests/scenarios/*.scenario script, the built-in first session
# with seeds 1, 7, 42 and 99, and both bench/sessions/ scripts, each on a fresh
# save folder and the tree's config/game.json, with each program, JOBS runs at
# a time (default 4). Prints one line per run (with the exit status, so a
# script that fails the same way in both is not taken for a match unseen) and
# a diff of the first lines that differ; exits 1 when any transcript (standard
# output), the lines on standard error or the exit status differ.
set -euo pipefail

old="${1:?usage: transcripts_match.sh OLD_STUNT_GAME NEW_STUNT_GAME [JOBS]}"
new="${2:?usage: transcripts_match.sh OLD_STUNT_GAME NEW_STUNT_GAME [JOBS]}"
jobs="${3:-4}"
for game in "$old" "$new"; do
  if [ ! -x "$game" ]; then
    echo "transcripts_match.sh: '$game' is not a program" >&2
    exit 2
  fi
done
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One run per line: a name, then the program's arguments.
runs="$work/runs"
: > "$runs"
for script in "$root"/tests/scenarios/*.scenario "$here"/sessions/*.scenario; do
  printf '%s --script %s\n' "$(basename "$script" .scenario)" "$script" >> "$runs"
done
for seed in 1 7 42 99; do
  printf 'seed%s --seed %s\n' "$seed" "$seed" >> "$runs"
done

# play NAME SIDE GAME ARGS...: writes NAME.SIDE.out / .err; a failing exit is part of what is compared.
play() {
  local name="$1" side="$2" game="$3"
  shift 3
  local status=0
  "$game" --config "$root/config/game.json" --save "$work/save-$name-$side" "$@" > "$work/$name.$side.out" 2> "$work/$name.$side.err" || status=$?
  echo "exit $status" >> "$work/$name.$side.err"
  rm -rf "$work/save-$name-$side"
}
export -f play
export work root

while read -r name args; do
  printf '%s old %s %s\n' "$name" "$old" "$args"
  printf '%s new %s %s\n' "$name" "$new" "$args"
done < "$runs" | xargs -P "$jobs" -L 1 bash -c 'play "$@"' _

differ=0
while read -r name _; do
  if cmp -s "$work/$name.old.out" "$work/$name.new.out" && cmp -s "$work/$name.old.err" "$work/$name.new.err"; then
    printf 'same     %s (%s lines, %s)\n' "$name" "$(wc -l < "$work/$name.old.out")" "$(tail -1 "$work/$name.old.err")"
  else
    printf 'DIFFERS  %s\n' "$name"
    diff "$work/$name.old.out" "$work/$name.new.out" | head -10 || true
    diff "$work/$name.old.err" "$work/$name.new.err" | head -10 || true
    differ=1
  fi
done < "$runs"
exit "$differ"
