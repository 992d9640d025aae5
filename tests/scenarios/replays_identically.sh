#!/usr/bin/env bash
# The same seed, config and script give the same transcript, byte for byte.
# usage: replays_identically.sh <stunt_game> <work-dir>
set -euo pipefail
game="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
for run in a b; do
  "$game" --seed 7 --save "$work/save-$run" > "$work/transcript-$run.txt"
done
if ! cmp -s "$work/transcript-a.txt" "$work/transcript-b.txt"; then
  diff "$work/transcript-a.txt" "$work/transcript-b.txt" | head -20
  echo "the two runs differ"
  exit 1
fi
lines=$(wc -l < "$work/transcript-a.txt")
if [ "$lines" -lt 20 ]; then
  echo "the transcript is too short to mean anything ($lines lines)"
  exit 1
fi
echo "identical transcripts, $lines lines"
