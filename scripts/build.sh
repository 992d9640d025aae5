#!/usr/bin/env bash
# Configures and builds one flavour of the tree: build.sh <build-dir> [extra cmake args...]
# STUNT_TARGETS="a b" builds only those targets and what they need (a flavour
# that runs only some programs need not compile the others).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
shift
jobs="${STUNT_JOBS:-$(nproc 2>/dev/null || echo 2)}"
mkdir -p "$dir"
# A machine with ccache reuses objects across build folders and worktrees.
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$dir" "${launcher[@]}" "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
targets=()
for target in ${STUNT_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$dir" -j "$jobs" "${targets[@]}"
