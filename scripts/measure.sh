#!/usr/bin/env bash
# Builds Release in build-perf and prints the performance figures, each with
# the command that produced it and its target, in one run on this machine:
#   one calcLoad pass;
#   one key press in the window beside the floor program (the same visible
#   work as cheaply as Qt allows), in alternating rounds, at 100 % and 200 %
#   scaling, offscreen and on an X server (Xvfb), and the whole-window
#   repaint;
#   the print of one page to a PDF file;
#   start-up to the first shown window, the first painted frame after
#   show() and peak memory of qv26wb beside a bare Qt Widgets window, under
#   Xvfb, as medians of RUNS runs (default 20), and the instructions each
#   runs from its start to its event loop (callgrind), which the machine's
#   speed does not change.
# ROUNDS (default 6) rounds of PRESSES (default 500) key presses each.
# Every helper program runs with a time limit; the script fails when one
# does not finish in time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh valgrind
runs=${RUNS:-20}
rounds=${ROUNDS:-6}
presses=${PRESSES:-500}
build=build-perf
perf=$build/bench/perf

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target qv26wb engine_bench perf_window_keypress \
  perf_floor_window perf_print_to_pdf perf_save_pdf perf_bare_window perf_first_paint perf_map_watch >/dev/null

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Runs a helper program, killed when it takes longer than the limit.
limited() {
  local seconds=$1; shift
  timeout --kill-after=5 "$seconds" "$@"
}

# Waits for a background helper, at most the given seconds; kills it then.
wait_limited() {
  local pid=$1 seconds=$2 waited=0
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$waited" -ge $((seconds * 100)) ]; then
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      echo "measure.sh: process $pid did not finish within $seconds s" >&2
      return 1
    fi
    sleep 0.01
    waited=$((waited + 1))
  done
  wait "$pid"
}

show() {
  echo "\$ $*"
  limited 600 "$@" 2>/dev/null | grep -v '^$'
  echo
}

# The value below which the given share of the numbers on stdin lie
# (nearest rank, as bench/timing_stats.h).
percentile() {
  sort -g | awk -v share="$1" '{v[NR] = $1} END {r = int(share * (NR - 1) + 0.5) + 1; if (r > NR) r = NR; print v[r]}'
}

echo "== $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores"
echo
show "$build/bench/engine_bench" --benchmark_min_time=2

# An X server of our own for everything that needs one, large enough for
# the window at 200 %; no window manager.
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "measure.sh: Xvfb did not start" >&2; exit 1; }
display=":$(cat "$work/display")"

# Key presses: the floor program and the window take turns, round by round,
# so a change in the machine's speed during the run weighs on both alike.
# Prints the two programs' medians and 99th percentiles and their ratios.
# key_press_rounds KEY LABEL ENVIRONMENT...: the whole-window repaint
# medians are left in KEY_whole and KEY_floor_whole.
key_press_rounds() {
  local key=$1 name=$2; shift 2
  local floor=$work/floor.$key window=$work/window.$key
  : >"$floor"
  : >"$window"
  for _ in $(seq "$rounds"); do
    limited 300 env "$@" "$perf/perf_floor_window" "$presses" "$work/samples" >/dev/null 2>&1
    cat "$work/samples" >>"$floor"
    limited 300 env "$@" "$perf/perf_window_keypress" "$presses" "$work/samples" >/dev/null 2>&1
    cat "$work/samples" >>"$window"
  done
  local fm fp wm wp
  fm=$(cut -d' ' -f1 "$floor" | percentile 0.5)
  fp=$(cut -d' ' -f1 "$floor" | percentile 0.99)
  wm=$(cut -d' ' -f1 "$window" | percentile 0.5)
  wp=$(cut -d' ' -f1 "$window" | percentile 0.99)
  echo "\$ env $* $perf/perf_floor_window $presses, then $perf/perf_window_keypress $presses, $rounds rounds in turn"
  awk -v n="$name" -v fm="$fm" -v fp="$fp" -v wm="$wm" -v wp="$wp" 'BEGIN {
    printf "key press, %s: floor median %.0f us, p99 %.0f us; qv26wb median %.0f us, p99 %.0f us\n", n, fm, fp, wm, wp
    printf "key press, %s: qv26wb / floor median %.2f, p99 %.2f (target: at most 2.0)\n", n, wm / fm, wp / fp }'
  eval "${key}_whole=$(cut -d' ' -f2 "$window" | percentile 0.5)"
  eval "${key}_floor_whole=$(cut -d' ' -f2 "$floor" | percentile 0.5)"
  echo
}

key_press_rounds offscreen100 "100 %, offscreen" QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1
key_press_rounds offscreen200 "200 %, offscreen" QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2
key_press_rounds xvfb100 "100 %, Xvfb" QT_QPA_PLATFORM=xcb DISPLAY="$display" QT_SCALE_FACTOR=1
key_press_rounds xvfb200 "200 %, Xvfb" QT_QPA_PLATFORM=xcb DISPLAY="$display" QT_SCALE_FACTOR=2
echo "whole-window repaint (the chart and every control over it), from the same rounds:"
awk -v a="$offscreen100_whole" -v b="$offscreen200_whole" -v c="$xvfb100_whole" \
  -v d="$xvfb200_whole" -v f="$offscreen100_floor_whole" 'BEGIN {
  printf "qv26wb median %.2f ms at 100 %%, offscreen (target: at most 1.5 ms; floor %.2f ms)\n", a / 1000, f / 1000
  printf "qv26wb median %.2f ms at 200 %%, offscreen; %.2f ms at 100 %% and %.2f ms at 200 %% on Xvfb\n", b / 1000, c / 1000, d / 1000 }'
echo

show env QT_QPA_PLATFORM=offscreen "$perf/perf_print_to_pdf" 20
show env QT_QPA_PLATFORM=offscreen "$perf/perf_save_pdf"

# Start-up and memory: the time from starting the program to the mapping of
# its first window on the bare X server, seen from outside by
# perf_map_watch, and VmHWM once the window has painted.
export DISPLAY=$display
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR

# watch_for_map SECONDS FILE: starts perf_map_watch, which writes to FILE
# when a window is mapped within SECONDS, and returns once it listens; its
# process id is left in watch_pid.
watch_for_map() {
  local waited=0
  : >"$2"
  "$perf/perf_map_watch" "$1" >"$2" &
  watch_pid=$!
  until grep -q ready "$2"; do
    waited=$((waited + 1))
    if [ "$waited" -ge 2500 ] || ! kill -0 "$watch_pid" 2>/dev/null; then
      echo "measure.sh: perf_map_watch did not get ready" >&2
      return 1
    fi
    sleep 0.002
  done
}

# Prints "microseconds-to-map peak-kB" for one start of the program.
start_once() {
  local watch_out=$work/watch pid t0 t1 hwm
  watch_for_map 10 "$watch_out"
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  wait_limited "$watch_pid" 15
  t1=$(tail -n 1 "$watch_out")
  sleep 0.3
  hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
  kill -TERM "$pid"
  wait_limited "$pid" 10 || true
  echo "$(((t1 - t0) / 1000)) $hwm"
}

median() { percentile 0.5; }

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
: >"$work/paint.bare"
: >"$work/paint.qv26wb"
for _ in $(seq "$runs"); do
  start_once "$bare" >>"$work/bare"
  start_once "$program" >>"$work/qv26wb"
  limited 30 "$perf/perf_first_paint" bare 2>/dev/null >>"$work/paint.bare"
  limited 30 "$perf/perf_first_paint" window 2>/dev/null >>"$work/paint.qv26wb"
done
report_starts bare "$bare"
report_starts qv26wb "$program"
echo "\$ $perf/perf_first_paint bare, then window (under Xvfb, $runs runs in turn)"
paint_bare=$(median <"$work/paint.bare")
paint_qv26wb=$(median <"$work/paint.qv26wb")
awk -v q="$paint_qv26wb" -v b="$paint_bare" -v ql="$(percentile 0 <"$work/paint.qv26wb")" \
  -v qh="$(percentile 1 <"$work/paint.qv26wb")" -v bl="$(percentile 0 <"$work/paint.bare")" \
  -v bh="$(percentile 1 <"$work/paint.bare")" 'BEGIN {
  printf "first painted frame after show(): qv26wb median %.1f ms (%.1f to %.1f), bare window %.1f ms (%.1f to %.1f), ratio %.2f\n", q / 1000, ql / 1000, qh / 1000, b / 1000, bl / 1000, bh / 1000, q / b }'
echo
# Instructions from the start of the process (dynamic loading included) to
# the entry of the event loop, the window shown: the work of start-up
# without the waits and the noise of a shared machine.
# Prints the count for the program given.
instructions_to_event_loop() {
  local out=$work/callgrind pid
  rm -f "$out" "$out".*
  watch_for_map 120 "$work/watch.callgrind"
  valgrind --tool=callgrind --dump-before='QCoreApplication::exec*' \
    --callgrind-out-file="$out" "$@" >/dev/null 2>&1 &
  pid=$!
  wait_limited "$watch_pid" 130
  # The window is mapped inside show(), just before the event loop; the
  # dump follows on the way in.
  for _ in $(seq 500); do [ -s "$out.1" ] && break; sleep 0.01; done
  kill -TERM "$pid"
  wait_limited "$pid" 60 || true
  awk '/^totals:/ {print $2}' "$out.1"
}
bare_instructions=$(instructions_to_event_loop "$bare")
qv26wb_instructions=$(instructions_to_event_loop "$program")
echo "\$ valgrind --tool=callgrind --dump-before='QCoreApplication::exec*' $bare, then $program (under Xvfb)"
awk -v q="$qv26wb_instructions" -v b="$bare_instructions" 'BEGIN {
  printf "instructions from the start to the event loop: qv26wb %.1f M, bare window %.1f M, ratio %.2f\n", q / 1e6, b / 1e6, q / b }'
echo

awk -v s="$qv26wb_startup" -v bs="$bare_startup" -v m="$qv26wb_memory" -v bm="$bare_memory" 'BEGIN {
  printf "qv26wb / bare window: start-up %.3f (target: at most 1.1), peak memory %.3f (target: at most 1.15)\n", s / bs, m / bm }'
