#!/usr/bin/env bash
# Configures and builds one flavour of the tree: build.sh <build-dir> [extra cmake args...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
shift
jobs="${STUNT_JOBS:-$(nproc 2>/dev/null || echo 2)}"
mkdir -p "$dir"
cmake -S "$root" -B "$dir" "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j "$jobs"
