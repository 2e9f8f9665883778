#!/usr/bin/env bash
# Measures the game as players run it: the run scene in a 1280x720 window on a virtual X
# display (Mesa's software renderer, two rendering threads, pinned to two cores) played by the
# bot for 60 s -- median fps, time to the first drawn frame of the run, peak resident memory --,
# the start-up (the median over MEASURE_STARTS fresh first launches of the time to the first
# drawn frame, the loading screen, and to the first frame of the tutorial run after it), and
# the headless self-playing mode on one core (simulated frames per wall-clock second).
#
#   bash scripts/measure-app.sh [BUILD_DIR]      # default build/app-rel (a Release build)
#
# Needs Xvfb and GNU time (/usr/bin/time). Nothing is installed; the display is ours alone and
# is stopped by its process id at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/app-rel}
game="$build/src/dronvik"
seconds=${MEASURE_SECONDS:-60}
display=${MEASURE_DISPLAY:-:95}

if [[ ! -x "$game" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target dronvik -j "$(nproc)"
fi

work=$(mktemp -d)
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do
  [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break
  sleep 0.1
done

echo "== window: ${seconds} s of autoplay at 1280x720, LP_NUM_THREADS=2, cores 0,1"
DISPLAY=$display LP_NUM_THREADS=2 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} taskset -c 0,1 \
  /usr/bin/time -v "$game" --autoplay --seconds "$seconds" --seed 1 --fps-log --timings --data-dir "$work/window" \
  >"$work/window.out" 2>"$work/window.err" || { cat "$work/window.err"; exit 1; }
grep -E '^(fps|timings|autoplay summary):' "$work/window.out"
grep -E 'Maximum resident set size' "$work/window.err" | sed 's/^\s*/peak (time -v): /'
grep -E '^\[error\]' "$work/window.err" || true

echo "== menu: ${seconds} s in a window on the menu's home screen, LP_NUM_THREADS=2, cores 0,1"
DISPLAY=$display LP_NUM_THREADS=2 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} taskset -c 0,1 \
  "$game" --scene menu --seconds "$seconds" --fps-log --data-dir "$work/menu" 2>/dev/null | grep -E '^fps:' || true

echo "== peak memory: one run alone, and menu -> run -> menu -> run (the bot goes back by the menu)"
for mode in "--scene run --no-restart" "--scene menu"; do
  DISPLAY=$display LP_NUM_THREADS=2 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} taskset -c 0,1 \
    /usr/bin/time -v "$game" $mode --autoplay --seconds "$seconds" --seed 1 --timings --data-dir "$work/peak${mode// /}" \
    >"$work/peak.out" 2>"$work/peak.err" || true
  echo "$mode: $(grep -o 'runs played from the menu [0-9]*' "$work/peak.out"), $(grep -o 'menu to run [^(]*' "$work/peak.out")" \
    "$(grep -E 'Maximum resident set size' "$work/peak.err" | sed 's/^\s*//')"
done

starts=${MEASURE_STARTS:-7}
echo "== start-up: ${starts} first launches, 20 frames each, median seconds after main"
for i in $(seq "$starts"); do
  DISPLAY=$display LP_NUM_THREADS=2 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} taskset -c 0,1 \
    "$game" --frames 20 --timings --data-dir "$work/start$i" 2>/dev/null | grep -E '^timings:' || true
done | sed -E 's/.*window ([0-9.]+) s, first drawn frame \(([A-Za-z]+)\) ([0-9.]+) s.* a run ([0-9.]+) s.*/\1 \3 \4 \2/' \
  >"$work/starts"
median() { cut -d' ' -f"$1" "$work/starts" | sort -n | awk '{v[NR]=$1} END {print NR ? v[int((NR+1)/2)] : "none"}'; }
echo "first drawn frame ($(cut -d' ' -f4 "$work/starts" | head -1)) $(median 2) s, first frame of the run $(median 3) s," \
  "window alone $(median 1) s"

echo "== returning player: the loading screen to the menu, and the menu's play to a run (${starts} starts)"
# A data folder past the first launch: the bot plays the tutorial through, headless.
"$game" --headless --autoplay --seconds 90 --seed 1 --data-dir "$work/returning" >/dev/null 2>&1 || true
for i in $(seq "$starts"); do
  DISPLAY=$display LP_NUM_THREADS=2 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} taskset -c 0,1 \
    "$game" --autoplay --seconds 4 --timings --data-dir "$work/returning" 2>/dev/null | grep -oE 'the menu [0-9.]+ s after the loading screen(, menu to run [0-9.]+ s)?' || true
done

echo "== headless: 120 s of autoplay on core 0"
taskset -c 0 "$game" --headless --autoplay --seconds 120 --seed 1 --data-dir "$work/headless" \
  2>"$work/headless.err" | grep -E '^autoplay summary:'
grep -E '^\[error\]' "$work/headless.err" || true
