#!/usr/bin/env bash
# Writes the sample level's terrain files under data/ with terrainlevel (tools/terrain), building it
# first when the build folder does not hold it yet. Usage: tools/terrain/make-sample-level.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-${QV_BUILD_DIR:-build/release}}
tool="$build/tools/terrain/terrainlevel"
if [ ! -x "$tool" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
  cmake --build "$build" --target terrainlevel
fi
"$tool" data
echo "Sample level terrain written to data/."
