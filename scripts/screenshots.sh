#!/usr/bin/env bash
# Builds and draws pictures of the windows into build/screenshots/ (offscreen,
# no display needed), on the example beside the programs in build/bin/. The
# message and input boxes are also taken as openbox frames them, on a private
# Xvfb display (meldung_*.png, eingabe_suchen.png), when Xvfb and openbox are
# there (bash scripts/deps.sh openbox).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
mkdir -p build/screenshots
QT_QPA_PLATFORM=offscreen build/bildschirmfotos build/screenshots build/bin/HAUSTIER.WBP

if command -v Xvfb >/dev/null && command -v openbox >/dev/null; then
  ordner=$(mktemp -d)
  xvfb="" wm=""
  aufraeumen() {
    [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$ordner"
  }
  trap aufraeumen EXIT
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$ordner/anzeige" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$ordner/anzeige" ] && break; sleep 0.1; done
  [ -s "$ordner/anzeige" ] || { echo "Xvfb startet nicht" >&2; exit 1; }
  export DISPLAY=":$(cat "$ordner/anzeige")"
  # openbox with its own empty configuration folder: its defaults.
  XDG_CONFIG_HOME="$ordner" openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$ordner" build/bildschirmfotos --mit-rahmen build/screenshots
else
  echo "Ohne Xvfb und openbox keine Bilder mit Fensterrahmen (bash scripts/deps.sh openbox)." >&2
fi
ls build/screenshots
