#!/usr/bin/env bash
# The build's own switches: every flavour in CMakePresets.json configures (into
# a folder of this test), and -DBUILD_TESTING=OFF configures without GoogleTest
# and leaves the test programs out. The revision --version prints is the
# checkout's at configure time; a copy of the source without git (as a release
# archive unpacks, here inside the checkout's own build folder) has none.
# usage: build_options.sh <source-dir> <work-dir>
set -uo pipefail
src="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for preset in release test asan tsan fuzz bench; do
  if ! cmake -S "$src" --preset "$preset" -B "$work/$preset" >"$work/$preset.log" 2>&1; then
    fail "preset $preset does not configure"
    tail -20 "$work/$preset.log"
  fi
done

if cmake -S "$src" -B "$work/no-tests" -DBUILD_TESTING=OFF -DSTUNT_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    >"$work/no-tests.log" 2>&1; then
  targets="$(cmake --build "$work/no-tests" --target help 2>&1)"
  grep -q 'stunt_game' <<<"$targets" || fail "BUILD_TESTING=OFF: no stunt_game target"
  if grep -q 'stunt_tests' <<<"$targets"; then fail "BUILD_TESTING=OFF still builds stunt_tests"; fi
else
  fail "BUILD_TESTING=OFF does not configure without GoogleTest"
  tail -20 "$work/no-tests.log"
fi
# The revision --version prints, written at configure time into one generated file.
revision_of() { sed -n 's/.*Revision() { return "\([^"]*\)"; }.*/\1/p' "$1/generated/build_info.cpp"; }
if head="$(git -C "$src" rev-parse --short=12 HEAD 2>/dev/null)"; then
  [ "$(revision_of "$work/test")" = "$head" ] || fail "a checkout's build names revision '$(revision_of "$work/test")', not $head"
  mkdir -p "$work/archive"
  git -C "$src" archive HEAD | tar -x -C "$work/archive"
  if cmake -S "$work/archive" -B "$work/archive-build" -DBUILD_TESTING=OFF -DSTUNT_BENCH=OFF \
      >"$work/archive.log" 2>&1; then
    [ -z "$(revision_of "$work/archive-build")" ] ||
      fail "a copy without git names revision '$(revision_of "$work/archive-build")'"
  else
    fail "a copy of the source without git does not configure"
    tail -20 "$work/archive.log"
  fi
fi
[ "$failures" -eq 0 ]
