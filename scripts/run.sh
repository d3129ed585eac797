#!/usr/bin/env bash
# Builds Parlomine and starts the operator's console.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/parlomine-server
