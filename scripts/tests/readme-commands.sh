#!/usr/bin/env bash
# Runs the commands of README.md as a newcomer would type them: every line of its indented blocks that
# starts with "Qv" runs in a fresh folder holding a copy of the sample data (the run folder of
# scripts/run.sh), with the built program for "Qv", and must end with exit code 0. A block's lines run
# one after another in one folder, so a later line finds what an earlier one wrote; a block of a host
# and its joiners ("Qv /host" then "Qv /client") runs them side by side. The other commands (the ones that
# install, build or fuzz for long) are too costly for a test run: of those, the scripts and files of the
# repository they name must exist.
#   readme-commands.sh PROGRAM [README]
set -uo pipefail
# A command with -window shows its window on SDL's offscreen video: no display is needed.
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
program=$(realpath "$1")
repo=$(realpath "$(dirname "$0")/../..")
readme=${2:-$repo/README.md}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
passed=0
failed=0
report() {
  if [ "$1" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $2"; fi
}

# The blocks: lines indented by four spaces, continued by a trailing backslash, comments and prompts
# left out; a blank or unindented line ends a block. Each block becomes one line of its commands joined by
# a tab.
mapfile -t blocks < <(awk '
  function add(line) { gsub(/[ \t]+/, " ", line); block = block == "" ? line : block "\t" line }
  function flush() { if (pending != "") add(pending); pending = ""; if (block != "") print block; block = "" }
  /^    / {
    line = $0; sub(/^ +/, "", line); sub(/[ \t]+#.*$/, "", line); sub(/^#.*$/, "", line)
    if (line == "") next
    if (pending != "") { line = pending " " line; pending = "" }
    if (line ~ /\\$/) { sub(/[ \t]*\\$/, "", line); pending = line; next }
    add(line)
    next
  }
  { flush() }
  END { flush() }' "$readme")

run_block() {
  local folder=$1 block=$2 line status=0 pids=() host=""
  IFS=$'\t' read -r -a lines <<<"$block"
  for line in "${lines[@]}"; do
    read -r -a words <<<"$line"
    if [ "${words[0]}" = Qv ]; then
      words[0]=$program
      if [ "${words[1]:-}" = /host ] || { [ -n "$host" ] && [ "${words[1]:-}" = /client ]; }; then
        # A host and its joiners play together, each in a folder of its own.
        local own=$folder/${#pids[@]}
        mkdir -p "$own" && cp -R "$repo/data/." "$own/"
        (cd "$own" && timeout 240 "${words[@]}" >"$own/output.txt" 2>&1) &
        pids+=($!)
        host=yes
        continue
      fi
      (cd "$folder" && timeout 240 "${words[@]}" >"$folder/output.txt" 2>&1) || {
        status=$?; echo "\"$line\" ended with $status:"; tail -5 "$folder/output.txt"
      }
    else
      # Costly: the scripts and repository files it names must be there (not what a build makes).
      for word in "${words[@]}"; do
        word=${word#-*=}
        case $word in
          build/*|*=*|-*) continue ;;
          */*) ;;
          *) continue ;;
        esac
        [ -e "$repo/$word" ] || { status=1; echo "\"$line\" names $word, which is not in the repository"; }
      done
    fi
  done
  local player=0
  for pid in "${pids[@]}"; do
    wait "$pid" || {
      status=$?; echo "player $player of \"$block\" ended with $status:"
      # A stalled game shows itself in its orders, pauses and waits, not only in its last lines.
      grep -E "order at|pause|waiting|no frame|session|left|dropped" "$folder/$player/output.txt" | head -n 40
      echo "..."; tail -n 8 "$folder/$player/output.txt"
    }
    player=$((player + 1))
  done
  return "$status"
}

index=0
for block in "${blocks[@]}"; do
  index=$((index + 1))
  folder=$work/block$index
  mkdir -p "$folder" && cp -R "$repo/data/." "$folder/"
  run_block "$folder" "$block"
  report $? "${block//$'\t'/ ; }"
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
