#!/usr/bin/env bash
# The backend under load on loopback, on SQLite and on PostgreSQL: requests per second and
# latency of a sustained mix of device sign-ins, statistics reads and uploads, and leaderboard
# pages; e-mail sign-ins on their own (argon2id bounds them by design); and the leaderboard
# page's server-side latency at 100,000 and 1,000,000 players. Every figure is the median of RUNS
# runs.
#
# The server (and PostgreSQL with it) runs on SERVER_CPUS, the load on LOAD_CPUS.
#   SERVER_CPUS=0,1 LOAD_CPUS=2-5 RUNS=3 SECONDS_PER_RUN=15 PLAYERS=100000 BIG_PLAYERS=1000000 \
#     bash scripts/bench-backend.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
SERVER_CPUS=${SERVER_CPUS:-0,1}
LOAD_CPUS=${LOAD_CPUS:-2-5}
RUNS=${RUNS:-3}
SECONDS_PER_RUN=${SECONDS_PER_RUN:-15}
PLAYERS=${PLAYERS:-100000}
BIG_PLAYERS=${BIG_PLAYERS:-1000000}
CONNECTIONS=${CONNECTIONS:-32}
MIX=${MIX:-signin=2,stats=2,upload=3,page=3}
STORES=${STORES:-sqlite postgresql}

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRONVIK_BUILD_TESTS=OFF -DDRONVIK_BUILD_BENCH=ON >/dev/null
cmake --build build/bench -j "${JOBS:-$(nproc)}" --target dronvik-backend dronvik-backend-load bench_backend
server=build/bench/server/dronvik-backend
load=build/bench/bench/backend/dronvik-backend-load

work=$(mktemp -d "${TMPDIR:-/tmp}/dronvik-bench.XXXXXX")
server_pid=""
pg_dir=""
cleanup() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid"
    wait "$server_pid" || true
  fi
  if [ -n "$pg_dir" ]; then bash scripts/pg-cluster.sh stop "$pg_dir"; fi
  rm -rf "$work"
}
trap cleanup EXIT

start_server() { # DB: sets server_pid and url
  rm -f "$work/port"
  taskset -c "$SERVER_CPUS" "$server" --db "$1" --title-id DRONVIK --listen 127.0.0.1:0 --port-file "$work/port" \
    --sign-in-limit 0 --threads 64 --quiet &
  server_pid=$!
  for _ in $(seq 1 600); do
    if [ -s "$work/port" ]; then break; fi
    sleep 0.1
  done
  url="http://127.0.0.1:$(cat "$work/port")"
}
stop_server() {
  kill -TERM "$server_pid"
  wait "$server_pid" || true
  server_pid=""
}
measure() { # title players mix connections
  echo "== $1"
  : >"$work/runs.jsonl"
  for run in $(seq 1 "$RUNS"); do
    taskset -c "$LOAD_CPUS" "$load" run --url "$url" --players "$2" --mix "$3" --connections "$4" \
      --seconds "$SECONDS_PER_RUN" --seed "$run" >>"$work/runs.jsonl"
  done
  "$load" median <"$work/runs.jsonl" | grep -E "median|rps|non_password|p99_ms|p50_ms|server\..*\.p(50|99)_us|failures"
}

for store in $STORES; do
  if [ "$store" = sqlite ]; then
    db_small="sqlite:$work/small.sqlite"
    db_big="sqlite:$work/big.sqlite"
  else
    pg_dir=$(mktemp -d "${TMPDIR:-/tmp}/dronvik-bench-pg.XXXXXX")  # for the postgres user to own
    if ! PG_CLUSTER_DURABLE=1 PG_CLUSTER_CPUS="$SERVER_CPUS" bash scripts/pg-cluster.sh start "$pg_dir" >/dev/null; then
      echo "PostgreSQL skipped: no cluster could be started"
      pg_dir=""
      continue
    fi
    pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
    for db in small big; do "$pg_bin/createdb" -h "$pg_dir" -U postgres "$db"; done
    db_small="postgresql:///small?host=$pg_dir&user=postgres"
    db_big="postgresql:///big?host=$pg_dir&user=postgres"
  fi
  echo "### $store"
  "$load" seed --db "$db_small" --players "$PLAYERS" --email-players 2000
  start_server "$db_small"
  measure "$store: mix $MIX, $PLAYERS players, $CONNECTIONS connections" "$PLAYERS" "$MIX" "$CONNECTIONS"
  measure "$store: e-mail sign-ins only, 2000 accounts, 8 connections" 2000 email=1 8
  measure "$store: leaderboard pages and pages around the player, $PLAYERS players" "$PLAYERS" page=3,around=1 "$CONNECTIONS"
  measure "$store: the same at 4 connections (latency with the CPUs not saturated)" "$PLAYERS" page=3,around=1 4
  stop_server
  "$load" seed --db "$db_big" --players "$BIG_PLAYERS" --email-players 0
  start_server "$db_big"
  measure "$store: leaderboard pages and pages around the player, $BIG_PLAYERS players" "$BIG_PLAYERS" page=3,around=1 "$CONNECTIONS"
  measure "$store: the same at 4 connections (latency with the CPUs not saturated)" "$BIG_PLAYERS" page=3,around=1 4
  stop_server
  if [ -n "$pg_dir" ]; then
    bash scripts/pg-cluster.sh stop "$pg_dir"
    pg_dir=""
  fi
done

echo "### the ranking index alone"
taskset -c "$SERVER_CPUS" build/bench/bench/bench_backend --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
