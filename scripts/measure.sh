#!/usr/bin/env bash
# Builds Release in build-perf and prints the performance figures, each with
# the command that produced it, in one run on this machine:
#   one calcLoad pass; one key press in the window (offscreen);
#   the print of one page to a PDF file;
#   start-up to the first shown window and peak memory of qv26wb beside a
#   bare Qt Widgets window, under Xvfb, as medians of RUNS runs (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
runs=${RUNS:-20}
build=build-perf
perf=$build/bench/perf

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target qv26wb engine_bench perf_window_keypress \
  perf_print_to_pdf perf_bare_window perf_map_watch >/dev/null

show() {
  echo "\$ $*"
  "$@" 2>/dev/null | grep -v '^$'
  echo
}

echo "== $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores"
echo
show "$build/bench/engine_bench" --benchmark_min_time=2
show env QT_QPA_PLATFORM=offscreen "$perf/perf_window_keypress" 3000
show env QT_QPA_PLATFORM=offscreen "$perf/perf_print_to_pdf" 20

# Start-up and memory: the time from starting the program to the mapping of
# its first window on a bare X server (no window manager), seen from
# outside by perf_map_watch, and VmHWM once the window has painted.
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb

# Prints "microseconds-to-map peak-kB" for one start of the program.
start_once() {
  local watch_out=$work/watch pid watch_pid t0 t1 hwm
  : >"$watch_out"
  "$perf/perf_map_watch" 10 >"$watch_out" &
  watch_pid=$!
  until grep -q ready "$watch_out"; do sleep 0.002; done
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  wait "$watch_pid"
  t1=$(tail -n 1 "$watch_out")
  sleep 0.3
  hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
  kill -TERM "$pid"
  wait "$pid" || true
  echo "$(((t1 - t0) / 1000)) $hwm"
}

median() { sort -n | awk '{v[NR] = $1} END {printf "%d\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

report_starts() {
  local name=$1 command=$2 startup memory
  startup=$(cut -d' ' -f1 "$work/$name" | median)
  memory=$(cut -d' ' -f2 "$work/$name" | median)
  echo "\$ $command (under Xvfb, $runs starts)"
  echo "$name: start-up to the first shown window median $((startup / 1000)).$(((startup % 1000) / 100)) ms, peak memory (VmHWM) median $memory kB"
  eval "${name}_startup=$startup ${name}_memory=$memory"
}

# The two programs take turns, so a change in the machine's speed during
# the run weighs on both alike; one start of each first fills the caches.
# qv26wb writes its stored figures beside itself when it closes; that file
# (two empty lines) stays in build-perf/app.
bare=$perf/perf_bare_window
program=$build/app/qv26wb
start_once "$bare" >/dev/null
start_once "$program" >/dev/null
: >"$work/bare"
: >"$work/qv26wb"
for _ in $(seq "$runs"); do
  start_once "$bare" >>"$work/bare"
  start_once "$program" >>"$work/qv26wb"
done
report_starts bare "$bare"
report_starts qv26wb "$program"
echo
awk -v s="$qv26wb_startup" -v bs="$bare_startup" -v m="$qv26wb_memory" -v bm="$bare_memory" \
  'BEGIN { printf "qv26wb / bare window: start-up %.2f, peak memory %.2f (target: at most 1.2)\n", s / bs, m / bm }'
