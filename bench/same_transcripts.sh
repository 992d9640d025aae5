#!/usr/bin/env bash
# Whether a change kept every transcript byte for byte: plays the same sessions
# through two builds of the program and compares what they print and the
# events they write.
#
#   bench/same_transcripts.sh OLD_STUNT_GAME NEW_STUNT_GAME
#
# The sessions: every script under tests/scenarios/, the built-in first session
# with seeds 1, 7, 42 and 99, and the two bench sessions (ten minutes in the
# main menu, thirty minutes of play). Each runs on a fresh save of its own; a
# script that ends with a failed line is compared all the same (its exit code
# too). Prints one line per session that differs and a count; exits 1 if any
# differs, 2 on a bad command line. Speed work keeps every transcript the same,
# so run this before and after each step. Builds nothing.
set -euo pipefail

old="${1:?usage: same_transcripts.sh OLD_STUNT_GAME NEW_STUNT_GAME}"
new="${2:?usage: same_transcripts.sh OLD_STUNT_GAME NEW_STUNT_GAME}"
for game in "$old" "$new"; do
  if [ ! -x "$game" ]; then
    echo "same_transcripts.sh: '$game' is not a program" >&2
    exit 2
  fi
done
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# play NAME GAME SIDE FLAGS...: writes NAME.SIDE.{out,events,code} in the work folder.
play() {
  local name="$1" game="$2" side="$3"
  shift 3
  local save="$work/save-$side"
  rm -rf "$save"
  local code=0
  "$game" --save "$save" --events "$work/$name.$side.events" "$@" >"$work/$name.$side.out" 2>"$work/$name.$side.err" ||
    code=$?
  echo "$code" >"$work/$name.$side.code"
}

cases=()
for script in "$here"/../tests/scenarios/*.scenario; do
  cases+=("scenario-$(basename "$script" .scenario)|--script|$script")
done
for seed in 1 7 42 99; do
  cases+=("built-in-seed-$seed|--seed|$seed")
done
cases+=("menu-ten-minutes|--script|$here/sessions/menu_ten_minutes.scenario")
cases+=("thirty-minutes|--script|$here/sessions/thirty_minutes.scenario")

differ=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name flag value <<<"$entry"
  play "$name" "$old" old "$flag" "$value"
  play "$name" "$new" new "$flag" "$value"
  for part in out events code; do
    if ! cmp -s "$work/$name.old.$part" "$work/$name.new.$part"; then
      echo "differs: $name ($part)"
      diff "$work/$name.old.$part" "$work/$name.new.$part" | head -6 | sed 's/^/    /'
      differ=$((differ + 1))
      break
    fi
  done
done
echo "same_transcripts.sh: ${#cases[@]} sessions, $differ differ"
[ "$differ" -eq 0 ]
