#!/usr/bin/env bash
# Runs the LAN test program given (and its arguments) against a real Avahi
# daemon, in namespaces of its own so that nothing of the machine's is seen or
# touched: a network namespace with one veth pair (multicast on, an IPv4
# address at each end; Avahi skips loopback, and dummy interfaces do not
# exist everywhere), a host name of its own, a private /run, and a private
# system bus from dbus-daemon whose address goes to the program in
# DBUS_SYSTEM_BUS_ADDRESS. The program starts and stops avahi-daemon itself
# (it restarts it in a test) with the configuration written here.
#
# Exits 77 (CTest's skip) with the reason when the namespaces cannot be made
# or avahi-daemon cannot start. Everything runs in a PID namespace whose first
# process is this script, so whatever is left when it ends is killed by the
# kernel; the trap stops it in order before that.
set -u

skip() {
    echo "SKIPPED: $*"
    exit 77
}

if [ -z "${PARLOMINE_LAN_INSIDE:-}" ]; then
    for tool in avahi-daemon avahi-browse dbus-daemon unshare ip; do
        command -v "$tool" >/dev/null 2>&1 ||
            skip "no $tool here (scripts/install-deps.sh installs it)"
    done
    unshare --net --mount --uts --pid --fork --mount-proc true 2>/dev/null ||
        skip "cannot make network, mount and PID namespaces (this needs root)"
    export PARLOMINE_LAN_INSIDE=1
    exec unshare --net --mount --uts --pid --fork --kill-child --mount-proc bash "$0" "$@"
fi

# --- inside the namespaces -----------------------------------------------------

run=/run/parlomine-lan
mount --make-rprivate /
mount -t tmpfs -o mode=0755 tmpfs /run || skip "cannot mount a private /run"
mkdir -p "$run" /run/avahi-daemon
hostname parlotest

children=()
cleanup() {
    for pid in "${children[@]}"; do kill -TERM "$pid" 2>/dev/null; done
    for pid in "${children[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null
    done
}
trap cleanup EXIT

ip link set lo up
ip link add pmlan0 type veth peer name pmlan1 || skip "cannot make a veth pair"
for i in 0 1; do
    ip link set "pmlan$i" multicast on up
    ip address add "10.77.0.$((i + 1))/24" dev "pmlan$i"
done

cat >"$run/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$run/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
  </policy>
</busconfig>
CONF

cat >"$run/avahi-daemon.conf" <<CONF
[server]
host-name=parlotest
use-ipv4=yes
use-ipv6=yes
allow-interfaces=pmlan0,pmlan1
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
CONF

dbus-daemon --config-file="$run/bus.conf" --nofork --print-address=3 3>"$run/bus-address" \
    2>"$run/bus.log" &
children+=($!)
for _ in $(seq 100); do [ -s "$run/bus-address" ] && break; sleep 0.1; done
[ -s "$run/bus-address" ] || skip "dbus-daemon did not start: $(cat "$run/bus.log")"
DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$run/bus-address")
export DBUS_SYSTEM_BUS_ADDRESS

# Can avahi-daemon run here at all? Started once and stopped again; the tests
# start their own.
avahi-daemon -f "$run/avahi-daemon.conf" --no-drop-root --no-chroot --no-rlimits \
    >"$run/avahi.log" 2>&1 &
avahi=$!
up=
for _ in $(seq 100); do
    kill -0 "$avahi" 2>/dev/null || break
    # On the bus and answering: avahi-browse talks to it through D-Bus.
    timeout 5 avahi-browse -pt _parlomine._tcp >/dev/null 2>&1 && { up=1; break; }
    sleep 0.1
done
kill -TERM "$avahi" 2>/dev/null
for _ in $(seq 50); do kill -0 "$avahi" 2>/dev/null || break; sleep 0.1; done
kill -KILL "$avahi" 2>/dev/null
wait "$avahi" 2>/dev/null
[ -n "$up" ] || skip "avahi-daemon cannot start here, or not on the bus: $(tail -n 3 "$run/avahi.log")"

export PARLOMINE_LAN_AVAHI_CONF="$run/avahi-daemon.conf"
"$@"
