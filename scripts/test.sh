#!/usr/bin/env bash
# Installs what is missing and makes three build trees, each a preset of
# CMakePresets.json: plain (build-test) and with AddressSanitizer +
# UndefinedBehaviorSanitizer (sanitize, build-asan), each running every
# test, and between the two the libFuzzer targets (fuzz, build-fuzz,
# scripts/fuzz.sh), each run for a bounded time.
# Fails when a build or a test fails, or when no test ran.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

# Widget tests run offscreen by themselves; the few that need a real X
# server get one from Xvfb when there is no display.
# The test presets fail a run that executes no test.
run_ctest() {
  local preset=$1; shift
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset "$preset" -j"$jobs" "$@"
  else
    ctest --preset "$preset" -j"$jobs" "$@"
  fi
}

echo "== Plain build"
cmake --preset plain >/dev/null
cmake --build --preset plain -j"$jobs"
run_ctest plain

echo "== Fuzz targets (libFuzzer, bounded time)"
bash scripts/fuzz.sh

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The engine's tests also check for leaks; Qt and fontconfig keep caches
# until exit, so the window's tests do not.
ASAN_OPTIONS=detect_leaks=1 run_ctest sanitize -L engine
ASAN_OPTIONS=detect_leaks=0 run_ctest sanitize -LE engine
