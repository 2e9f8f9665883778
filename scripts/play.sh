#!/usr/bin/env bash
# Builds the game (Release) and starts it; any arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRONVIK_BUILD_TESTS=OFF -DDRONVIK_BUILD_BENCH=OFF
# JOBS= sets how many compile jobs run at once (default: every core).
cmake --build build/release -j "${JOBS:-$(nproc)}" --target dronvik
exec build/release/src/dronvik "$@"
