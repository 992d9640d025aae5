#!/usr/bin/env bash
# The command line of stunt_game (with soak, simulate and simulate merge) or of
# stunt_window, as a user types it: --help and --version on stdout with exit 0,
# every mistake one line on stderr in the shared wording with exit 2, before
# anything runs; --flag=value is the same as --flag value.
# usage: command_line.sh <stunt_game|stunt_window> <work-dir>
# The version printed is checked against $STUNT_VERSION when it is set.
set -uo pipefail
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"  # the cases run in the work folder
work="$2"
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
echo '{}' >"$work/remote.json"
R="$work/remote.json"

# exit code ;; stream ;; phrase it must hold ;; arguments
case "$(basename "$program")" in
stunt_game*)
  name=stunt_game
  cases=(
    "0 ;; out ;; Usage: stunt_game [FLAGS] [COMMAND] ;; --help"
    "0 ;; out ;; soak ;; -h"
    "0 ;; out ;; simulate ;; -h"
    "0 ;; out ;; --read-only-save ;; --help"
    "0 ;; out ;; Usage: stunt_game soak [FLAGS] ;; soak --help"
    "0 ;; out ;; --minutes M ;; soak -h"
    "0 ;; out ;; Usage: stunt_game simulate [FLAGS] [COMMAND] ;; simulate --help"
    "0 ;; out ;; --shard I/N ;; simulate --help"
    "0 ;; out ;; merge ;; simulate --help"
    "0 ;; out ;; Usage: stunt_game simulate merge [FLAGS] [DIR...] ;; simulate merge --help"
    "0 ;; out ;; stunt_game ;; soak --version"
    "0 ;; out ;; stunt_game ;; simulate merge --version"
    "2 ;; err ;; unknown flag '--sed' (did you mean '--seed'?) ;; --sed 3"
    "2 ;; err ;; unknown flag '--halp' (did you mean '--help'?) ;; --halp"
    "2 ;; err ;; unexpected argument 'sok' (did you mean 'soak'?) ;; sok"
    "2 ;; err ;; stunt_game soak: unexpected argument 'simulate' ;; soak simulate"
    "2 ;; err ;; stunt_game simulate: unexpected argument 'soak' ;; simulate --sessions 2 --remote $R soak"
    "2 ;; err ;; unexpected argument '--script' ;; -- --script x"
    "2 ;; err ;; --save needs a value ;; --save"
    "2 ;; err ;; --events needs a value ;; --events --quiet"
    "2 ;; err ;; --seed needs a value ;; --seed=--quiet"
    "2 ;; err ;; --network needs one of online|offline|flaky, not 'off' ;; --network off"
    "2 ;; err ;; --sdk-latency needs one of phone|zero, not 'none' ;; --sdk-latency=none"
    "2 ;; err ;; --quiet takes no value ;; --quiet=yes"
    "2 ;; err ;; --seed needs a whole number from 0 to 18446744073709551615, not '-1' ;; --seed -1"
    "2 ;; err ;; --seed needs a whole number from 0 to 18446744073709551615, not '1x' ;; --seed 3 --seed 1x"
    "2 ;; err ;; --seed is not a flag of 'stunt_game soak'; give the command's flags after it ;; --seed 3 soak"
    "2 ;; err ;; stunt_game soak: unknown flag '--network' ;; soak --network offline"
    "2 ;; err ;; --sessions needs a whole number from 1 to 2147483647, not '4294967297' ;; soak --sessions 4294967297"
    "2 ;; err ;; --minutes needs minutes from 0.01 to 1440, not 'inf' ;; soak --minutes inf"
    "2 ;; err ;; --minutes needs minutes from 0.01 to 1440, not '0' ;; soak --minutes=0"
    "2 ;; err ;; --sessions needs a whole number from 1 to 10000000, not '0' ;; simulate --sessions 0 --remote $R"
    "2 ;; err ;; --sessions needs a whole number from 1 to 10000000, not '+5' ;; simulate --sessions +5 --remote $R"
    "2 ;; err ;; --workers needs a whole number from 1 to 1024, not '2000' ;; simulate --sessions 2 --remote $R --workers 2000"
    "2 ;; err ;; --shard needs I/N with N from 1 to 100000 and I from 0 to N-1, not '3/3' ;; simulate --sessions 2 --remote $R --shard 3/3"
    "2 ;; err ;; --shard needs I/N with N from 1 to 100000 and I from 0 to N-1, not '1' ;; simulate --sessions 2 --remote $R --shard=1"
    "2 ;; err ;; --compare needs 2 values (A.json B.json) ;; simulate --sessions 2 --compare $R"
    "2 ;; err ;; --sessions is needed ;; simulate --remote $R"
    "2 ;; err ;; --remote FILE or --compare A.json B.json is needed ;; simulate --sessions 2"
    "2 ;; err ;; --remote and --compare do not go together ;; simulate --sessions 2 --remote $R --compare $R $R"
    "2 ;; err ;; --trace and --shard do not go together ;; simulate --sessions 2 --remote $R --trace --shard 0/2"
    "2 ;; err ;; the slices' folders are needed ;; simulate merge"
    "2 ;; err ;; stunt_game simulate merge: unknown flag '--sessions' ;; simulate merge --sessions 3 $work"
    "2 ;; err ;; see 'stunt_game simulate --help' for the flags ;; simulate --sessions 2 --remote $R --workers=x"
  )
  ;;
stunt_window*)
  name=stunt_window
  cases=(
    "0 ;; out ;; Usage: stunt_window [FLAGS] ;; --help"
    "0 ;; out ;; --hold-at SECONDS X Y HOLD_SECONDS ;; -h"
    "0 ;; out ;; --read-only-save ;; --help"
    "2 ;; err ;; unknown flag '--sizes' (did you mean '--size'?) ;; --sizes 640x480"
    "2 ;; err ;; --size needs WIDTHxHEIGHT from 64x64 to 8192x8192, not '10x10' ;; --size 10x10"
    "2 ;; err ;; --size needs WIDTHxHEIGHT from 64x64 to 8192x8192, not '640x480x2' ;; --size=640x480x2"
    "2 ;; err ;; --frames needs a whole number from 1 to 1000000000, not '0' ;; --frames 0"
    "2 ;; err ;; --exit-after needs seconds from 0 to 86400, not '-1' ;; --exit-after -1"
    "2 ;; err ;; --exit-at needs seconds of game time from 0 to 86400, not 'nan' ;; --exit-at nan"
    "2 ;; err ;; --screenshot-at needs 2 values (SECONDS FILE) ;; --screenshot-at 3"
    "2 ;; err ;; --click-at needs 3 values (SECONDS X Y) ;; --click-at 1 2"
    "2 ;; err ;; --click-at needs a pixel inside the 640x480 window, not '700 3' ;; --size 640x480 --click-at 1 700 3"
    "2 ;; err ;; --hold-at needs seconds of game time from 0 to 86400, not '-1' ;; --hold-at 1 2 3 -1"
    "2 ;; err ;; --seed needs a whole number from 0 to 18446744073709551615, not '-1' ;; --seed -1"
    "2 ;; err ;; --unpaced takes no value ;; --unpaced=1"
    "2 ;; err ;; --draw-log needs a value ;; --draw-log --quiet"
  )
  ;;
*)
  echo "command_line.sh: unknown program $program" >&2
  exit 1
  ;;
esac

for i in "${!cases[@]}"; do
  entry="${cases[$i]}"
  want="${entry%% ;; *}"
  rest="${entry#* ;; }"
  stream="${rest%% ;; *}"
  rest="${rest#* ;; }"
  phrase="${rest%% ;; *}"
  args="${rest#* ;; }"
  # No display and a save of the case's own: nothing a mistake lets through may open a window or touch a save.
  # shellcheck disable=SC2086
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/data-$i" "$program" $args \
    >"$work/$i.out" 2>"$work/$i.err")
  rc=$?
  if [ "$rc" -ne "$want" ] || ! grep -qF -- "$phrase" "$work/$i.$stream"; then
    fail "'$name $args': exit $rc (want $want and \"$phrase\" on std$stream)"
    cat "$work/$i.out" "$work/$i.err"
  fi
  # Usage mistakes are one line and where the help is, on stderr only.
  if [ "$want" -eq 2 ] && { [ -s "$work/$i.out" ] || [ "$(wc -l <"$work/$i.err")" -ne 2 ]; }; then
    fail "'$name $args': want two lines on stderr and nothing on stdout"
    cat "$work/$i.out" "$work/$i.err"
  fi
done
# A mistake never runs the game: no save folder made, no file named after a flag.
if compgen -G "$work/data-*" >/dev/null || compgen -G "$work/--*" >/dev/null; then
  fail "a refused command line left files: $(cd "$work" && ls -d -- data-* --* 2>/dev/null | tr '\n' ' ')"
fi

# Every flag the help names is described on its line.
"$program" --help >"$work/help.txt"
while read -r flag; do
  if ! grep -E -- "^  $flag( [A-Za-z|/.x_ ]+)? {2,}[a-z]" "$work/help.txt" >/dev/null &&
    ! grep -A1 -E -- "^  $flag( [A-Za-z|/.x_ ]+)?$" "$work/help.txt" | grep -qE '^ {20,}[a-z]'; then
    fail "--help: $flag has no description"
  fi
done < <(grep -oE -- '^  (-h,)?--[a-z-]+' "$work/help.txt" | sed 's/^ *//')

# --version: the project's version, and the revision when built from a checkout.
"$program" --version >"$work/version.txt"
rc=$?
if [ "$rc" -ne 0 ] || ! grep -qE "^$name [0-9]+\.[0-9]+\.[0-9]+( \(git [0-9a-f]{7,}\))?$" "$work/version.txt"; then
  fail "--version: exit $rc, '$(cat "$work/version.txt")'"
fi
if [ -n "${STUNT_VERSION:-}" ] && ! grep -qF "$name $STUNT_VERSION" "$work/version.txt"; then
  fail "--version: '$(cat "$work/version.txt")', want $STUNT_VERSION"
fi

# --flag=value means --flag value: the same run, the same transcript.
if [ "$name" = stunt_game ]; then
  "$program" --seed=7 --sdk-latency=zero --save="$work/eq" >"$work/eq.out" 2>&1
  rc1=$?
  rm -rf "$work/eq"
  "$program" --seed 7 --sdk-latency zero --save "$work/eq" >"$work/sp.out" 2>&1
  rc2=$?
  if [ "$rc1" -ne "$rc2" ] || ! grep -q 'transcript hash' "$work/eq.out" || ! diff -q "$work/eq.out" "$work/sp.out" >/dev/null; then
    fail "--seed=7 and --seed 7 differ (exit $rc1, $rc2)"
    diff "$work/eq.out" "$work/sp.out"
  fi
fi
[ "$failures" -eq 0 ]
