#!/usr/bin/env bash
# Installs what the build needs on a Debian machine. Idempotent; does nothing when all is there.
set -euo pipefail
# clang and its runtimes (sanitizers, libFuzzer) build the test tree and the program, and lld links the
# test tree. libmpg123 decodes MP3 sounds; sox (with its MP3 format) measures and converts sounds by hand.
# libimgui-dev (with its FreeType builder; libstb-dev for its pkg-config file) draws the editors.
packages=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          zlib1g-dev libpng-dev libjpeg-dev liblua5.4-dev libsquish-dev libstb-dev libssl-dev clang libclang-rt-14-dev
          libepoxy-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libsdl2-dev xvfb xdotool
          lld libfreetype-dev libfontconfig1-dev libharfbuzz-dev fonts-dejavu-core fonts-liberation2 libmpg123-dev sox libsox-fmt-mp3
          libimgui-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# A comma-decimal locale, so the tests can show that number reading and writing ignore the process locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  if ! dpkg-query -W -f='${Status}' locales 2>/dev/null | grep -q "install ok installed"; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends locales
  fi
  $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
