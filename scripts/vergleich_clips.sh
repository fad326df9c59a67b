#!/usr/bin/env bash
# Times the rule engine against CLIPS and SWI-Prolog on the same generated
# workloads (bench/arbeitslasten.h: tree, wide, chains), whole processes,
# headless: Orvek loads its checked file, CLIPS runs from its text (load*)
# and from a binary image (bsave/bload), SWI-Prolog from its text and from
# its compiled form (.qlf). Every system computes the certainties the
# engine's way, and every one must print the same goal values and
# certainties, or the script stops.
#
# The measure is CPU time (user + system) from the kernel's accounting of
# each child process (getrusage, as /usr/bin/time reads it, to the
# millisecond). Orvek and each other system run in alternating pairs (the
# order swapped every round), so drift of the machine enters both sides of a
# pair; the table gives the median time of each program and the median of
# the per-pair ratios Orvek / other. Peak memory (/usr/bin/time) follows.
# Installs CLIPS, SWI-Prolog and GNU time when missing.
#
#   bash scripts/vergleich_clips.sh [N ...]      (default 10000 100000)
#   RUNDEN=n   pairs per program and workload (default 7)
#   ARTEN="baum breit ketten"   the workloads
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clips swi-prolog-nox time >/dev/null
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target orvek_lauf >/dev/null
lauf=$PWD/build/orvek_lauf
ordner=$(mktemp -d)
trap 'rm -rf "$ordner"' EXIT
groessen=("$@")
[ ${#groessen[@]} -gt 0 ] || groessen=(10000 100000)
runden=${RUNDEN:-7}
read -r -a arten <<<"${ARTEN:-baum breit ketten}"
systeme=(clips_text clips_bild swi_text swi_qlf)

# The command line of a system for the workload files $w.*, in $befehl.
befehl_setzen() {  # system w
  case $1 in
    orvek) befehl=("$lauf" "$2.WBP") ;;
    clips_text) befehl=(clips -f2 "$2.lauf_text.clp") ;;
    clips_bild) befehl=(clips -f2 "$2.lauf_bild.clp") ;;
    swi_text) befehl=(swipl -g main -t halt "$2.pl") ;;
    swi_qlf) befehl=(swipl -g main -t halt "$2.qlf") ;;
  esac
}

# Runs a system once; prints its CPU seconds. Its output goes to $ordner/aus.
cpu() {  # system w
  local TIMEFORMAT='%3U %3S' t
  befehl_setzen "$1" "$2"
  if ! t=$( { time "${befehl[@]}" >"$ordner/aus" 2>"$ordner/fehler"; } 2>&1); then
    echo "$1 $2: fehlgeschlagen" >&2
    cat "$ordner/fehler" >&2
    exit 1
  fi
  awk '{ printf "%.3f\n", $1 + $2 }' <<<"$t"
}

median() {  # numbers...
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

verhaeltnis() { awk -v a="$1" -v b="$2" 'BEGIN { if (b < 0.001) b = 0.001; printf "%.3f", a / b }'; }

vorbereiten() {  # art n w
  local w=$3
  "$lauf" --erzeugen "$1" "$2" "$w.WBP" "$w.clp" "$w.pl"
  printf '(load* "%s")\n(bsave "%s")\n(exit)\n' "$w.clp" "$w.bin" >"$w.bild.clp"
  clips -f2 "$w.bild.clp" >/dev/null 2>&1
  [ -s "$w.bin" ] || { echo "$w.bin: kein CLIPS-Abbild" >&2; exit 1; }
  printf '(load* "%s")\n(reset)\n(run)\n(exit)\n' "$w.clp" >"$w.lauf_text.clp"
  printf '(bload "%s")\n(reset)\n(run)\n(exit)\n' "$w.bin" >"$w.lauf_bild.clp"
  swipl -q -g "qcompile('$w.pl')" -t halt >/dev/null 2>&1
  [ -s "$w.qlf" ] || { echo "$w.qlf: nicht kompiliert" >&2; exit 1; }
}

# Every system prints the same goal values and certainties (in any order);
# prints the peak memory of each in MB.
pruefen() {  # art n w
  local s speicher=""
  "$lauf" "$3.WBP" | sort >"$ordner/erwartet"
  [ -s "$ordner/erwartet" ] || { echo "$1 $2: keine Ergebnisse" >&2; exit 1; }
  for s in orvek "${systeme[@]}"; do
    befehl_setzen "$s" "$3"
    /usr/bin/time -f %M -o "$ordner/speicher" "${befehl[@]}" 2>/dev/null | sort >"$ordner/ergebnis"
    if ! cmp -s "$ordner/erwartet" "$ordner/ergebnis"; then
      echo "$1 $2: $s zeigt andere Ergebnisse als orvek:" >&2
      diff "$ordner/erwartet" "$ordner/ergebnis" | head -n 10 >&2
      exit 1
    fi
    speicher+=" $(awk '{ printf "%.0f", $1 / 1024 }' "$ordner/speicher")"
  done
  echo "$speicher"
}

printf 'CPU-Sekunden (Median von %s Paaren) und Median der Verhaeltnisse orvek/andere je Paar\n' "$runden"
format='%-7s %7s %7s %10s %10s %9s %9s | %12s %12s %10s %10s\n'
# shellcheck disable=SC2059
printf "$format" art N orvek clips_text clips_bild swi_text swi_qlf o/clips_text o/clips_bild \
  o/swi_text o/swi_qlf
speichertabelle=()
for art in "${arten[@]}"; do
  for n in "${groessen[@]}"; do
    w="$ordner/$art$n"
    vorbereiten "$art" "$n" "$w"
    speichertabelle+=("$(printf '%-7s %7s' "$art" "$n")$(pruefen "$art" "$n" "$w")")
    o=()
    declare -A zeiten=() anteile=()
    for ((r = 1; r <= runden; r++)); do
      for s in "${systeme[@]}"; do
        if ((r % 2)); then
          a=$(cpu orvek "$w"); b=$(cpu "$s" "$w")
        else
          b=$(cpu "$s" "$w"); a=$(cpu orvek "$w")
        fi
        o+=("$a")
        zeiten[$s]+=" $b"
        anteile[$s]+=" $(verhaeltnis "$a" "$b")"
      done
    done
    spalten=("$art" "$n" "$(median "${o[@]}")")
    # shellcheck disable=SC2086
    for s in "${systeme[@]}"; do spalten+=("$(median ${zeiten[$s]})"); done
    # shellcheck disable=SC2086
    for s in "${systeme[@]}"; do spalten+=("$(median ${anteile[$s]})"); done
    # shellcheck disable=SC2059
    printf "$format" "${spalten[@]}"
    unset zeiten anteile
    rm -f "$w".*
  done
done
printf '\nSpitzenspeicher (MB)\n%-7s %7s %7s %10s %10s %9s %9s\n' art N orvek clips_text clips_bild \
  swi_text swi_qlf
for z in "${speichertabelle[@]}"; do
  read -r -a f <<<"$z"
  printf '%-7s %7s %7s %10s %10s %9s %9s\n' "${f[@]}"
done
