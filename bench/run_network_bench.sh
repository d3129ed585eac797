#!/usr/bin/env bash
# Runs the network benchmarks against the ideal relay and, when it is built, against the
# server (build/bench/console_gapwatch: the console as the program runs it, plus a 5 ms timer
# that reports the largest gap in its thread), each started fresh for every scenario, and prints
# one table: beside each result, what the target spent meanwhile (page faults, CPU seconds,
# write calls per delivery), so that a figure from another machine can be read.
#
# Builds nothing: run `bash scripts/build.sh` first. Settings (environment):
#   BUILD_DIR       build folder (default: build/ at the repository root)
#   RELAY_SECONDS   length of each relay run (default 5)
#   RELAY_PORT      port of the ideal relay (default 6688; the server always uses 6677)
#   LOADGEN_ARGS    extra options for every loadgen run (for example "--procs 2")
#   TARGETS         which to measure, in this order: "relay server" (default); also "ngircd"
#                   and "inspircd", two general-purpose IRC servers, through the load
#                   generator's IRC mode (bench/peers.sh installs them and runs them all)
#   SCALE           "normal" (default), "full" (19,980 clients: storm, broadcast, slowest-reader
#                   relay, idle memory) or "all"
#   REPEAT          runs of each scenario and target, the targets in turn, the median reported
#                   (default 1)
#   ONLY            the scenarios to run, as an extended regular expression on their labels
#                   (for example "slowest 1000|storm .*")
#   SERVER_CPU, LOADGEN_CPU   the cores they are pinned to (default 0 and 1; "" to not pin)
# Run as root, the script runs itself in a network namespace of its own (unshare -n), so port
# 6677 never clashes with anything else on the machine, and only loopback exists.
# Every process this script starts is stopped when it ends, however it ends.
set -euo pipefail

source "$(dirname "$0")/common.sh"
own_netns "$@"

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
loadgen="$build/bench/loadgen"
relay="$build/bench/ideal_relay"
server="$build/bench/console_gapwatch"
relay_seconds="${RELAY_SECONDS:-5}"
relay_port="${RELAY_PORT:-6688}"
server_port=6677
peer_port=6667  # set in bench/peers/*.conf
targets="${TARGETS:-relay server}"
scale="${SCALE:-normal}"
repeat="${REPEAT:-1}"
server_cpu="${SERVER_CPU-0}"
loadgen_cpu="${LOADGEN_CPU-1}"
pin() { if [[ -n "$1" ]]; then echo taskset -c "$1"; fi; }
read -r -a pin_server <<<"$(pin "$server_cpu")"
read -r -a pin_loadgen <<<"$(pin "$loadgen_cpu")"
read -r -a extra <<<"${LOADGEN_ARGS:-}"

for tool in "$loadgen" "$relay"; do
    if [[ ! -x "$tool" ]]; then
        echo "run_network_bench: $tool is missing; build first: bash scripts/build.sh" >&2
        exit 1
    fi
done

# The IRC servers hold a descriptor per client, as ours does; the ideal relay and our server
# raise their own limit.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

logs="$(mktemp -d /tmp/parlomine-netbench.XXXXXX)"
target_pid=""

stop_target() {
    stop_pid "$target_pid"
    target_pid=""
}
loadgen_pid=""
stop_all() {
    [[ -z "$loadgen_pid" ]] || kill -TERM "$loadgen_pid" 2>/dev/null || true
    stop_target
}
trap 'stop_all' EXIT
trap 'stop_all; exit 130' INT TERM

# start_target NAME: starts the ideal relay or the server, waits until it listens.
start_target() {
    local name="$1" port log="$logs/$1.log"
    port="$(target_port "$name")"
    if listening "$port"; then
        echo "  port $port is already in use by another program; $name skipped" >&2
        return 1
    fi
    : >"$log"
    case "$name" in
        relay) "${pin_server[@]}" "$relay" "$relay_port" 1800 >>"$log" 2>&1 & ;;
        server) QT_QPA_PLATFORM=offscreen "${pin_server[@]}" "$server" >>"$log" 2>&1 & ;;
        ngircd) "${pin_server[@]}" ngircd --nodaemon --config "$root/bench/peers/ngircd.conf" \
                    >>"$log" 2>&1 & ;;
        inspircd) "${pin_server[@]}" inspircd --nofork --nopid --runasroot \
                      --config="$root/bench/peers/inspircd.conf" >>"$log" 2>&1 & ;;
    esac
    target_pid=$!
    for _ in $(seq 150); do
        listening "$port" && return 0
        if ! kill -0 "$target_pid" 2>/dev/null; then
            echo "  $name exited before listening on $port (see $log)" >&2
            target_pid=""
            return 1
        fi
        sleep 0.1
    done
    echo "  $name did not listen on port $port within 15 s (see $log)" >&2
    stop_target
    return 1
}

target_port() {
    case "$1" in
        relay) echo "$relay_port" ;;
        server) echo "$server_port" ;;
        *) echo "$peer_port" ;;
    esac
}
# The load generator's protocol for the target: the IRC servers speak IRC.
target_protocol() { case "$1" in relay | server) echo chat ;; *) echo irc ;; esac; }
target_title() {
    case "$1" in
        relay) echo "ideal relay" ;;
        *) echo "$1" ;;
    esac
}

# The scenarios: label, then the loadgen arguments.
normal=(
    "storm 1000|storm --clients 1000"
    "storm 5000|storm --clients 5000"
    "relay 100|relay --clients 100 --senders 10 --seconds $relay_seconds"
    "relay 1000|relay --clients 1000 --senders 10 --seconds $relay_seconds"
    "slowest 100|slowest --clients 100 --senders 10 --seconds $relay_seconds"
    "slowest 1000|slowest --clients 1000 --senders 10 --seconds $relay_seconds"
    "slowest 5000|slowest --clients 5000 --senders 10 --seconds $relay_seconds"
    "broadcast 1000|broadcast --clients 1000 --rounds 9"
    "broadcast 10000|broadcast --clients 10000 --rounds 5 --timeout 300"
)
# 19,980 clients: about all that an open-file limit of 20000 leaves the server, which holds 13
# descriptors of its own (Qt's event descriptors and pipes, epoll, the reserved descriptor).
full=(
    "storm 19980|storm --clients 19980 --timeout 600"
    "broadcast 19980|broadcast --clients 19980 --rounds 3 --timeout 600"
    "slowest 19980|slowest --clients 19980 --senders 10 --seconds $relay_seconds --timeout 600"
)
case "$scale" in
    normal) scenarios=("${normal[@]}") ;;
    full) scenarios=("${full[@]}") ;;
    all) scenarios=("${normal[@]}" "${full[@]}") ;;
    *) echo "run_network_bench: SCALE must be normal, full or all" >&2; exit 1 ;;
esac
if [[ -n "${ONLY:-}" ]]; then
    chosen=()
    for entry in "${scenarios[@]}"; do
        if grep -Eq "^(${ONLY})\$" <<<"${entry%%|*}"; then chosen+=("$entry"); fi
    done
    scenarios=("${chosen[@]}")
fi

# rss_kib PID: resident memory of a process, in KiB.
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

# median of the numbers given
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) exit; if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

active=()
for t in $targets; do
    case "$t" in
        relay) ;;
        server) if [[ ! -x "$server" ]]; then
                    echo "run_network_bench: $server is not built; the server is skipped" >&2
                    continue
                fi ;;
        ngircd | inspircd) if ! command -v "$t" >/dev/null; then
                    echo "run_network_bench: $t is not installed (bash bench/peers.sh installs it)" >&2
                    continue
                fi ;;
        *) echo "run_network_bench: unknown target $t" >&2; exit 1 ;;
    esac
    active+=("$t")
done

declare -A unusable
declare -A cell number gap whole_gap idle  # number: a time, or the inverse of a rate: lower is better
declare -A faults cpu waited wpd per_cpu  # what the target spent while it was measured
run=0
for entry in "${scenarios[@]}"; do
    label="${entry%%|*}"
    read -r -a args <<<"${entry#*|}"
    # Per target, each run's figures, space-separated.
    declare -A values=() idles=() fault_runs=() cpu_runs=() wait_runs=() wpd_runs=() eff_runs=()
    declare -A p50_runs=() p99_runs=()
    declare -A incomplete=()
    gaps=() whole_gaps=()
    # The targets take turns, run by run: a host whose speed drifts over minutes (a shared
    # machine does) then slows or speeds up every target's runs alike, not one target's set.
    for ((rep = 1; rep <= repeat; rep++)); do
        for t in "${active[@]}"; do
            echo "== $label against $t (run $rep of $repeat)"
            [[ -z "${unusable[$t]:-}" ]] || continue
            if ! start_target "$t"; then
                unusable["$t"]=1  # it will not do better in the next scenario
                continue
            fi
            fresh="$(rss_kib "$target_pid")"
            # A fresh band of source addresses for each run keeps clear of the last run's TIME_WAITs.
            base=$((2 + (run % 40) * 6))
            run=$((run + 1))
            out="$logs/run$run.txt"
            # From here the server's timer gaps count for the whole run: its start-up (the
            # window's first showing) is over, the load is about to begin.
            load_from_ns="$(monotonic_ns)"
            # In the background, so that a signal to this script is handled at once (bash runs
            # traps only between foreground commands); the loadgen's workers die with it.
            timeout 1800 "${pin_loadgen[@]}" "$loadgen" "${args[@]}" --port "$(target_port "$t")" \
                --protocol "$(target_protocol "$t")" --source-base "$base" \
                --server-pid "$target_pid" "${extra[@]}" >"$out" 2>&1 &
            loadgen_pid=$!
            status=0
            wait "$loadgen_pid" || status=$?
            loadgen_pid=""
            cat "$out"
            stop_target
            result="$(grep '^result ' "$out" | tail -1 || true)"
            [[ -n "$result" ]] || continue
            value() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$result"; }
            case "$label" in
                storm*) values["$t"]+=" $(value join_s)"
                        idles["$t"]+=" $(awk -v a="$(value server_rss_mib)" -v f="$fresh" \
                            -v n="$(value clients)" 'BEGIN { printf "%.2f", (a * 1024 - f) / n }')" ;;
                relay* | slowest*) values["$t"]+=" $(value window_rate)"
                                   p50_runs["$t"]+=" $(value p50_ms)"
                                   p99_runs["$t"]+=" $(value p99_ms)" ;;
                broadcast*) values["$t"]+=" $(value median_ms)" ;;
            esac
            fault_runs["$t"]+=" $(value server_faults)"
            cpu_runs["$t"]+=" $(value server_cpu_s)"
            wait_runs["$t"]+=" $(value server_waited_s)"
            # -1: the write calls could not be counted here (the loadgen's output says why)
            w="$(value writes_per_delivery)"
            [[ -z "$w" || "$w" == -* ]] || wpd_runs["$t"]+=" $w"
            e="$(value deliveries_per_cpu_s)"
            [[ -z "$e" || "$e" == 0 ]] || eff_runs["$t"]+=" $e"
            # The largest gap of the server's 5 ms timer during the measuring window (a
            # broadcast's: from the first round's send to the last round's last read).
            if [[ "$t" == server && "$label" =~ ^(relay|slowest|broadcast) ]]; then
                gaps+=("$(awk -v f="$(value window_from_ns)" -v e="$(value window_to_ns)" '
                    /^gap / { split($2, a, "="); split($3, b, "=")
                              if (a[2] > f && a[2] - 1e8 < e && b[2] > m) m = b[2] }
                    END { printf "%.1f", m }' "$logs/$t.log")")
            fi
            # The largest gap over the whole run: the connects and joins, a storm's end and
            # the seconds after it (the storm waits for the server to settle), the drain.
            if [[ "$t" == server ]]; then
                whole_gaps+=("$(awk -v f="$load_from_ns" '
                    /^gap / { split($2, a, "="); split($3, b, "=")
                              if (a[2] > f && b[2] > m) m = b[2] }
                    END { printf "%.1f", m }' "$logs/$t.log")")
            fi
            [[ "$status" == 4 ]] && incomplete["$t"]=" (INCOMPLETE)"
        done
    done
    for t in "${active[@]}"; do
        cell["$label/$t"]="-"
        [[ -n "${values[$t]:-}" ]] || { [[ -n "${unusable[$t]:-}" ]] || cell["$label/$t"]="error"; continue; }
        # shellcheck disable=SC2086  # the runs' figures, one word each
        {
            v="$(median ${values[$t]})"
            case "$label" in
                storm*) number["$label/$t"]="$v"; cell["$label/$t"]="$v s"
                        idle["$label/$t"]="$(median ${idles[$t]})" ;;
                # A rate of 0 (nothing read by every client within the window) has no inverse.
                relay* | slowest*) number["$label/$t"]="$(awk -v r="$v" 'BEGIN { if (r > 0) print 1 / r }')"
                                   cell["$label/$t"]="$(awk -v r="$v" 'BEGIN { printf "%.2f M/s", r / 1e6 }')"
                                   # The deliveries' latency, p50 / p99 in ms (medians of the runs').
                                   [[ -z "${p99_runs[$t]// /}" ]] ||
                                       cell["$label/$t"]+=" $(median ${p50_runs[$t]})/$(median ${p99_runs[$t]}) ms" ;;
                broadcast*) number["$label/$t"]="$v"; cell["$label/$t"]="$v ms" ;;
            esac
            cell["$label/$t"]+="${incomplete[$t]:-}"
            faults["$label/$t"]="$(median ${fault_runs[$t]})"
            cpu["$label/$t"]="$(median ${cpu_runs[$t]})"
            waited["$label/$t"]="$(median ${wait_runs[$t]})"
            [[ -z "${wpd_runs[$t]:-}" ]] || wpd["$label/$t"]="$(median ${wpd_runs[$t]})"
            [[ -z "${eff_runs[$t]:-}" ]] ||
                per_cpu["$label/$t"]="$(awk -v e="$(median ${eff_runs[$t]})" 'BEGIN { printf "%.2f", e / 1e6 }')"
        }
    done
    [[ "${#gaps[@]}" -gt 0 ]] && gap["$label"]="$(median "${gaps[@]}") ms"
    [[ "${#whole_gaps[@]}" -gt 0 ]] && whole_gap["$label"]="$(median "${whole_gaps[@]}") ms"
done

echo
echo "storm: time until every client has its LST; relay, slowest: deliveries per second (10"
echo "senders; slowest: at most 16 messages not yet read by some client); broadcast: median time"
echo "until every client has read one 40-byte message. vs relay: the target's cost over the ideal"
echo "relay's (for rates, relay rate / target rate; 2.00x is twice the relay's cost); beside a rate,"
echo "p50/p99 of the deliveries' latency (from the send of each message of the measuring window to"
echo "its reading by each client). Page faults"
echo "and CPU seconds of the target while it was measured (the storm's joins, the relay's measuring"
echo "window, the broadcast's rounds); waited: seconds it was ready to run but waited for its core"
echo "(the rest of the machine's work); writes: its write calls (write, writev, sendto, sendmsg,"
echo "sendmmsg) per delivery in the measuring window; M/CPU s: millions of deliveries per second of"
echo "the target's own CPU time. Timer gap: the largest gap of the console's"
echo "5 ms timer during the measuring window (a broadcast's: its rounds); whole run: the same over"
echo "the whole run, from the first connect to the last read (a storm's: the seconds it waits for"
echo "the server to settle after the last join included); idle KiB: resident KiB per joined idle client after"
echo "the storm. Medians of $repeat run(s). Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
echo "Logs: $logs"
printf '%-16s%-13s%-32s%-10s%-13s%-8s%-8s%-10s%-10s%-11s%-11s%s\n' scenario target result "vs relay" \
    "page faults" "CPU s" "waited" "writes" "M/CPU s" "timer gap" "whole run" "idle KiB"
for entry in "${scenarios[@]}"; do
    label="${entry%%|*}"
    first=1
    for t in "${active[@]}"; do
        r="${number["$label/relay"]:-}" v="${number["$label/$t"]:-}"
        ratio="-"
        if [[ -n "$r" && -n "$v" ]]; then ratio="$(awk -v r="$r" -v s="$v" 'BEGIN { if (r > 0) printf "%.2fx", s / r }')"; fi
        g="-" wg="-"
        [[ "$t" != server ]] || { g="${gap["$label"]:--}"; wg="${whole_gap["$label"]:--}"; }
        printf '%-16s%-13s%-32s%-10s%-13s%-8s%-8s%-10s%-10s%-11s%-11s%s\n' \
            "$([[ -n "$first" ]] && echo "$label")" "$(target_title "$t")" "${cell["$label/$t"]}" \
            "$ratio" "${faults["$label/$t"]:--}" "${cpu["$label/$t"]:--}" \
            "${waited["$label/$t"]:--}" "${wpd["$label/$t"]:--}" "${per_cpu["$label/$t"]:--}" "$g" "$wg" \
            "${idle["$label/$t"]:--}"
        first=""
    done
    # Beside the peers: the server's rate over the faster one's.
    if [[ "$label" == relay* || "$label" == slowest* ]] && [[ -n "${number["$label/server"]:-}" ]]; then
        best=""  # the faster peer's inverse rate
        for t in ngircd inspircd; do
            v="${number["$label/$t"]:-}"
            [[ -n "$v" ]] || continue
            if [[ -z "$best" ]] || awk -v a="$v" -v b="$best" 'BEGIN { exit !(a < b) }'; then
                best="$v"
            fi
        done
        if [[ -n "$best" ]]; then
            printf '%-16s%s\n' "" "$(awk -v p="$best" -v s="${number["$label/server"]}" \
                'BEGIN { printf "server / the faster peer: %.2fx its rate", p / s }')"
        fi
    fi
done
