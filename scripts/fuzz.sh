#!/usr/bin/env bash
# Builds the server's fuzz target with clang, libFuzzer, AddressSanitizer and
# UBSan in build-fuzz/, then fuzzes it for the given seconds (default 60),
# starting from tests/fuzz/corpus. Fails when the fuzzer finds a crash, a
# sanitizer report or a broken model invariant. The input that did it is
# copied into tests/fuzz/corpus under libFuzzer's own name for it (crash-<sha1>,
# or leak-, timeout-, oom-): commit it with the fix, and from then on the
# FuzzSeeds test of the ordinary suite replays it in every build.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
corpus=tests/fuzz/corpus
bash scripts/install-deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DPARLOMINE_BUILD_TESTS=OFF -DPARLOMINE_BUILD_BENCH=OFF -DPARLOMINE_BUILD_FUZZ=ON \
  "${launcher[@]}" >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target server_fuzz
# New inputs go to a scratch copy: the committed corpus stays a few small seeds.
# Short inputs (256 bytes, some eighty socket events) keep executions fast; that
# is room enough for joins, chat, closes and nested events on a handful of sockets.
work="$(mktemp -d)"
artifacts="$(mktemp -d)"
trap 'rm -rf "$work" "$artifacts"' EXIT
cp "$corpus"/* "$work"/
status=0
build-fuzz/tests/fuzz/server_fuzz -max_total_time="$seconds" -max_len=256 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$work" || status=$?

kept=0
for input in "$artifacts"/*; do
  [ -f "$input" ] || continue
  name="$(basename "$input")"
  # libFuzzer names the input by its SHA-1, as the seeds are named: a seed that
  # fails is in the corpus already.
  if [ -e "$corpus/${name#*-}" ]; then
    echo "fuzz: the input that failed is the seed $corpus/${name#*-}"
  else
    cp "$input" "$corpus/"
    echo "fuzz: the input that failed is kept as $corpus/$name"
  fi
  kept=$((kept + 1))
done
if [ "$status" -ne 0 ] || [ "$kept" -gt 0 ]; then
  echo "fuzz: FAILED (fuzzer status $status, $kept failing input(s), now seeds)" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
