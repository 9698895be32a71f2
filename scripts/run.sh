#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DWB_WITH_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target qv26wb
exec build/app/qv26wb
