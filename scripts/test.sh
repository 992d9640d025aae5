#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite: once in
# a normal build, once under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
mkdir -p "$root/build"
jobs="$(nproc 2>/dev/null || echo 2)"

echo "== build (RelWithDebInfo, with benchmarks)"
"$root/scripts/build.sh" "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTUNT_BENCH=ON
echo "== tests"
ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs"

echo "== build (address + undefined sanitizers)"
"$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DSTUNT_SANITIZE=ON -DSTUNT_BENCH=OFF
echo "== tests under sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"

echo "== build (thread sanitizer) and the threaded analytics tests under it"
"$root/scripts/build.sh" "$root/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DSTUNT_TSAN=ON -DSTUNT_BENCH=OFF
TSAN_OPTIONS=halt_on_error=1 "$root/build/tsan/tests/stunt_tests" --gtest_filter='FirebaseConcurrency*:ServiceSdkWorker*:SimAdNetworkSdk*:AdMobInitialization*:CmpSplash*'

echo "== smoke: the program's built-in first session, twice (it starts fresh each time)"
"$root/build/test/stunt_game" --quiet
"$root/build/test/stunt_game" --quiet
echo "all tests passed"
