#!/usr/bin/env bash
# Flood: one client sends 60,000-character chat messages as fast as its echoes come back while
# 100 others chat at one message a second each; prints the honest clients' p99 time to see their
# own messages relayed and the server's peak resident memory.
#
#   bash bench/flood.sh [SECONDS]       (default 30)
#
# Builds nothing: run `bash scripts/build.sh` first. BUILD_DIR sets the build folder. Run as
# root, it runs in a network namespace of its own (unshare -n). It stops what it started.
set -euo pipefail

source "$(dirname "$0")/common.sh"
own_netns "$@"

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
server="$build/parlomine-server"
loadgen="$build/bench/loadgen"
seconds="${1:-30}"
for tool in "$server" "$loadgen"; do
    [[ -x "$tool" ]] || { echo "flood: $tool is missing; build first: bash scripts/build.sh" >&2; exit 1; }
done

server_pid=""
stop_server() { stop_pid "$server_pid"; }
trap 'stop_server' EXIT
trap 'stop_server; exit 130' INT TERM

log="$(mktemp /tmp/parlomine-flood.XXXXXX)"
QT_QPA_PLATFORM=offscreen "$server" >"$log" 2>&1 &
server_pid=$!
wait_listening 6677 "$server_pid" || { echo "flood: the server does not listen (see $log)" >&2; exit 1; }
status=0
"$loadgen" chat --clients 101 --rate 100 --flood 1 --seconds "$seconds" --warmup 2 \
    --timeout 120 --server-pid "$server_pid" || status=$?
exit "$status"
