#!/usr/bin/env bash
# Flood: one client floods the server while 100 others chat at one message a second each; prints
# the honest clients' times to see their own messages relayed (p50, p99, max), the messages of
# theirs that never came back, the server's peak resident memory, its page faults and CPU time,
# and a last line "flood: PASS" or "flood: FAIL" against the targets.
#
#   bash bench/flood.sh [SECONDS]       (default 60)
#
# Settings (environment):
#   FLOOD          short (default): the 14-byte message "MSG" STX "u0" STX "F" STX "&All" EOT
#                  written back to back as fast as the server takes it, the flooder reading
#                  everything sent to it. Targets: resident memory under 100 MiB, p99 under
#                  100 ms, nothing of the honest clients lost or dropped.
#                  long: 60,000-character messages, the next one as soon as the last is back.
#                  Targets: resident memory under 200 MB, p99 under 100 ms, nothing lost.
#   RSS_LIMIT_MIB  stop the run, and fail, once the server's resident memory passes this (2048),
#                  rather than let a server that grows without bound make the machine swap
#   SERVER         parlomine-server (default: the console, on the offscreen platform) or
#                  parlomined (the service), from the build folder; or a path to another build
#   SERVER_CPU, LOADGEN_CPU   the cores they are pinned to (0 and 1; "" to not pin)
#   TIMEOUT        the longest wait for the honest clients' last messages after the run (30 s)
#   BUILD_DIR      build folder (default: build/ at the repository root)
#
# Builds nothing: cmake --build build --target parlomine-server loadgen (or parlomined) first.
# Run as root, it runs in a network namespace of its own (unshare -n). Every process it starts
# is stopped when it ends, however it ends.
set -euo pipefail

source "$(dirname "$0")/common.sh"
own_netns "$@"

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
server="${SERVER:-parlomine-server}"
[[ "$server" == */* ]] || server="$build/$server"
loadgen="$build/bench/loadgen"
seconds="${1:-60}"
flood="${FLOOD:-short}"
rss_limit="${RSS_LIMIT_MIB:-2048}"
timeout="${TIMEOUT:-30}"
server_cpu="${SERVER_CPU-0}"
loadgen_cpu="${LOADGEN_CPU-1}"
case "$flood" in
    short) max_rss_mib=100 ;;
    long) max_rss_mib=190.7 ;;  # 200 MB
    *) echo "flood: FLOOD must be short or long" >&2; exit 2 ;;
esac
[[ "$seconds" =~ ^[0-9]+$ && "$seconds" -ge 3 ]] || { echo "flood: SECONDS must be 3 or more" >&2; exit 2; }
for tool in "$server" "$loadgen"; do
    [[ -x "$tool" ]] || { echo "flood: $tool is missing; build it first" >&2; exit 1; }
done
pin() { if [[ -n "$1" ]]; then echo taskset -c "$1"; fi; }

logs="$(mktemp -d /tmp/parlomine-flood.XXXXXX)"
server_pid="" loadgen_pid="" tail_pid=""
stop_all() {
    stop_pid "$loadgen_pid"
    stop_pid "$tail_pid"
    stop_pid "$server_pid"
}
trap 'stop_all' EXIT
trap 'stop_all; exit 130' INT TERM

# taskset executes the program in its own process: $! is the server's pid. The per-sender
# allowance is off, as the peers' flood limits are: the bench measures the relay, and every
# client connects from one address.
QT_QPA_PLATFORM=offscreen $(pin "$server_cpu") "$server" --flood-rate 0 \
    --max-per-address 0 >"$logs/server.log" 2>&1 &
server_pid=$!
wait_listening 6677 "$server_pid" || { echo "flood: the server does not listen (see $logs)" >&2; exit 1; }

echo "flood: $flood flood and 100 clients at 1 message/s for $seconds s against $(basename "$server");" \
    "server on core ${server_cpu:-any}, load generator on core ${loadgen_cpu:-any}; logs in $logs"
warmup=$(( seconds >= 20 ? 2 : 1 ))
: >"$logs/loadgen.txt"
$(pin "$loadgen_cpu") "$loadgen" chat --clients 101 --rate 100 --flood "$flood" \
    --seconds "$seconds" --warmup "$warmup" --timeout "$timeout" \
    --server-pid "$server_pid" --rss-limit "$rss_limit" >"$logs/loadgen.txt" 2>&1 &
loadgen_pid=$!
# Shows the load generator's lines as they come; ends with it.
tail -n +1 -f --pid="$loadgen_pid" "$logs/loadgen.txt" 2>/dev/null &
tail_pid=$!
wait "$loadgen_pid" || true
loadgen_pid=""
wait "$tail_pid" || true
tail_pid=""

# Judged on the server's true peak (VmHWM), which no sample can miss, or on the largest sample
# when the server is gone and its VmHWM with it.
result="$(grep '^result ' "$logs/loadgen.txt" | tail -1 || true)"
[[ -n "$result" ]] || { echo "flood: FAIL: the load generator measured nothing (see $logs)"; exit 1; }
alive=1
kill -0 "$server_pid" 2>/dev/null || alive=0
echo "$result" | tr ' ' '\n' | awk -F= -v max_rss="$max_rss_mib" -v flood="$flood" -v alive="$alive" '
    NF == 2 { v[$1] = $2 }
    END {
        why = ""
        if (v["server_sampled_peak_mib"] + 0 > v["server_peak_mib"] + 0)
            v["server_peak_mib"] = v["server_sampled_peak_mib"]
        if (!alive)
            why = why "; the server ended during the run"
        if (v["stopped"] + 0 > 0)
            why = why sprintf("; stopped after %s s: resident memory passed %s MiB", v["stopped_after_s"], v["rss_limit_mib"])
        if (v["server_peak_mib"] + 0 >= max_rss + 0)
            why = why sprintf("; resident memory %s MiB (target under %s MiB)", v["server_peak_mib"], max_rss)
        if (v["p99_ms"] + 0 >= 100)
            why = why sprintf("; p99 %s ms (target under 100 ms)", v["p99_ms"])
        # Once stopped, what was still out had no time to come back: only drops say more.
        if ((v["lost"] + 0 > 0 && v["stopped"] + 0 == 0) || v["dropped"] + 0 > 0)
            why = why sprintf("; %s messages lost, %s honest clients dropped", v["lost"], v["dropped"])
        if (v["samples"] + 0 == 0)
            why = why "; no message of the honest clients came back in the measuring window"
        printf "flood: %s: %s flood: server peak %s MiB (target under %s), p99 %s ms (target under 100), %s lost, %s dropped%s\n",
            why == "" ? "PASS" : "FAIL", flood, v["server_peak_mib"], max_rss, v["p99_ms"], v["lost"], v["dropped"],
            why == "" ? "" : " (" substr(why, 3) ")"
        exit why != ""
    }' || exit 1
exit 0
