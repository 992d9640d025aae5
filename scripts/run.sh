#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it. Arguments go to stunt_game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
mkdir -p "$root/build"
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DSTUNT_BENCH=OFF > "$root/build/release.build.log" 2>&1 \
  || { tail -50 "$root/build/release.build.log"; exit 1; }
exec "$root/build/release/stunt_game" "$@"
