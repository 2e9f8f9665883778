#!/usr/bin/env bash
# Builds the game (Release) and starts it; any arguments go to the game (try --help).
# The game starts in the caller's folder, so relative paths given to it (--screenshot shot.png,
# --data-dir saves) mean what they say there, wherever this script is called from.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DDRONVIK_BUILD_TESTS=OFF -DDRONVIK_BUILD_BENCH=OFF
# JOBS= sets how many compile jobs run at once (default: every core).
cmake --build "$root/build/release" -j "${JOBS:-$(nproc)}" --target dronvik
exec "$root/build/release/src/dronvik" "$@"
