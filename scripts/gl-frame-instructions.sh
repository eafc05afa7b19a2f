#!/usr/bin/env bash
# Instructions a frame on OpenGL (llvmpipe), the sample level's against no level's, counted by callgrind:
# the same span of frames the frame benchmark times (QV_GL_STATISTICS_FROM up to the last), every thread
# of the rasteriser's with it, none of the level's load or the shutdown. Counts repeat where the machine's
# noise swamps processor time.
#   scripts/gl-frame-instructions.sh [PROGRAM [RUNS]]   (PROGRAM: build/rel/Source/Qv; RUNS: 3)
# Extra variables reach the program (QV_GL_DRAWS and the like are for a separate, uncounted run).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$here/build/rel/Source/Qv}")
runs=${2:-3}
from=60
frames=100
if [[ ! -x "$program" ]]; then
    echo "gl-frame-instructions: no program at $program (build the Release target Qv first)" >&2
    exit 2
fi
if ! command -v valgrind > /dev/null; then
    echo "gl-frame-instructions: valgrind is not installed" >&2
    exit 2
fi
if [[ ! "$runs" =~ ^[1-9][0-9]?$ ]]; then
    echo "gl-frame-instructions: RUNS must be a whole number from 1 to 99, not \"$runs\"" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One counted run in a fresh copy of the sample data; writes the span's instructions a frame to $1.result.
count() {
    local name=$1
    shift
    local folder=$work/$name
    mkdir -p "$folder"
    cp -R "$here/data/." "$folder/"
    (
        cd "$folder"
        XDG_CONFIG_HOME=$folder/config QV_GL_STATISTICS=$folder/statistics.txt QV_GL_STATISTICS_FROM=$from \
            QV_GL_STATISTICS_PIXELS=0 valgrind --tool=callgrind --callgrind-out-file="$folder/callgrind.%p" \
            '--dump-before=Platform::GlBackend::BeginSpan()' '--dump-after=Platform::GlBackend::EndSpan()' \
            "$program" -gfx gl -frames $frames "$@" > "$folder/output.txt" 2>&1
    ) || { echo "gl-frame-instructions: $name failed (see $folder/output.txt)" >&2; return 1; }
    # Part 2 is the span: dumped before its first mark and after its last.
    local span
    span=$(ls "$folder"/callgrind.*.2 2> /dev/null | head -n 1)
    if [[ -z "$span" ]] || ! grep -q '^summary:' "$span"; then
        echo "gl-frame-instructions: $name counted no span (a program that does not mark its frames?)" >&2
        return 1
    fi
    awk -v frames=$((frames - from)) '/^summary:/ { printf "%.0f\n", $2 / frames }' "$span" > "$work/$name.result"
}

pids=()
for ((i = 1; i <= runs; ++i)); do
    count "level$i" -level levels/Sample.level &
    pids+=($!)
    count "empty$i" &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
[[ $failed == 0 ]] || exit 1

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
level=$(cat "$work"/level*.result | median)
empty=$(cat "$work"/empty*.result | median)
echo "level instructions a frame: $(cat "$work"/level*.result | tr '\n' ' ')(median $level)"
echo "no level instructions a frame: $(cat "$work"/empty*.result | tr '\n' ' ')(median $empty)"
awk -v l="$level" -v e="$empty" 'BEGIN { printf "level / no level: %.2f\n", l / e }'
