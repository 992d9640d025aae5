#!/usr/bin/env bash
# Whole numbers on the command line are refused out of range or with a sign,
# never wrapped or cut: each case exits 2 naming the range, before anything runs.
# usage: bad_numbers.sh <stunt_game> <work-dir>
set -uo pipefail
game="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
failures=0
cases=(
  "--seed -1 --save $work/save"
  "--seed 99999999999999999999999 --save $work/save"
  "--seed 18446744073709551616 --save $work/save"
  "--seed 7x --save $work/save"
  "soak --sessions 4294967297 --save $work/soak"
  "soak --sessions 0 --save $work/soak"
  "soak --seed -1 --save $work/soak"
  "simulate --sessions 2 --remote $work/remote.json --out $work/sim --seed -1"
)
echo '{}' >"$work/remote.json"
for i in "${!cases[@]}"; do
  # shellcheck disable=SC2086
  "$game" ${cases[$i]} >"$work/$i.out" 2>"$work/$i.err"
  rc=$?
  if [ "$rc" -ne 2 ] || ! grep -q "needs a whole number from" "$work/$i.err"; then
    echo "FAIL '${cases[$i]}': exit $rc (want 2 and the range)"
    cat "$work/$i.out" "$work/$i.err"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
