#!/usr/bin/env bash
# Runs the network benchmarks against the ideal relay and, when it is built, against
# build/parlomine-server, each started fresh for every scenario, and prints one table.
#
# Builds nothing: run `bash scripts/build.sh` first. Settings (environment):
#   BUILD_DIR       build folder (default: build/ at the repository root)
#   RELAY_SECONDS   length of each relay run (default 5)
#   RELAY_PORT      port of the ideal relay (default 6688; the server always uses 6677)
#   LOADGEN_ARGS    extra options for every loadgen run (for example "--procs 2")
#   TARGETS         which to measure: "relay server" (default), "relay" or "server"
# Every process this script starts is stopped when it ends, however it ends.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
loadgen="$build/bench/loadgen"
relay="$build/bench/ideal_relay"
server="$build/parlomine-server"
relay_seconds="${RELAY_SECONDS:-5}"
relay_port="${RELAY_PORT:-6688}"
server_port=6677
targets="${TARGETS:-relay server}"
read -r -a extra <<<"${LOADGEN_ARGS:-}"

for tool in "$loadgen" "$relay"; do
    if [[ ! -x "$tool" ]]; then
        echo "run_network_bench: $tool is missing; build first: bash scripts/build.sh" >&2
        exit 1
    fi
done

logs="$(mktemp -d /tmp/parlomine-netbench.XXXXXX)"
target_pid=""

stop_target() {
    [[ -n "$target_pid" ]] || return 0
    kill -TERM "$target_pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$target_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$target_pid" 2>/dev/null || true
    wait "$target_pid" 2>/dev/null || true
    target_pid=""
}
loadgen_pid=""
stop_all() {
    [[ -z "$loadgen_pid" ]] || kill -TERM "$loadgen_pid" 2>/dev/null || true
    stop_target
}
trap 'stop_all' EXIT
trap 'stop_all; exit 130' INT TERM

# True when something listens on the TCP port (IPv4 or IPv6), read from /proc, no connection made.
listening() {
    local hex
    hex="$(printf '%04X' "$1")"
    awk -v p=":$hex" '$4 == "0A" && substr($2, length($2) - 4) == p { found = 1 }
                      END { exit !found }' /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# start_target NAME: starts the ideal relay or the server, waits until it listens.
start_target() {
    local name="$1" port log="$logs/$1.log"
    port="$(target_port "$name")"
    if listening "$port"; then
        echo "  port $port is already in use by another program; $name skipped" >&2
        return 1
    fi
    if [[ "$name" == relay ]]; then
        "$relay" "$relay_port" 1800 >>"$log" 2>&1 &
    else
        QT_QPA_PLATFORM=offscreen "$server" >>"$log" 2>&1 &
    fi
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

target_port() { if [[ "$1" == relay ]]; then echo "$relay_port"; else echo "$server_port"; fi; }

# The scenarios: label, then the loadgen arguments.
scenarios=(
    "storm 1000|storm --clients 1000"
    "storm 5000|storm --clients 5000"
    "relay 100|relay --clients 100 --senders 10 --seconds $relay_seconds"
    "relay 1000|relay --clients 1000 --senders 10 --seconds $relay_seconds"
    "broadcast 10000|broadcast --clients 10000 --rounds 5 --timeout 300"
)

active=()
for t in $targets; do
    if [[ "$t" == server && ! -x "$server" ]]; then
        echo "run_network_bench: $server is not built; measuring the ideal relay only" >&2
        continue
    fi
    active+=("$t")
done

declare -A unusable
declare -A cell number   # number: a time, or the inverse of a rate: lower is better
run=0
for entry in "${scenarios[@]}"; do
    label="${entry%%|*}"
    read -r -a args <<<"${entry#*|}"
    for t in "${active[@]}"; do
        echo "== $label against $t"
        cell["$label/$t"]="-"
        [[ -z "${unusable[$t]:-}" ]] || continue
        if ! start_target "$t"; then
            unusable["$t"]=1  # it will not do better in the next scenario
            continue
        fi
        # A fresh band of source addresses for each run keeps clear of the last run's TIME_WAITs.
        base=$((2 + (run % 40) * 6))
        run=$((run + 1))
        out="$logs/run$run.txt"
        # In the background, so that a signal to this script is handled at once (bash runs traps
        # only between foreground commands); the loadgen's workers die with it.
        timeout 900 "$loadgen" "${args[@]}" --port "$(target_port "$t")" --source-base "$base" \
            "${extra[@]}" >"$out" 2>&1 &
        loadgen_pid=$!
        status=0
        wait "$loadgen_pid" || status=$?
        loadgen_pid=""
        cat "$out"
        stop_target
        result="$(grep '^result ' "$out" | tail -1 || true)"
        if [[ -z "$result" ]]; then
            cell["$label/$t"]="error"
            continue
        fi
        value() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$result"; }
        case "$label" in
            storm*) number["$label/$t"]="$(value join_s)"
                    cell["$label/$t"]="$(value join_s) s" ;;
            relay*) number["$label/$t"]="$(awk -v r="$(value window_rate)" 'BEGIN { print 1 / r }')"
                    cell["$label/$t"]="$(awk -v r="$(value window_rate)" \
                        'BEGIN { printf "%.2f M/s", r / 1e6 }')" ;;
            broadcast*) number["$label/$t"]="$(value median_ms)"
                        cell["$label/$t"]="$(value median_ms) ms" ;;
        esac
        [[ "$status" == 4 ]] && cell["$label/$t"]+=" (INCOMPLETE)"
    done
done

echo
echo "storm: time until every client has its LST; relay: deliveries per second (10 senders);"
echo "broadcast: median time until every client has read one 40-byte message. Logs: $logs"
printf '%-18s' "scenario"
for t in "${active[@]}"; do
    if [[ "$t" == relay ]]; then printf '%-22s' "ideal relay"; else printf '%-22s' "parlomine-server"; fi
done
[[ "${#active[@]}" == 2 ]] && printf '%s' "server cost / relay cost"
echo
for entry in "${scenarios[@]}"; do
    label="${entry%%|*}"
    printf '%-18s' "$label"
    for t in "${active[@]}"; do printf '%-22s' "${cell["$label/$t"]}"; done
    r="${number["$label/relay"]:-}" s="${number["$label/server"]:-}"
    if [[ "${#active[@]}" == 2 && -n "$r" && -n "$s" ]]; then
        awk -v r="$r" -v s="$s" 'BEGIN { if (r > 0) printf "%.2fx", s / r }'
    fi
    echo
done
