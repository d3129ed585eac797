#!/usr/bin/env bash
# Builds Parlomine with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs every test there. The first report ends the test that
# made it, and the run fails. Benchmarks are left out: they are run by hand.
# The tests' time limits are five times a release build's (the sanitizers slow
# everything down; a test's own limit wins over ctest --timeout, so the build
# sets them), and skips are checked as in scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Q_ASSERT too: Qt6::Core defines QT_NO_DEBUG in every build type but Debug.
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all -DQT_FORCE_ASSERTS"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLOMINE_BUILD_BENCH=OFF \
  -DPARLOMINE_TEST_TIMEOUT_SCALE=5 \
  "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan --parallel "$(nproc)"

# Qt and fontconfig keep some allocations until the process ends on purpose;
# leaks are not what this run looks for. Everything else halts at once.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd build-asan
bash ../scripts/ctest-checked.sh sanitizers --parallel "$(nproc)"
