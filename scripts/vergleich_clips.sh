#!/usr/bin/env bash
# Times the rule engine against CLIPS on the same generated workloads, whole
# process, loaded and run headless: the tree and the wide knowledge base
# (bench/arbeitslasten.h) for each N given (default 10000 100000). Both
# programs must print the same goal values; the table gives the best of
# five runs in seconds. Installs CLIPS (Debian package clips) and GNU time when missing.
#
#   bash scripts/vergleich_clips.sh [N ...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clips time >/dev/null
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target orvek_lauf >/dev/null
ordner=$(mktemp -d)
trap 'rm -rf "$ordner"' EXIT
groessen=("$@")
[ ${#groessen[@]} -gt 0 ] || groessen=(10000 100000)

bestzeit() {  # command...: the best wall time of five runs
  local beste="" t
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f %e -o "$ordner/zeit" "$@" >/dev/null 2>&1
    t=$(tail -n 1 "$ordner/zeit")
    if [ -z "$beste" ] || awk -v a="$t" -v b="$beste" 'BEGIN { exit !(a < b) }'; then beste=$t; fi
  done
  echo "$beste"
}

printf '%-6s %8s %10s %10s %8s\n' art N orvek clips verhaeltnis
for art in baum breit; do
  for n in "${groessen[@]}"; do
    wb="$ordner/$art$n.WBP" clp="$ordner/$art$n.clp" lauf="$ordner/lauf$art$n.clp"
    build/orvek_lauf --erzeugen "$art" "$n" "$wb" "$clp"
    printf '(load* "%s")\n(reset)\n(run)\n(exit)\n' "$clp" >"$lauf"
    if ! cmp -s <(build/orvek_lauf "$wb" | sort) <(clips -f2 "$lauf" | sort); then
      echo "$art $n: verschiedene Ergebnisse" >&2
      exit 1
    fi
    o=$(bestzeit build/orvek_lauf "$wb")
    c=$(bestzeit clips -f2 "$lauf")
    printf '%-6s %8s %10s %10s %8s\n' "$art" "$n" "$o" "$c" "$(awk -v a="$o" -v b="$c" 'BEGIN { printf "%.2f", a / b }')"
  done
done
