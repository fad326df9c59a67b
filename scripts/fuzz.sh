#!/usr/bin/env bash
# Builds the line checker's fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and fuzzes for the given number
# of seconds (default 600). Starts from the seed corpus fuzz/corpus/checker;
# new inputs are kept in build-fuzz/corpus, a failing input in build-fuzz/.
# Copy an input that found a fault into fuzz/corpus/checker so that the
# checker tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
sekunden="${1:-600}"
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j4
mkdir -p build-fuzz/corpus
cd build-fuzz
exec ./fuzz_pruefer -max_total_time="$sekunden" -max_len=160 -dict=../fuzz/pruefer.dict \
  -print_final_stats=1 corpus ../fuzz/corpus/checker
