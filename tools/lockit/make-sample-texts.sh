#!/usr/bin/env bash
# Writes data/Local/English/LockitText.txt from tools/lockit/English.txt with lockit, building it first
# when the build folder does not hold it yet. Usage: tools/lockit/make-sample-texts.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-${QV_BUILD_DIR:-build/release}}
tool="$build/tools/lockit/lockit"
if [ ! -x "$tool" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
  cmake --build "$build" --target lockit
fi
"$tool" tools/lockit/English.txt data/Local/English/LockitText.txt
