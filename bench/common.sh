# Helpers shared by the bench scripts; sourced, not run.

# own_netns "$@": run as root, runs the calling script again in a network namespace of its own
# (unshare -n) with only loopback, so port 6677 never clashes with anything else on the machine.
# It gets a mount namespace of its own as well (unshare -m): the load generator counts the
# server's write calls through the syscall tracepoints, and when tracefs is not mounted it is
# mounted there, seen by the bench alone and gone when it ends.
own_netns() {
    if [[ "$(id -u)" == 0 && -z "${PARLOMINE_NETNS:-}" ]] && command -v unshare >/dev/null; then
        PARLOMINE_NETNS=1 exec unshare -n -m bash "$0" "$@"
    fi
    if [[ -n "${PARLOMINE_NETNS:-}" ]]; then
        ip link set lo up
        [[ -e /sys/kernel/tracing/events ]] ||
            mount -t tracefs nodev /sys/kernel/tracing 2>/dev/null || true
    fi
}

# listening PORT: true when something listens on the TCP port (IPv4 or IPv6), read from /proc,
# no connection made.
listening() {
    local hex
    hex="$(printf '%04X' "$1")"
    awk -v p=":$hex" '$4 == "0A" && substr($2, length($2) - 4) == p { found = 1 }
                      END { exit !found }' /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# wait_listening PORT PID: waits up to 15 s until PID listens on PORT; false if it does not.
wait_listening() {
    for _ in $(seq 150); do
        listening "$1" && return 0
        kill -0 "$2" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# stop_pid PID: SIGTERM, up to 5 s to end, then SIGKILL.
stop_pid() {
    [[ -n "$1" ]] || return 0
    kill -TERM "$1" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# monotonic_ns: now on the monotonic clock, in nanoseconds, as the programs here print it
# (the kernel's timer list gives it to root, who runs the benches).
monotonic_ns() { awk '/^now at/ { print $3; exit }' /proc/timer_list; }
