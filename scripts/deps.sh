#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, the program and the tests
# need (and any named as arguments), and only those that are missing.
set -euo pipefail
pakete=(
  build-essential cmake g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-multimedia-dev qt6-translations-l10n libgl1-mesa-dev
  libsqlite3-dev fonts-liberation
  poppler-utils xvfb xauth xdg-utils
  pulseaudio pulseaudio-utils ffmpeg libavutil-dev
  "$@"
)
fehlend=()
for p in "${pakete[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    fehlend+=("$p")
  fi
done
if ((${#fehlend[@]})); then
  echo "Installiere: ${fehlend[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${fehlend[@]}"
fi
