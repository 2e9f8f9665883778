#!/usr/bin/env bash
# Builds everything (Debug, assertions on, warnings as errors) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# JOBS= sets how many compile and test jobs run at once (default: every core).
jobs=${JOBS:-$(nproc)}
# SANITIZE=1 builds in build/asan with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test under them (what CI does, through scripts/check.sh).
dir=build/debug
options=(-DCMAKE_BUILD_TYPE=Debug -DDRONVIK_BUILD_BENCH=OFF -DDRONVIK_WERROR=ON)
if [ "${SANITIZE:-0}" = 1 ]; then
  dir=build/asan
  options+=(-DDRONVIK_SANITIZE=ON -DDRONVIK_PCH=ON)
fi
cmake -S . -B "$dir" -G Ninja "${options[@]}"
cmake --build "$dir" -j "$jobs"

# The backend's store tests run on PostgreSQL too, in a throwaway cluster of their own that goes
# away with this script however it ends.
pg_dir=$(mktemp -d "${TMPDIR:-/tmp}/dronvik-pg.XXXXXX")
trap 'bash scripts/pg-cluster.sh stop "$pg_dir"' EXIT
if pg_url=$(bash scripts/pg-cluster.sh start "$pg_dir" 2>"$pg_dir.why"); then
  export DRONVIK_TEST_PG_URL="$pg_url"
else
  echo "PostgreSQL tests skipped: $(cat "$pg_dir.why")"
fi
rm -f "$pg_dir.why"

ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error
