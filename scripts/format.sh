#!/usr/bin/env bash
# Formats every C++ file the repository tracks with .clang-format's style.
# --check: changes nothing, lists each file that strays and exits 1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == "--check" ]]; then
  log="$(mktemp)"
  trap 'rm -f "$log"' EXIT
  if ! clang-format --dry-run --Werror "${files[@]}" 2>"$log"; then
    grep -o '^[^:]*\.\(cpp\|h\):' "$log" | sort -u | sed 's/:$//; s/^/not formatted: /' >&2
    echo "run scripts/format.sh to format them" >&2
    exit 1
  fi
  echo "format: ${#files[@]} files as .clang-format says"
else
  clang-format -i "${files[@]}"
fi
