#!/usr/bin/env bash
# Runs the slowest-reader relay against two general-purpose IRC servers a user might pick
# instead, ngircd and InspIRCd (Debian's packages), beside the ideal relay and our server, in
# the same run, and prints one table (bench/run_network_bench.sh does the running).
#
# The peers are installed here, by the project's install script, and only for this bench: the
# tests never need them. Each runs with its configuration in bench/peers/, which lifts its flood
# limits and per-address limits, on 127.0.0.1:6667, in the bench's own network namespace. The
# load generator speaks IRC to them (loadgen --protocol irc): every client registers and joins
# #bench, the senders PRIVMSG #bench, and the same deliveries are counted.
#
# Settings (environment), as for run_network_bench.sh: ONLY (default "slowest 1000|slowest
# 5000"; any scenario of that script that the IRC mode runs: storm, slowest, broadcast), REPEAT
# (1), RELAY_SECONDS (5), SERVER_CPU and LOADGEN_CPU (0 and 1), BUILD_DIR; TARGETS (default
# "relay ngircd inspircd server"); LOADGEN_ARGS (default "--timeout 300").
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"

# Debian starts and enables a service when it installs one; these are for the bench alone, so
# a peer this script installs is stopped and not started at boot (a peer that was there before
# is left as it was).
fresh=()
for p in ngircd inspircd; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || fresh+=("$p")
done
bash "$root/scripts/install-deps.sh" ngircd inspircd
if [[ "${#fresh[@]}" -gt 0 ]] && command -v systemctl >/dev/null && [[ -d /run/systemd/system ]]; then
    sudo=""
    [[ "$(id -u)" == 0 ]] || sudo="sudo"
    $sudo systemctl disable --now "${fresh[@]}" >/dev/null 2>&1 || true
fi

export TARGETS="${TARGETS:-relay ngircd inspircd server}"
export ONLY="${ONLY:-slowest 1000|slowest 5000}"
# The IRC servers' join storm of 5000 takes minutes on a loaded machine: a longer limit on each
# phase (only a limit: no run waits for it).
export LOADGEN_ARGS="${LOADGEN_ARGS:---timeout 300}"
exec bash "$root/bench/run_network_bench.sh" "$@"
