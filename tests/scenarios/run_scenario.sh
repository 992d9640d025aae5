#!/usr/bin/env bash
# Runs one scenario script through the real program on a fresh save folder.
# usage: run_scenario.sh <stunt_game> <script> <save-dir> [extra flags...]
set -euo pipefail
game="$1"
script="$2"
save="$3"
shift 3
rm -rf "$save"
exec "$game" --script "$script" --save "$save" --quiet "$@"
