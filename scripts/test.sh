#!/usr/bin/env bash
# Builds everything (Debug, assertions on) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# JOBS= sets how many compile and test jobs run at once (default: every core).
jobs=${JOBS:-$(nproc)}
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDRONVIK_BUILD_BENCH=OFF -DDRONVIK_WERROR=ON
cmake --build build/debug -j "$jobs"
ctest --test-dir build/debug -j "$jobs" --output-on-failure --no-tests=error
