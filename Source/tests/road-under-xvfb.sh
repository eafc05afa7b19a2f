#!/usr/bin/env bash
# Plays the player's road in a real window on a private X server, on the real clock (no frame limit): the
# main menu's New, Scenario, Enter on the scenario list (its first row), the briefing's Next and the army
# screen's Start; the battle the script wins; Enter on the victory's window and on the results; Escape at the
# main menu and Enter on its question. Each input is sent again until the program shows what it leads to,
# every wait bounded by the clock. Prints the program's output and its exit code as the last line ("exit N").
# Usage: road-under-xvfb.sh PROGRAM [ARGUMENTS...]
set -u
program=$1
shift
source "$(dirname "$0")/xvfb-server.sh"
start_xvfb
SDL_VIDEODRIVER=x11 "$program" -window -report-screens "$@" >program-output.txt 2>&1 &
qv=$!
find_window

# Waits until the output holds at least N lines with the text, for up to the seconds given.
has_lines() { [ "$(grep -c -- "$2" program-output.txt 2>/dev/null)" -ge "$1" ]; }
wait_lines() {
  local until=$((SECONDS + $3))
  while [ $SECONDS -lt $until ]; do
    has_lines "$1" "$2" && return 0
    kill -0 $qv 2>/dev/null || return 1
    sleep 0.1
  done
  echo "the program did not show \"$2\" $1 times"
  return 1
}
# Sends the input until the output holds N lines with the text; a busy program (a level loading) is given
# ten seconds before the input goes again.
step() {
  local count=$1 seen=$2
  shift 2
  local until=$((SECONDS + 90))
  while [ $SECONDS -lt $until ]; do
    "$@"
    wait_lines "$count" "$seen" 10 >/dev/null && return 0
    kill -0 $qv 2>/dev/null || break
  done
  echo "the program did not show \"$seen\" $count times"
  return 1
}
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
key() { xdotool key --window "$window" "$1"; }

# The menus' buttons by the window's client pixels (the 1024 x 768 interface in 788 x 569).
if [ -n "$window" ] && wait_lines 1 "screen MainMenu shown" 60 &&
  step 1 "screen NewGameMenu shown" click 394 198 &&
  step 1 "screen ScenarioMenu shown" click 394 272 &&
  step 1 "screen Briefing shown" key Return &&
  step 1 "screen Management shown" key Return &&
  step 1 "screen Management left" key Return &&
  wait_lines 1 "mission ended: victory" 300 &&
  wait_lines 1 "screen MessageWindow shown" 60 &&
  step 1 "screen MissionEndDialog2 shown" key Return &&
  step 2 "screen MainMenu shown" key Return &&
  step 2 "screen MessageWindow shown" key Escape; then
  # Yes ends the program.
  until=$((SECONDS + 60))
  while [ $SECONDS -lt $until ] && kill -0 $qv 2>/dev/null; do
    key Return
    sleep 3
  done
fi
await_program
