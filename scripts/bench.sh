#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs each of them, reporting medians over repetitions.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRONVIK_BUILD_TESTS=OFF -DDRONVIK_BUILD_BENCH=ON
cmake --build build/bench -j "$(nproc)"
for b in build/bench/bench/bench_*; do
  echo "== $b"
  "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
