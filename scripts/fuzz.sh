#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz) and runs each one for
# a bounded time, FUZZ_SECONDS (default 20), on a temporary copy of its seed
# corpus in fuzz/corpus/, so the committed corpus never changes. Fails when
# a target crashes or breaks one of its rules; the input that did it is
# kept in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
build=build-fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

# Memory-backed when there is some: the stored-file target writes and
# syncs a file for every input.
base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work=$(mktemp -d "$base/wb-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# name, longest input
targets=("entries 4096" "stored_file 8192")
failed=0
for target in "${targets[@]}"; do
  read -r name max_len <<<"$target"
  corpus=$work/corpus-$name
  artifacts=$work/artifacts-$name
  mkdir -p "$artifacts"
  cp -r "fuzz/corpus/$name" "$corpus"
  echo "== fuzz_$name: ${seconds}s on $(ls "$corpus" | wc -l) seeds"
  if "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="$max_len" \
      -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" >"$work/$name.log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$work/$name.log" || true
  else
    failed=1
    tail -n 40 "$work/$name.log"
    mkdir -p "$build/crashes"
    cp "$artifacts"/* "$build/crashes/" 2>/dev/null || true
    echo "fuzz_$name failed; the input is kept in $build/crashes/"
  fi
done
exit "$failed"
