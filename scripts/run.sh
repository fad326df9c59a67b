#!/usr/bin/env bash
# Installs what is missing, builds the two programs and the README's two
# text tools (not the tests and benchmarks), and starts the programming
# module in the programs' folder, build/bin/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
if [ ! -f build/CMakeCache.txt ]; then
  echo "Orvek wird eingerichtet ..."
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
# Only the programs, the help documents and the text tools. The build's own
# lines become one progress line; they are shown in full only when the
# build fails.
protokoll=$(mktemp)
trap 'rm -f "$protokoll"' EXIT
set +e
cmake --build build -j"$(nproc)" --target programme >"$protokoll" 2>&1 &
bau=$!
stand=""
while kill -0 "$bau" 2>/dev/null; do
  neu=$(grep -o '^\[ *[0-9]*%\]' "$protokoll" | tail -n 1 | tr -dc '0-9')
  if [ -n "$neu" ] && [ "$neu" != "$stand" ] && [ "$neu" != 100 ]; then
    stand=$neu
    printf '\rOrvek wird gebaut: %3s %%' "$stand"
  fi
  sleep 0.5
done
wait "$bau"
ergebnis=$?
set -e
[ -n "$stand" ] && printf '\rOrvek wird gebaut: fertig\n'
if [ "$ergebnis" -ne 0 ]; then
  cat "$protokoll" >&2
  echo "Der Bau ist fehlgeschlagen." >&2
  exit 1
fi
# Started in its own folder, as a desktop starts it.
cd build/bin
exec ./orvekpro
