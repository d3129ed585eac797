#!/usr/bin/env bash
# Builds Parlomine and runs every test, showing the output of any test that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 300
