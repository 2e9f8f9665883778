#!/usr/bin/env bash
# Everything CI checks, on a clean clone: the test command built with AddressSanitizer and
# UndefinedBehaviorSanitizer (so its Debug build, warnings as errors, every test under the
# sanitizers, the format check and the include fence), then short fuzz runs of the save reader
# and of the backend's request path from their seeds. JOBS= as for the test command;
# FUZZ_SECONDS= how long each fuzz run lasts (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${JOBS:-$(nproc)}

start=$SECONDS
SANITIZE=1 JOBS="$jobs" bash scripts/test.sh
echo "check: the tests under the sanitizers took $((SECONDS - start)) s"

# The fuzzers need clang (libFuzzer); they build only the codec and the save records, and the
# backend's request path.
fuzz_start=$SECONDS
cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DDRONVIK_FUZZ=ON \
  -DDRONVIK_BUILD_TESTS=OFF -DDRONVIK_BUILD_BENCH=OFF -DDRONVIK_PCH=ON
cmake --build build/fuzz -j "$jobs" --target fuzz_nrbf fuzz_backend
# New inputs go to a folder in the build tree; the committed seeds stay as they are.
mkdir -p build/fuzz/corpus-smoke build/fuzz/backend-corpus-smoke
build/fuzz/fuzz/fuzz_nrbf -max_total_time="${FUZZ_SECONDS:-20}" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
  build/fuzz/corpus-smoke fuzz/corpus
build/fuzz/fuzz/fuzz_backend -max_total_time="${FUZZ_SECONDS:-20}" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
  build/fuzz/backend-corpus-smoke fuzz/backend-corpus
echo "check: the fuzz smoke test took $((SECONDS - fuzz_start)) s"
echo "check: all passed in $((SECONDS - start)) s"
