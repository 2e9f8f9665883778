#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests: a data folder of its own, a Unix socket in that
# folder and no TCP port, stopped by its process id.
#
#   url=$(bash scripts/pg-cluster.sh start DIR)   # prints the libpq address of the cluster
#   bash scripts/pg-cluster.sh stop DIR           # stops it and removes DIR
#
# PG_CLUSTER_DURABLE=1 keeps PostgreSQL's durability on (for measurements); PG_CLUSTER_CPUS pins
# the cluster to those CPUs (taskset's list form).
#
# initdb and postgres refuse to run as root: as root the cluster runs as the "postgres" system
# user (the package makes it), which then owns DIR. Without the package, start fails with one
# line on stderr saying so.
set -euo pipefail

command=${1:-}
dir=${2:-}
if [ -z "$command" ] || [ -z "$dir" ]; then
  echo "usage: pg-cluster.sh start|stop DIR" >&2
  exit 2
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=postgres --regid=postgres --init-groups -- "$@"
  else
    "$@"
  fi
}

case "$command" in
  start)
    bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
    if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
      echo "the postgresql package is not installed" >&2
      exit 1
    fi
    if [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then
      echo "running as root, and there is no postgres user to run the cluster as" >&2
      exit 1
    fi
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
    if ! as_owner "$bin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --no-sync >"$dir/initdb.log" 2>&1; then
      echo "initdb failed: $(tail -1 "$dir/initdb.log")" >&2
      exit 1
    fi
    # A test cluster needs no durability: fsync off keeps the PostgreSQL runs fast.
    speed=(-c fsync=off -c synchronous_commit=off -c full_page_writes=off)
    if [ "${PG_CLUSTER_DURABLE:-0}" = 1 ]; then speed=(-c shared_buffers=512MB); fi
    pin=()
    if [ -n "${PG_CLUSTER_CPUS:-}" ]; then pin=(taskset -c "$PG_CLUSTER_CPUS"); fi
    as_owner "${pin[@]}" "$bin/postgres" -D "$dir/data" -k "$dir" -c listen_addresses= "${speed[@]}" \
      -c max_connections=300 >"$dir/postgres.log" 2>&1 &
    for _ in $(seq 1 200); do
      if "$bin/pg_isready" -q -h "$dir" -U postgres 2>/dev/null; then
        echo "postgresql:///postgres?host=$dir&user=postgres"
        exit 0
      fi
      sleep 0.05
    done
    echo "the test cluster did not start: $(tail -1 "$dir/postgres.log")" >&2
    bash "$0" stop "$dir"
    exit 1
    ;;
  stop)
    pidfile="$dir/data/postmaster.pid"
    if [ -f "$pidfile" ]; then
      pid=$(head -1 "$pidfile")
      # SIGINT is PostgreSQL's fast shutdown: clients are cut off, the cluster stops at once.
      kill -INT "$pid" 2>/dev/null || true
      for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
      done
      if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
    fi
    rm -rf "$dir"
    ;;
  *)
    echo "usage: pg-cluster.sh start|stop DIR" >&2
    exit 2
    ;;
esac
