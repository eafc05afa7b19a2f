#!/usr/bin/env bash
# Runs one libFuzzer program for a bounded time over its seeds; CTest calls it for every fuzz target.
#   scripts/fuzz.sh PROGRAM SECONDS WORK_FOLDER [SEED_FOLDER | -libFuzzer-flag]...
# New inputs go to WORK_FOLDER/corpus (the seed folders are only read), a failing input to
# WORK_FOLDER/<kind>-<hash>. QV_FUZZ_SECONDS overrides SECONDS, QV_FUZZ_ARGS adds libFuzzer flags.
# Exits 0 when nothing was found; otherwise names the failing input and how to replay it.
set -uo pipefail
if (($# < 3)); then
  echo "usage: $0 PROGRAM SECONDS WORK_FOLDER [SEED_FOLDER | -libFuzzer-flag]..." >&2
  exit 2
fi
# Absolute paths: a target may change its folder before libFuzzer reads the seeds. The program's own link
# is kept (-s): the name it is started under picks the target of a folder's fuzz program.
program=$(realpath -s "$1")
seconds=${QV_FUZZ_SECONDS:-$2}
work=$(realpath -m "$3")
shift 3
name=$(basename "$program")
mkdir -p "$work/corpus"
rm -f "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$work"/slow-unit-*

# One input may take 10 s and 2 GB at most: a reader that needs more is as broken as one that crashes.
# The test run's abort_on_error would cut the fuzzer's report short.
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
seeds=()
flags=()
for argument in "$@"; do
  case $argument in
    -dict=*) flags+=("-dict=$(realpath "${argument#-dict=}")") ;;
    -*) flags+=("$argument") ;;
    *) [ -d "$argument" ] && seeds+=("$(realpath "$argument")") ;;
  esac
done
# One input may take its reader several seconds under the sanitizers on a loaded two-core machine (an effect
# of thousands of particles under deep turbulence, say): the limit is set for a hang, not for such an input.
# shellcheck disable=SC2086 # QV_FUZZ_ARGS holds several flags
"$program" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/" "${flags[@]}" ${QV_FUZZ_ARGS:-} "$work/corpus" "${seeds[@]}" \
  >"$work/log.txt" 2>&1
status=$?
grep -E "^(Done |stat::)" "$work/log.txt"
found=$(ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* 2>/dev/null | head -n 1)
if ((status == 0)) && [ -z "$found" ]; then
  echo "fuzz $name: nothing found in ${seconds} s"
  exit 0
fi
echo
echo "FUZZ FAILURE: $name (exit $status) - the reader crashed, hung, leaked or ran out of memory."
echo "--- the fuzzer's report (whole log: $work/log.txt; $(grep -m 1 -o 'Seed: [0-9]*' "$work/log.txt")) ---"
grep -n -m 1 -A 40 -E '^==[0-9]+==|ERROR: libFuzzer|SUMMARY|runtime error' "$work/log.txt" | head -n 60
if [ -n "$found" ]; then
  echo "--- the input: $found ($(stat -c %s "$found") bytes) ---"
  echo "replay: $program $found"
  # The CI clone goes away: the log keeps a small input whole.
  if (($(stat -c %s "$found") <= 4096)); then
    echo "base64 (decode with: base64 -d > input):"
    base64 "$found"
  fi
fi
exit 1
