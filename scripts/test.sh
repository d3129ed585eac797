#!/usr/bin/env bash
# Builds Parlomine and runs every test, showing the output of any test that
# fails. The run fails when no test runs, or when a test skips that
# tests/expected-skips.txt does not list (scripts/ctest-checked.sh). Each test
# carries its own time limit (tests/CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
bash ../scripts/ctest-checked.sh release --parallel "$(nproc)"
