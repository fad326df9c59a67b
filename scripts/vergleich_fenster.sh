#!/usr/bin/env bash
# Compares the CPU time of the user module (build/bin/orvek, windows on a
# private Xvfb display) with the headless runner (build/orvek_lauf) on the
# same run file, the generated tree of N rules (bench/arbeitslasten.h,
# default 100000). The user module runs the file beside it without asking
# and then waits at its result screen: its CPU time is read once it sleeps
# and its utime + stime (/proc/PID/stat, every thread) have stopped rising
# for a second, to the nanosecond from the scheduler's account of each
# thread (/proc/PID/task/*/schedstat); then it is ended. The runner's CPU
# time comes from the kernel's accounting of the child (getrusage, to the
# millisecond).
# Each program's time on a one-rule tree (its start-up) is taken off, in the
# same round. Rounds alternate the order of the two programs; the table
# gives the medians and the median of the per-round ratios.
#
#   bash scripts/vergleich_fenster.sh [N]
#   RUNDEN=n   rounds (default 9)
#   PLATTFORM=offscreen   Qt's offscreen platform instead of Xvfb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh >/dev/null
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target orvek orvek_lauf >/dev/null
n=${1:-100000}
runden=${RUNDEN:-9}
ordner=$(mktemp -d)
xvfb=""
aufraeumen() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$ordner"
}
trap aufraeumen EXIT
takt=$(getconf CLK_TCK)

# One folder per run file: the program and its run file ("orvek.WBB").
for groesse in gross klein; do
  mkdir -p "$ordner/$groesse"
  cp build/bin/orvek "$ordner/$groesse/orvek"
done
build/orvek_lauf --erzeugen baum "$n" "$ordner/gross/orvek.WBB"
build/orvek_lauf --erzeugen baum 1 "$ordner/klein/orvek.WBB"
for groesse in gross klein; do
  [ -n "$(build/orvek_lauf "$ordner/$groesse/orvek.WBB")" ] || {
    echo "$groesse: kein Ergebnis" >&2
    exit 1
  }
done

if [ "${PLATTFORM:-xvfb}" = offscreen ]; then
  anzeige=(QT_QPA_PLATFORM=offscreen)
else
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$ordner/anzeige" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$ordner/anzeige" ] && break; sleep 0.1; done
  [ -s "$ordner/anzeige" ] || { echo "Xvfb startet nicht" >&2; exit 1; }
  anzeige=(DISPLAY=":$(cat "$ordner/anzeige")" QT_QPA_PLATFORM=xcb)
fi

# CPU seconds of the user module until it waits at its result screen.
fenster_cpu() {  # folder
  local xdg pid stat zustand t ns vorher=-1 ruhig=0
  xdg=$(mktemp -d "$ordner/xdg.XXXXXX")
  chmod 700 "$xdg"
  env "${anzeige[@]}" XDG_RUNTIME_DIR="$xdg" "$1/orvek" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1200); do
    sleep 0.05
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || { echo "orvek endete vor dem Ergebnis" >&2; exit 1; }
    stat=${stat##*) }
    read -r zustand _ _ _ _ _ _ _ _ _ _ u s _ <<<"$stat"
    t=$((u + s))
    if [ "$zustand" = S ] && [ "$t" -eq "$vorher" ]; then ruhig=$((ruhig + 1)); else ruhig=0; fi
    vorher=$t
    [ "$ruhig" -ge 20 ] && break
  done
  # The scheduler's nanoseconds of the threads alive now; the clock ticks
  # above count those that ended too, but only to 1/CLK_TCK: the larger.
  ns=$(cat "/proc/$pid/task/"*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }')
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -rf "$xdg"
  [ "$ruhig" -ge 20 ] || { echo "orvek wartet nicht am Ergebnis" >&2; exit 1; }
  awk -v t="$t" -v hz="$takt" -v ns="${ns:-0}" \
    'BEGIN { a = t / hz; b = ns / 1e9; printf "%.3f\n", (b > a ? b : a) }'
}

lauf_cpu() {  # run file
  local TIMEFORMAT='%3U %3S' t
  t=$( { time build/orvek_lauf "$1" >/dev/null 2>&1; } 2>&1)
  awk '{ printf "%.3f\n", $1 + $2 }' <<<"$t"
}

median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

fg=() fk=() lg=() lk=() anteil=()
for ((r = 1; r <= runden; r++)); do
  if ((r % 2)); then
    a=$(fenster_cpu "$ordner/gross"); b=$(fenster_cpu "$ordner/klein")
    c=$(lauf_cpu "$ordner/gross/orvek.WBB"); d=$(lauf_cpu "$ordner/klein/orvek.WBB")
  else
    c=$(lauf_cpu "$ordner/gross/orvek.WBB"); d=$(lauf_cpu "$ordner/klein/orvek.WBB")
    a=$(fenster_cpu "$ordner/gross"); b=$(fenster_cpu "$ordner/klein")
  fi
  fg+=("$a") fk+=("$b") lg+=("$c") lk+=("$d")
  anteil+=("$(awk -v a="$a" -v b="$b" -v c="$c" -v d="$d" 'BEGIN { x = c - d; if (x < 0.001) x = 0.001; printf "%.3f", (a - b) / x }')")
done
printf 'CPU-Sekunden, Baum %s, Median von %s Runden (%s)\n' "$n" "$runden" "${PLATTFORM:-xvfb}"
printf '%-11s %9s %9s %9s\n' programm gross klein differenz
printf '%-11s %9s %9s %9s\n' orvek "$(median "${fg[@]}")" "$(median "${fk[@]}")" \
  "$(awk -v a="$(median "${fg[@]}")" -v b="$(median "${fk[@]}")" 'BEGIN { printf "%.3f", a - b }')"
printf '%-11s %9s %9s %9s\n' orvek_lauf "$(median "${lg[@]}")" "$(median "${lk[@]}")" \
  "$(awk -v a="$(median "${lg[@]}")" -v b="$(median "${lk[@]}")" 'BEGIN { printf "%.3f", a - b }')"
printf 'orvek / orvek_lauf (ohne Start), Median je Runde: %s\n' "$(median "${anteil[@]}")"
