#!/usr/bin/env bash
# Installs the Debian packages that Parlomine builds, tests and runs with, and
# any further packages named as arguments (a script that needs more passes
# them). Does nothing when they are all present already.
set -euo pipefail

packages=(
  build-essential cmake
  qt6-base-dev libgl-dev qt6-base-private-dev
  libsystemd-dev pkg-config help2man
  libgtest-dev libgmock-dev
  desktop-file-utils appstream
  # Designer's development files: the Designer plugin and its tests need them.
  qt6-tools-dev qt6-l10n-tools
  fonts-dejavu-core fonts-liberation
  # libFuzzer for scripts/fuzz.sh; its FuzzedDataProvider.h also builds the
  # replay of the fuzz seeds in the ordinary suite.
  clang libclang-rt-14-dev
  iproute2 util-linux
  dbus-daemon
  avahi-daemon avahi-utils
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
