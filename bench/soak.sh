#!/usr/bin/env bash
# Soak: 1,000 clients chatting steadily against the server for a given time, with the server's
# resident memory and open descriptors sampled every 10 s, and a pass/fail line on memory.
#
#   bash bench/soak.sh [MINUTES]        (default 30)
#
# Builds nothing: run `bash scripts/build.sh` first. Settings (environment):
#   BUILD_DIR     build folder (default: build/ at the repository root)
#   CLIENTS       clients (1000); RATE messages per second from all of them together (2000)
#   WARMUP        seconds after the chat starts that are not judged (120, at most a third of the run)
#   TOLERANCE     growth of resident memory allowed after the warm-up, in MiB (16)
# Memory is flat when the largest sample after the warm-up is at most TOLERANCE above the first
# sample after it. Run as root, it runs in a network namespace of its own (unshare -n).
# Every process it starts is stopped when it ends, however it ends.
set -euo pipefail

source "$(dirname "$0")/common.sh"
own_netns "$@"

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
server="$build/parlomine-server"
loadgen="$build/bench/loadgen"
minutes="${1:-30}"
clients="${CLIENTS:-1000}"
rate="${RATE:-2000}"
tolerance="${TOLERANCE:-16}"
seconds=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 }')
warmup="${WARMUP:-$(( seconds / 3 < 120 ? seconds / 3 : 120 ))}"
for tool in "$server" "$loadgen"; do
    [[ -x "$tool" ]] || { echo "soak: $tool is missing; build first: bash scripts/build.sh" >&2; exit 1; }
done

logs="$(mktemp -d /tmp/parlomine-soak.XXXXXX)"
server_pid="" loadgen_pid=""
stop_all() {
    [[ -z "$loadgen_pid" ]] || kill -TERM "$loadgen_pid" 2>/dev/null || true
    stop_pid "$server_pid"
}
trap 'stop_all' EXIT
trap 'stop_all; exit 130' INT TERM

# Every client connects from one address, and the soak measures memory, not the allowance.
QT_QPA_PLATFORM=offscreen "$server" --flood-rate 0 --max-per-address 0 \
    >"$logs/server.log" 2>&1 &
server_pid=$!
wait_listening 6677 "$server_pid" || { echo "soak: the server does not listen (see $logs)" >&2; exit 1; }

"$loadgen" chat --clients "$clients" --rate "$rate" --seconds "$seconds" \
    --warmup "$warmup" --server-pid "$server_pid" >"$logs/loadgen.txt" 2>&1 &
loadgen_pid=$!
echo "soak: $clients clients, $rate messages/s, $minutes min; logs in $logs"
echo "elapsed_s rss_mib fds"
samples="$logs/samples.txt"
: >"$samples"
started=$(date +%s)
while kill -0 "$loadgen_pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$server_pid/status" 2>/dev/null || echo 0)
    fds=$(ls "/proc/$server_pid/fd" 2>/dev/null | wc -l)
    echo "$(( $(date +%s) - started )) $rss $fds" | tee -a "$samples"
    for _ in $(seq 100); do kill -0 "$loadgen_pid" 2>/dev/null || break; sleep 0.1; done
done
status=0
wait "$loadgen_pid" || status=$?
loadgen_pid=""
cat "$logs/loadgen.txt"
# The chat starts once every client has joined: judge from the warm-up after the first sample
# taken with all of them connected.
awk -v w="$warmup" -v tol="$tolerance" -v c="$clients" -v st="$status" '
    $3 >= c && !t0 { t0 = $1 }
    t0 && $1 >= t0 + w { if (!base) base = $2; if ($2 > peak) peak = $2; n++ }
    END {
        if (!n) { print "soak: FAIL: no sample after the warm-up"; exit 1 }
        grow = peak - base
        ok = grow <= tol && st == 0
        printf "soak: %s: resident %.1f MiB after the warm-up, at most %.1f MiB (+%.1f, allowed +%d) over %d samples; loadgen status %d\n",
            ok ? "PASS" : "FAIL", base, peak, grow, tol, n, st
        exit !ok
    }' "$samples"
