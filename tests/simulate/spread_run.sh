#!/usr/bin/env bash
# A comparison spread over several processes writes the same report, CSV,
# JSON lines and HTML, byte for byte, as the same comparison on one machine.
# usage: spread_run.sh <stunt_game> <work-dir> shards
#        spread_run.sh <stunt_game> <work-dir> mpi <mpirun>
set -euo pipefail
game="$1"
work="$2"
mode="$3"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work"
echo '{}' > "$work/a.json"
echo '{"Interstitial_time": 60, "PauseAd": false}' > "$work/b.json"
# Short sessions, two launches a player: 13 sessions are 7 players, so the
# three slices are uneven and the last player has one session.
python3 - "$here/../../config/player_model.json" "$work/player.json" <<'PY'
import json, sys
model = json.load(open(sys.argv[1]))
model["session_minutes"] = {"min": 2, "max": 3}
model["sessions_per_player"] = 2
json.dump(model, open(sys.argv[2], "w"))
PY
args=(--compare "$work/a.json" "$work/b.json" --sessions 13 --player "$work/player.json" --seed 9007199254740993 --quiet)

"$game" simulate "${args[@]}" --workers 2 --out "$work/local" > "$work/local.txt"
case "$mode" in
  shards)
    # Given out of order: the merge does not depend on it.
    for i in 2 0 1; do
      "$game" simulate "${args[@]}" --workers 1 --shard "$i/3" --out "$work/slice-$i" > /dev/null
    done
    "$game" simulate merge "$work/slice-1" "$work/slice-2" "$work/slice-0" --out "$work/spread" > "$work/spread.txt"
    # A slice short or given twice is refused.
    if "$game" simulate merge "$work/slice-0" "$work/slice-1" --out "$work/short" 2> "$work/short.err"; then
      echo "a merge with slice 2 missing succeeded"
      exit 1
    fi
    grep -q "slices 2 of 3 are missing" "$work/short.err" || { cat "$work/short.err"; exit 1; }
    if "$game" simulate merge "$work/slice-0" "$work/slice-0" "$work/slice-1" --out "$work/twice" 2> /dev/null; then
      echo "a merge with slice 0 twice succeeded"
      exit 1
    fi
    # A session repeated in a slice's records is refused, not counted twice.
    cp -r "$work/slice-0" "$work/slice-edited"
    head -1 "$work/slice-0/A-sessions.jsonl" >> "$work/slice-edited/A-sessions.jsonl"
    if "$game" simulate merge "$work/slice-edited" "$work/slice-1" "$work/slice-2" --out "$work/edited" \
        2> "$work/edited.err"; then
      echo "a merge with a session twice succeeded"
      exit 1
    fi
    grep -q "in the slices twice" "$work/edited.err" || { cat "$work/edited.err"; exit 1; }
    ;;
  mpi)
    mpirun="$4"
    root=()
    if [ "$(id -u)" -eq 0 ]; then root=(--allow-run-as-root); fi
    # The MPI library keeps some of its allocations until the process ends.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
      "$mpirun" "${root[@]}" --oversubscribe -n 3 "$game" simulate "${args[@]}" --workers 2 --out "$work/spread" \
      > "$work/spread.txt"
    # A key the game does not read is warned about once for the run, not once per rank.
    echo '{"Interstitial_Tme": 60}' > "$work/typo.json"
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
      "$mpirun" "${root[@]}" --oversubscribe -n 3 "$game" simulate --remote "$work/typo.json" --sessions 3 --quiet \
      --workers 1 --out "$work/typo" > /dev/null 2> "$work/typo.err"
    if [ "$(grep -c 'unknown key "Interstitial_Tme"' "$work/typo.err")" -ne 1 ]; then
      echo "want one warning for the run's unknown remote key, got:"
      cat "$work/typo.err"
      exit 1
    fi
    ;;
  *)
    echo "spread_run.sh: unknown mode '$mode'"
    exit 2
    ;;
esac

for file in report.txt report.html A-sessions.csv B-sessions.csv A-sessions.jsonl B-sessions.jsonl; do
  if ! cmp "$work/local/$file" "$work/spread/$file"; then
    diff "$work/local/$file" "$work/spread/$file" | head -10
    exit 1
  fi
done
grep -q "95% interval" "$work/spread/report.txt" || { echo "no intervals in the report"; exit 1; }
if ls -a "$work/local" "$work/spread" | grep -q scratch; then
  echo "a scratch folder was left behind"
  exit 1
fi
echo "$mode: the spread run's files are the local run's, byte for byte"
