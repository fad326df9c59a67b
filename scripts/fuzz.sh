#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and fuzzes one of them for the
# given number of seconds (default 600):
#
#   scripts/fuzz.sh [SECONDS]           the line checker
#   scripts/fuzz.sh formel [SECONDS]    the formula text evaluator
#
# Each target starts from its seed corpus in fuzz/corpus/; new inputs are
# kept in build-fuzz/corpus/<target>, a failing input in build-fuzz/. Copy an
# input that found a fault into the seed corpus so that the tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
ziel=pruefer
case "${1:-}" in
  pruefer | formel) ziel=$1; shift ;;
esac
sekunden="${1:-600}"
case "$ziel" in
  pruefer) optionen=(-max_len=160 -dict=../fuzz/pruefer.dict); saat=../fuzz/corpus/checker ;;
  formel) optionen=(-max_len=400 -dict=../fuzz/formel.dict); saat=../fuzz/corpus/formel ;;
esac
scripts/deps.sh clang libclang-rt-14-dev
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j4
mkdir -p build-fuzz/corpus/"$ziel"
cd build-fuzz
exec ./fuzz_"$ziel" -max_total_time="$sekunden" "${optionen[@]}" \
  -print_final_stats=1 corpus/"$ziel" "$saat"
