#!/usr/bin/env bash
# Speed work must not change what the game does. Runs two stunt_game binaries
# on the same inputs, each on a fresh save, and compares what they print (the
# transcript on stdout, the JSON-lines events file, the exit status):
#
#   bench/same_transcripts.sh OLD_STUNT_GAME NEW_STUNT_GAME
#
# Inputs: every tests/scenarios/*.scenario, the built-in first session with
# seeds 1, 7, 42 and 99, and both bench/sessions/ scripts. Prints one line per
# input and exits 1 if any differ.
set -uo pipefail
old="${1:?usage: same_transcripts.sh OLD_STUNT_GAME NEW_STUNT_GAME}"
new="${2:?usage: same_transcripts.sh OLD_STUNT_GAME NEW_STUNT_GAME}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One run: stdout, events and exit status of one binary on one input, in DIR.
play() {
  local game="$1" dir="$2"
  shift 2
  mkdir -p "$dir"
  rm -rf "$dir/save"
  "$game" --save "$dir/save" --events "$dir/events" "$@" >"$dir/out" 2>/dev/null
  echo "$?" >"$dir/status"
}

differ=0
compare() {
  local name="$1"
  shift
  play "$old" "$work/old" "$@"
  play "$new" "$work/new" "$@"
  local what=""
  for f in out events status; do
    cmp -s "$work/old/$f" "$work/new/$f" || what="$what $f"
  done
  if [ -n "$what" ]; then
    echo "DIFFERENT $name:$what"
    differ=1
  else
    echo "same      $name ($(wc -l <"$work/new/out") lines, exit $(cat "$work/new/status"))"
  fi
}

for script in "$root"/tests/scenarios/*.scenario; do
  compare "$(basename "$script")" --script "$script"
done
for seed in 1 7 42 99; do
  compare "seed $seed" --seed "$seed"
done
for script in "$here"/sessions/*.scenario; do
  compare "$(basename "$script")" --script "$script"
done
exit "$differ"
