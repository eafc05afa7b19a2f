#!/usr/bin/env bash
# Runs a benchmark program at test size: every benchmark once, briefly, and fails when the program fails
# or any benchmark reports an error (a work counter that is not above zero is one, TestSupport/BenchWork.h)
# or reports no work counter at all (its row lacks the label "work shown");
# QV_BENCH_TEST_SIZE tells the benchmarks of fixed iteration counts to run once.
# The figures mean nothing here (sanitizer build, shared cores); this only shows that each benchmark does
# the work it names. The largest sizes are left out: the sizes below them run the same code.
set -uo pipefail
program=$1
name=$(basename "$program")
declare -A largest=(
  [QvEntities_bench]='ChainLevel.*/100000'
  [QvMovement_bench]='TicksUntilAnOrderHasAllItsPaths/1/200'
  [QvAI_bench]='OfRunningBattle/600|TwoCrowds(InContact|Alone)/300|TwoArmies(MarchIntoContactAndFight|StandWithTheirComputerPlayersStoppedBaseline)/1000|OneSquadBindsItsMembers/(800|2000)'
  [Net_bench]='LockStepLatency(Loopback|Hub)/(4|8)/|LockStepLatency(Loopback|Hub)/2/(5|10)/'
)
filter=.
if [ -n "${largest[$name]:-}" ]; then
  filter="-(${largest[$name]})"
fi
output=$(QV_BENCH_TEST_SIZE=1 "$program" --benchmark_min_time=0.001 --benchmark_filter="$filter" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" -ne 0 ]; then
  echo "bench-smoke: $name exited with $status"
  exit 1
fi
if grep -q 'ERROR OCCURRED' <<<"$output"; then
  echo "bench-smoke: $name: a benchmark reported an error (above)"
  exit 1
fi
names=$(QV_BENCH_TEST_SIZE=1 "$program" --benchmark_list_tests --benchmark_filter="$filter" 2>/dev/null)
unshown=$(awk 'NR == FNR { want[$1] = 1; next } ($1 in want) && /work shown/ { delete want[$1] }
               END { for (n in want) print n }' <(printf '%s\n' "$names") <(printf '%s\n' "$output"))
if [ -n "$unshown" ]; then
  echo "bench-smoke: $name: no work counter reported (TestSupport/BenchWork.h) by:" $unshown
  exit 1
fi
echo "bench-smoke: $name: every benchmark ran and did its work"
