#!/usr/bin/env bash
# The built-in first session plays to its end as a release build and as a
# development build (test ad units, no analytics sent), on several seeds. Its
# warnings (the tutorial's level number) reach stderr though --quiet keeps the
# transcript off stdout.
# usage: built_in_session.sh <stunt_game> <work-dir>
set -uo pipefail
game="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
status=0
for build in release dev; do
  flags=()
  if [ "$build" = dev ]; then flags=(--dev-build); fi
  for seed in 1 7 42; do
    out="$work/$build-$seed.txt"
    "$game" --save "$work/$build-$seed" --seed "$seed" --quiet "${flags[@]}" > "$out" 2>"$out.err"
    rc=$?
    if [ "$rc" -ne 0 ] || ! grep -q '^stunt_game: done,' "$out"; then
      echo "FAIL: $build build, seed $seed: exit $rc"
      cat "$out" "$out.err"
      status=1
    fi
    if ! grep -q '^stunt_game: \[ *[0-9.]*\] warning: GamePlayManager: selectedLevelNumber' "$out.err" ||
       grep -q '^\[' "$out"; then
      echo "FAIL: $build build, seed $seed: warnings not on stderr, or transcript lines on stdout under --quiet"
      cat "$out" "$out.err"
      status=1
    fi
  done
done
exit "$status"
