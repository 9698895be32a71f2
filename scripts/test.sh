#!/usr/bin/env bash
# Installs what is missing and makes three build trees: plain (build-test)
# and with AddressSanitizer + UndefinedBehaviorSanitizer (build-asan), each
# running every test, and between the two the libFuzzer targets
# (build-fuzz, scripts/fuzz.sh), each run for a bounded time.
# Fails when a build or a test fails, or when no test ran.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

# Widget tests run offscreen by themselves; the few that need a real X
# server get one from Xvfb when there is no display.
run_ctest() {
  local dir=$1; shift
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --no-tests=error --output-on-failure -j"$jobs" "$@")
  else
    (cd "$dir" && ctest --no-tests=error --output-on-failure -j"$jobs" "$@")
  fi
}

echo "== Plain build"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-test -j"$jobs"
run_ctest build-test

echo "== Fuzz targets (libFuzzer, bounded time)"
bash scripts/fuzz.sh

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DWB_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The engine's tests also check for leaks; Qt and fontconfig keep caches
# until exit, so the window's tests do not.
ASAN_OPTIONS=detect_leaks=1 run_ctest build-asan -L engine
ASAN_OPTIONS=detect_leaks=0 run_ctest build-asan -LE engine
