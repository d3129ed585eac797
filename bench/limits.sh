#!/usr/bin/env bash
# The limits across connections, measured: each case of bench/limits.py against the service
# (parlomined, at its defaults) and against the ideal relay, one fresh process per run, the
# target on one core and the clients on the other, in a network namespace of its own with
# 20000 descriptors per process.
#
#   bash bench/limits.sh [CASES]      CASES: any of "partial waiting address reader" (default all)
#
# Environment: BUILD_DIR (default build/), READER_SECONDS (default 60), TARGETS ("relay server").
# Builds nothing: cmake --build build --target parlomined ideal_relay first.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
source bench/common.sh
own_netns "$@"
ulimit -n 20000
build="${BUILD_DIR:-$root/build}"
cases="${1:-partial waiting address reader}"
targets="${TARGETS:-relay server}"
logs="$(mktemp -d)"
pid=""
trap 'stop_pid "$pid"' EXIT
trap 'stop_pid "$pid"; exit 130' INT TERM

for c in $cases; do
    for t in $targets; do
        case "$t" in
            relay) port=6688
                   taskset -c 0 "$build/bench/ideal_relay" "$port" 900 >>"$logs/$t.log" 2>&1 & ;;
            server) port=6677
                    taskset -c 0 "$build/parlomined" --port "$port" >>"$logs/$t.log" 2>&1 & ;;
        esac
        pid=$!
        wait_listening "$port" "$pid" || { echo "limits: $t does not listen (see $logs)" >&2; exit 1; }
        printf '%-7s ' "$t"
        taskset -c 1 python3 bench/limits.py "$c" 127.0.0.1 "$port" "$pid" "${READER_SECONDS:-60}"
        stop_pid "$pid"
        pid=""
    done
done
echo "logs: $logs"
