#!/usr/bin/env bash
# The game in a window beside a peer, measured the same way in one sitting: a virtual X display
# per size (no window manager), Mesa's software renderer with two rasteriser threads, the program
# pinned to two cores, rounds that alternate the game's run, its menu and the peer (Armagetron
# Advanced, `apt-get install armagetronad xdotool`, when it is installed). Each measurement:
#   fps          Mesa's HUD writes the frames of each second (GALLIUM_HUD_DUMP_DIR); the median
#                of the seconds after a warm-up
#   first frame  exec to the HUD's first line (its first period of 0.05 s), median of the starts
#   peak RSS     VmHWM at the end of the steady phase
#   contention   busy time of the pinned cores not the program's own, per second: above 0.05 the
#                figure shared its cores with another job and is marked
# and the ratios of each round, game / peer. Nothing is installed; displays are ours alone.
#
#   bash scripts/bench-window.sh [options]
#     --rounds N        rounds per size (3)            --seconds S   steady phase (60)
#     --sizes "WxH ..." ("1280x720 1920x1080")         --warm S      warm-up before it (5)
#     --cores LIST      taskset list (2,3)             --starts N    start-up runs each (3)
#     --build DIR       a Release build (build/release, built when missing)
set -uo pipefail
cd "$(dirname "$0")/.."
rounds=3 seconds=60 warm=5 starts=3 cores=2,3 build=build/release sizes="1280x720 1920x1080"
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2 ;; --seconds) seconds=$2 ;; --warm) warm=$2 ;; --starts) starts=$2 ;;
    --cores) cores=$2 ;; --build) build=$2 ;; --sizes) sizes=$2 ;;
    -h | --help) sed -n '2,20p' "$0"; exit 0 ;;
    *) echo "bench-window: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
  shift 2
done
game="$build/src/dronvik"
peer=/usr/games/armagetronad
for tool in Xvfb xdotool; do command -v "$tool" >/dev/null || { echo "bench-window: needs $tool" >&2; exit 1; }; done
if [ ! -x "$game" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target dronvik -j "${JOBS:-$(nproc)}" || exit 1
fi
[ -x "$peer" ] || { echo "bench-window: $peer is not installed; the game is measured alone"; peer=""; }

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe \
  vblank_mode=0 GALLIUM_HUD=fps GALLIUM_HUD_VISIBLE=false
HZ=$(getconf CLK_TCK)

now() { date +%s.%N; }
cpuset() { local x a b; for x in ${1//,/ }; do if [[ $x == *-* ]]; then seq -f "cpu%g" "${x%-*}" "${x#*-}"; else echo "cpu$x"; fi; done; }
pinned_busy() { awk -v L=" $(cpuset "$cores" | tr '\n' ' ') " 'index(L," "$1" ") {s+=$2+$3+$4+$7+$8+$9} END{print s+0}' /proc/stat; }
tree() { local c; echo "$1"; for c in $(ps -o pid= --ppid "$1" 2>/dev/null); do tree "$c"; done; }
ticks() { local s=0 p f; for p in "$@"; do f=$(cat "/proc/$p/stat" 2>/dev/null) || continue; f=${f##*) }; set -- $f; s=$((s + ${12} + ${13})); done; echo $s; }
median() { sort -g | awk '{a[NR]=$1} END{if(!NR){print "NA";exit} print (NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2}'; }
stop() { kill -TERM "$1" 2>/dev/null; for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done; kill -KILL "$1" 2>/dev/null; wait "$1" 2>/dev/null; }

# launch NAME PERIOD CMD...: starts CMD pinned, its HUD dumped to $work/NAME; sets PID and T0
launch() {
  local name=$1 period=$2; shift 2
  rm -rf "$work/$name"; mkdir -p "$work/$name"
  T0=$(now)
  GALLIUM_HUD_DUMP_DIR="$work/$name" GALLIUM_HUD_PERIOD=$period taskset -c "$cores" "$@" >"$work/$name.log" 2>&1 &
  PID=$!
}
# seconds from launch to the HUD's first line, or NA after 60 s
first_line() {
  local name=$1 limit; limit=$(echo "$(now) + 60" | bc)
  while kill -0 "$PID" 2>/dev/null && [ "$(echo "$(now) < $limit" | bc)" = 1 ]; do
    [ -s "$work/$name/fps" ] && { echo "$(now) - $T0" | bc; return; }
    sleep 0.01
  done
  echo NA
}
# the peer's first-run screens (language, first setup, welcome), then a local game
drive_peer() {
  sleep 1.5; xdotool mousemove "$((w / 2))" "$((h / 2))" key Return; sleep 1.0; xdotool key Return; sleep 1.0
  xdotool key Return; sleep 1.0
}
# measure LABEL KIND CMD...: start-up runs, then the steady run; prints one RESULT line
measure() {
  local label=$1 kind=$2; shift 2
  local firsts=() i
  for i in $(seq "$starts"); do
    prepare "$kind"; launch "$label-start$i" 0.05 "$@"; firsts+=("$(first_line "$label-start$i")"); stop "$PID"; sleep 0.5
  done
  prepare "$kind"; launch "$label" 1 "$@"
  [ "$(first_line "$label")" = NA ] && { echo "RESULT $label failed (see $work/$label.log)"; stop "$PID"; return; }
  [ "$kind" = peer ] && drive_peer
  sleep "$warm"
  local pids l0 b0 c0 w0 l1 b1 c1 w1 hwm=0 p v
  pids=$(tree "$PID" | tr '\n' ' ')
  l0=$(wc -l <"$work/$label/fps"); b0=$(pinned_busy); c0=$(ticks $pids); w0=$(now)
  sleep "$seconds"
  l1=$(wc -l <"$work/$label/fps"); b1=$(pinned_busy); c1=$(ticks $pids); w1=$(now)
  for p in $pids; do v=$(awk '/^VmHWM/{print $2}' "/proc/$p/status" 2>/dev/null); [ -n "$v" ] && [ "$v" -gt "$hwm" ] && hwm=$v; done
  stop "$PID"
  local fps first foreign
  fps=$(sed -n "$((l0 + 1)),${l1}p" "$work/$label/fps" | median)
  first=$(printf '%s\n' "${firsts[@]}" | grep -v NA | median)
  foreign=$(echo "scale=2; (($b1 - $b0) - ($c1 - $c0)) / $HZ / ($w1 - $w0)" | bc -l)
  printf 'RESULT %-18s fps %6.1f  first frame %5.2f s  peak RSS %4d MiB  other load on its cores %5.2f%s\n' \
    "$label" "$fps" "$first" "$((hwm / 1024))" "$foreign" "$([ "$(echo "$foreign > 0.05" | bc)" = 1 ] && echo ' CONTENDED')"
  echo "$label $fps" >>"$work/fps"
}
# a fresh data folder for each launch: the game's past its first launch (a returning player
# goes to the menu; --scene run plays an ordinary run), the peer's a new home
prepare() {
  case $1 in
    run | menu) rm -rf "$work/data"; cp -r "$work/returning" "$work/data" ;;
    peer) rm -rf "$work/home"; mkdir -p "$work/home" ;;
  esac
}

echo "# bench-window: $(date -u +%FT%TZ), cores $cores, $rounds rounds of ${seconds} s after ${warm} s, LP_NUM_THREADS=2"
"$game" --headless --autoplay --seconds 90 --seed 1 --data-dir "$work/returning" >/dev/null 2>&1
for size in $sizes; do
  w=${size%x*} h=${size#*x}
  display=120
  while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
  export DISPLAY=":$display"
  echo "## $size"
  : >"$work/fps"
  for r in $(seq "$rounds"); do
    measure "run-$size-$r" run "$game" --scene run --autoplay --seed 1 --window-size "$size" --data-dir "$work/data"
    measure "menu-$size-$r" menu "$game" --scene menu --window-size "$size" --data-dir "$work/data"
    [ -n "$peer" ] && measure "peer-$size-$r" peer env HOME="$work/home" "$peer"
  done
  if [ -n "$peer" ]; then
    for r in $(seq "$rounds"); do
      awk -v r="$r" -v s="$size" '$1=="run-"s"-"r{g=$2} $1=="menu-"s"-"r{m=$2} $1=="peer-"s"-"r{p=$2}
        END{if(p>0) printf "ratio %s round %d: run %.2f x the peer, menu %.2f x\n", s, r, g/p, m/p}' "$work/fps"
    done
  fi
  kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; xvfb=""
done
