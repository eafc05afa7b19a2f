#!/usr/bin/env bash
# Installs, builds and runs the program on its bundled data. The program runs in the build folder's "run"
# folder (the sample data is copied there first), so the settings, logs and screenshots it writes never land
# in the repository. Arguments go to the program, e.g. "-frames 100 -screenshot last.bmp".
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${QV_BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)"
if [ -x "$build/Source/Qv" ]; then
  program=$(realpath "$build/Source/Qv")
  run_dir="$build/run"
  mkdir -p "$run_dir"
  # Sample data over what an earlier run left; the settings the program made itself are kept.
  cp -R data/. "$run_dir/"
  cd "$run_dir"
  exec "$program" "$@"
fi
echo "Everything is built; the program Qv is not built yet."
