#!/usr/bin/env bash
# `cmake --install` into a prefix, then the installed programs run from another
# folder and again after the whole prefix has moved: the built-in session to its
# end and a short simulate run that reads the installed player model.
# usage: installed_program.sh <build-dir> <work-dir>
set -uo pipefail
build="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/elsewhere"
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
for file in bin/stunt_game share/stunt_game/game.json share/stunt_game/player_model.json; do
  [ -f "$work/prefix/$file" ] || fail "the install has no $file"
done

echo '{}' >"$work/remote.json"
run_from_elsewhere() {
  local prefix="$1" label="$2"
  (cd "$work/elsewhere" && "$prefix/bin/stunt_game" --save "$work/save-$label" --quiet) >"$work/$label-game.out" 2>&1 \
    || { cat "$work/$label-game.out"; fail "$label: the built-in session"; }
  grep -q '^stunt_game: done,' "$work/$label-game.out" || { cat "$work/$label-game.out"; fail "$label: no end of session"; }
  (cd "$work/elsewhere" && "$prefix/bin/stunt_game" simulate --sessions 2 --remote "$work/remote.json" --out "$work/sim-$label") \
    >"$work/$label-sim.out" 2>&1 || { cat "$work/$label-sim.out"; fail "$label: simulate"; }
}
run_from_elsewhere "$work/prefix" installed
mv "$work/prefix" "$work/moved"
run_from_elsewhere "$work/moved" moved
exit 0
