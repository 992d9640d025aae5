#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it. Arguments go to stunt_game.
# Only the program is built (no tests, no benchmarks); the build's output is
# kept in build/release.build.log and shown only when the build fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
mkdir -p "$root/build/release"
log="$root/build/release.build.log"
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
echo "run: building stunt_game (log: $log)"
{ cmake -S "$root" -B "$root/build/release" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DSTUNT_BENCH=OFF \
    -DBUILD_TESTING=OFF &&
  cmake --build "$root/build/release" --target stunt_game -j "${STUNT_JOBS:-$(nproc 2>/dev/null || echo 2)}"; } \
  >"$log" 2>&1 || { tail -50 "$log"; exit 1; }
exec "$root/build/release/stunt_game" "$@"
