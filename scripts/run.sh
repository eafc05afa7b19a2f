#!/usr/bin/env bash
# Installs, builds and runs the program on its bundled data. The program runs in the build folder's "run"
# folder (the sample data is copied there first), so the settings, logs and screenshots it writes never land
# in the repository. Arguments go to the program, e.g. "-frames 100 -screenshot last.bmp".
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${QV_BUILD_DIR:-build/release}
# clang, as the tests' build: the script machine's tail-call dispatch is clang's alone (gcc's loop of computed
# jumps is the slower one).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQV_BUILD_TESTS=OFF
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
