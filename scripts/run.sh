#!/usr/bin/env bash
# Installs, builds and runs the program on its bundled data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${QV_BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)"
if [ -x "$build/Source/Qv" ]; then
  exec "$build/Source/Qv" "$@"
fi
echo "Everything is built; the program Qv is not built yet."
