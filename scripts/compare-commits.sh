#!/usr/bin/env bash
# What each change bought: builds the key-press benchmark of every commit
# given (Release, each in build-compare/<commit>) and times them beside the
# floor program in alternating rounds of one run, so a change in the
# machine's speed weighs on all alike. Every commit is timed with one and
# the same timing loop (bench/perf/key_press_rounds.h and window_keypress.cpp
# as they stand in the commit TIMING names, by default 803df04, whose loop
# builds against every commit since the floor program came), so only the
# window's own code differs between them.
# Usage: scripts/compare-commits.sh COMMIT...   (ROUNDS, PRESSES as measure.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: $0 COMMIT..." >&2; exit 2; }

bash scripts/install-deps.sh
rounds=${ROUNDS:-6}
presses=${PRESSES:-500}
root=build-compare
mkdir -p "$root"

cmake -S . -B "$root/floor" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/floor" -j"$(nproc)" --target perf_floor_window >/dev/null
floor=$root/floor/bench/perf/perf_floor_window

# The timing loop repaints the whole window, which every commit has.
timing=${TIMING:-803df04}
git show "$timing:bench/perf/window_keypress.cpp" |
  sed 's/window\.chart()/\&window/; /chart\/loading_chart.h/d' >"$root/window_keypress.cpp"
git show "$timing:bench/perf/key_press_rounds.h" >"$root/key_press_rounds.h"

commits=()
for ref in "$@"; do
  sha=$(git rev-parse --short=10 "$ref^{commit}")
  commits+=("$sha")
  source=$root/$sha/source
  if [ ! -d "$source" ]; then
    mkdir -p "$source"
    git archive "$sha" | tar -x -C "$source"
  fi
  cp "$root/key_press_rounds.h" "$source/bench/perf/key_press_rounds.h"
  cp "$root/window_keypress.cpp" "$source/bench/perf/window_keypress.cpp"
  cmake -S "$source" -B "$root/$sha/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/$sha/build" -j"$(nproc)" --target perf_window_keypress >/dev/null
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

percentile() {
  sort -g | awk -v share="$1" '{v[NR] = $1} END {r = int(share * (NR - 1) + 0.5) + 1; if (r > NR) r = NR; print v[r]}'
}

# One line per program: key-press median and p99, both against the floor.
# (The whole-window repaint is left to measure.sh: the old timing loop
# repaints the window, which the later chart's opaque face makes cheap.)
compare_at() {
  local scale=$1
  : >"$work/floor"
  for sha in "${commits[@]}"; do : >"$work/$sha"; done
  for _ in $(seq "$rounds"); do
    timeout 300 env QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR="$scale" "$floor" "$presses" \
      "$work/samples" >/dev/null 2>&1
    cat "$work/samples" >>"$work/floor"
    for sha in "${commits[@]}"; do
      timeout 300 env QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR="$scale" \
        "$root/$sha/build/bench/perf/perf_window_keypress" "$presses" "$work/samples" >/dev/null 2>&1
      cat "$work/samples" >>"$work/$sha"
    done
  done
  local fm fp
  fm=$(cut -d' ' -f1 "$work/floor" | percentile 0.5)
  fp=$(cut -d' ' -f1 "$work/floor" | percentile 0.99)
  echo "offscreen at ${scale}00 %, $rounds rounds of $presses key presses in turn; floor median $fm us, p99 $fp us"
  for sha in "${commits[@]}"; do
    local m p
    m=$(cut -d' ' -f1 "$work/$sha" | percentile 0.5)
    p=$(cut -d' ' -f1 "$work/$sha" | percentile 0.99)
    awk -v s="$sha" -v t="$(git log -1 --format=%s "$sha" | cut -c1-60)" -v m="$m" -v p="$p" \
      -v fm="$fm" -v fp="$fp" 'BEGIN {
      printf "%s  key press %4.0f us (%.2fx), p99 %4.0f us (%.2fx)  %s\n", s, m, m / fm, p, p / fp, t }'
  done
  echo
}

compare_at 1
compare_at 2
