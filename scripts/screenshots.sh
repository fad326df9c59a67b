#!/usr/bin/env bash
# Builds and draws pictures of the windows into build/screenshots/ (offscreen,
# no display needed), on the example beside the programs in build/bin/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
mkdir -p build/screenshots
QT_QPA_PLATFORM=offscreen build/bildschirmfotos build/screenshots build/bin/HAUSTIER.WBP
ls build/screenshots
