#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite: once in
# a normal build, once under AddressSanitizer + UndefinedBehaviorSanitizer; then
# the threaded tests under ThreadSanitizer and a bounded run of the fuzz targets.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
mkdir -p "$root/build"
jobs="$(nproc 2>/dev/null || echo 2)"
# Without a compiler cache at work, the test program's common headers are
# precompiled (with one, its objects are reused instead).
pch=(-DSTUNT_TEST_PCH=OFF)
if ! command -v ccache >/dev/null 2>&1 || [[ -n "${CCACHE_DISABLE:-}" ]]; then pch=(-DSTUNT_TEST_PCH=ON); fi

# The style is .clang-format's; a file that strays from it fails the run first.
echo "== format (clang-format, every C++ file the repository tracks)"
"$root/scripts/format.sh" --check

# The benchmarks compile here, the one optimised flavour (about 20 s of the
# build on two cores); they are run by hand, not in CI.
# Line tables (-g1) are all a failing test's trace needs; full debug info
# makes every file a third slower to compile.
echo "== build (RelWithDebInfo, with benchmarks)"
"$root/scripts/build.sh" "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTUNT_BENCH=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "${pch[@]}"
echo "== tests"
ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs"

# At -O1 the sanitized tests run in less time than the extra optimisation
# costs to compile (-O0 spends minutes in the kill and soak tests), and line
# tables (-g1) are all a sanitizer's report needs.
echo "== build (address + undefined sanitizers, -O1)"
"$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DSTUNT_SANITIZE=ON -DSTUNT_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" "${pch[@]}"
echo "== tests under sanitizers (the window test runs in the normal build: its time is the software renderer's)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs" -LE window

# Only the test program runs under it, so only it (and the libraries) is built.
echo "== build (thread sanitizer: the test program alone) and every test that drives an SDK sim under it"
STUNT_TARGETS=stunt_tests "$root/scripts/build.sh" "$root/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DSTUNT_TSAN=ON \
  -DSTUNT_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG=-g1 "${pch[@]}"
# The sims, the ad layer, the ads facade and placement rules, the analytics
# gateway, and the scene tests that run the start-up and ad chain on the sims.
tsan_suites='SimAd*:SimConsent*:SimHeld*:SimLate*:SimNetwork*:SimService*:ServiceSdkWorker*:RemoteConfigValue*:Firebase*:SolarEngine*:DefaultValueTable*:Debug*'
tsan_suites+=':Ad*:All*:App*:Banner*:Cmp*:Connection*:Interstitial*:Native*:Rewarded*:Reload*:ExclusionList*'
tsan_suites+=':*ReturnToApp*:*PlacementRule*:*SplashWait*:StartUp*:RewardChain*:ScreenEventLoggers*'
tsan_suites+=':MenuLoggers*:GameplayLoggers*:GameplayScene*:MenuGrant*:GameplayGrant*'
# The store's committer and checkpointer threads.
tsan_suites+=':PrefStoreTest*:FrameLog*:LogRestart*:SaveExit*:SaveFault*:Faults/*'
TSAN_OPTIONS=halt_on_error=1 "$root/build/tsan/tests/stunt_tests" --gtest_filter="$tsan_suites"
# The kill test forks children that run the store: alone, so that no other
# test's threads are alive at the fork (the sanitizer cannot follow that).
TSAN_OPTIONS=halt_on_error=1 "$root/build/tsan/tests/stunt_tests" --gtest_filter='PrefStoreKillTest*'

echo "== fuzz: every parser of outside text, ${STUNT_FUZZ_SECONDS:-20} s each, all at once (clang, address + undefined sanitizers)"
launcher=(); if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$root/build/fuzz" "${launcher[@]}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTUNT_FUZZ=ON \
  -DSTUNT_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" > "$root/build/fuzz.configure.log" 2>&1 || { cat "$root/build/fuzz.configure.log"; exit 1; }
cmake --build "$root/build/fuzz" --target stunt_fuzz -j "$jobs"
"$root/scripts/fuzz.sh" "$root/build/fuzz" "${STUNT_FUZZ_SECONDS:-20}"

echo "== smoke: the program's built-in first session, twice (it starts fresh each time)"
"$root/build/test/stunt_game" --quiet
"$root/build/test/stunt_game" --quiet
echo "all tests passed"
