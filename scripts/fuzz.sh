#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and fuzzes one of them for the
# given number of seconds (default 600):
#
#   scripts/fuzz.sh [SECONDS]             the line checker
#   scripts/fuzz.sh formel [SECONDS]      the formula text evaluator
#   scripts/fuzz.sh bildschirm [SECONDS]  the screen markup: T lines shown,
#                                         answered and written back
#   scripts/fuzz.sh lauf [SECONDS]        whole runs of knowledge bases
#
# Each target starts from its seed corpus in fuzz/corpus/; new inputs are
# kept in build-fuzz/corpus/<target>, a failing input in build-fuzz/. Copy an
# input that found a fault into the seed corpus so that the tests replay it.
#
# The runs of "lauf" write, move and delete files as their knowledge bases
# say. Each input runs in a fresh folder below a temp folder of its own; the
# kernel (Landlock) refuses the target any change outside that folder and
# build-fuzz/, and the target does not start where the kernel cannot do so.
# Several targets may run at once once build-fuzz/ is built (start the second
# when the first has begun fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."
ziel=pruefer
case "${1:-}" in
  pruefer | formel | bildschirm | lauf) ziel=$1; shift ;;
esac
sekunden="${1:-600}"
case "$ziel" in
  pruefer) optionen=(-max_len=160 -dict="$PWD"/fuzz/pruefer.dict); saat=checker ;;
  formel) optionen=(-max_len=400 -dict="$PWD"/fuzz/formel.dict); saat=formel ;;
  bildschirm) optionen=(-max_len=3000 -dict="$PWD"/fuzz/bildschirm.dict -timeout=20); saat=bildschirm ;;
  lauf) optionen=(-max_len=5000 -dict="$PWD"/fuzz/lauf.dict -timeout=20); saat=lauf ;;
esac
scripts/deps.sh clang libclang-rt-14-dev
# A build-fuzz/ configured from another source folder is configured anew.
if [ -f build-fuzz/CMakeCache.txt ] &&
  ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" build-fuzz/CMakeCache.txt; then
  rm -rf build-fuzz/CMakeCache.txt build-fuzz/CMakeFiles
fi
cmake -S . -B build-fuzz -DORVEK_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j4 --target fuzzziele
mkdir -p build-fuzz/corpus/"$ziel"
cd build-fuzz
# Absolute paths: the targets change their current folder while they run.
exec ./fuzz_"$ziel" -max_total_time="$sekunden" "${optionen[@]}" \
  -artifact_prefix="$PWD/" -print_final_stats=1 "$PWD/corpus/$ziel" "$(dirname "$PWD")/fuzz/corpus/$saat"
