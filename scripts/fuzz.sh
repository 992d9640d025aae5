#!/usr/bin/env bash
# Runs every fuzz target of a STUNT_FUZZ build for SECONDS each, all at once,
# starting from the seeds in fuzz/corpus/<target>/ plus what earlier runs in
# this build folder found. Fails when a target crashes, hangs or breaks a
# property; the input that did it is kept under BUILD_DIR/fuzz-runs/<target>/.
#   scripts/fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if (($# != 2)); then
  echo "usage: scripts/fuzz.sh BUILD_DIR SECONDS" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"
seconds="$2"

targets=(exclusion_list remote_values pref_store scenario_script game_config session_record)
# Inputs may grow to a little past the largest seed of their kind.
declare -A max_len=([exclusion_list]=1024 [remote_values]=2048 [pref_store]=20480 [scenario_script]=4096
                    [game_config]=8192 [session_record]=8192)

# The targets write save files and configurations to a scratch folder for
# every input: in memory when possible, and gone afterwards even if one crashed.
scratch_base="${TMPDIR:-/tmp}"
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then scratch_base=/dev/shm; fi
scratch="$(mktemp -d "$scratch_base/stunt-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

pids=()
for target in "${targets[@]}"; do
  program="$build/fuzz/fuzz_$target"
  if [[ ! -x "$program" ]]; then
    echo "fuzz: $program is missing; build $build with -DSTUNT_FUZZ=ON first" >&2
    exit 2
  fi
  run="$build/fuzz-runs/$target"
  rm -rf "$run/crash"
  mkdir -p "$run/corpus" "$run/crash"
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$target]}" \
    -dict="$root/fuzz/dict/$target.dict" -print_final_stats=1 -artifact_prefix="$run/crash/" \
    "$run/corpus" "$root/fuzz/corpus/$target" > "$run/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  run="$build/fuzz-runs/$target"
  status=0
  wait "${pids[$i]}" || status=$?
  stat() { sed -n "s/^stat::$1: *//p" "$run/log" | tail -n 1; }
  printf 'fuzz %-16s %10s runs %8s/s  corpus %s\n' "$target" "$(stat number_of_executed_units)" \
    "$(stat average_exec_per_sec)" "$(find "$run/corpus" -type f | wc -l)"
  if ((status != 0)); then
    failed=1
    echo "fuzz: $target failed (exit $status); its log ends:" >&2
    tail -n 60 "$run/log" >&2
    echo "fuzz: the input is in $run/crash/; run it again with: $build/fuzz/fuzz_$target $run/crash/<file>" >&2
  fi
done
exit "$failed"
