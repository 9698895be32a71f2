#!/usr/bin/env bash
# Runs one Windows test program under Wine for CTest: the Windows build's
# CMAKE_CROSSCOMPILING_EMULATOR (scripts/build-windows.sh sets it). Qt Test's
# output into a pipe is lost under Wine, so the log is written to a file and
# shown from there; the exit code is the test's.
set -uo pipefail
program=$1
shift
log=$(mktemp --suffix=.txt)
trap 'rm -f "$log"' EXIT
# Z: is Wine's drive for the Unix root.
"${WB_WINE:-wine}" "$program" -o "Z:${log//\//\\},txt" "$@"
status=$?
cat "$log"
exit $status
