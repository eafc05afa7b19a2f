#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server, enters the level editor by the designers'
# key (the keypad's multiply), chooses the move tool by its letter M, clicks the truck (the press is off the
# selection, so the click selects), drags it a little to the right by a press on it, then undoes the move
# with Ctrl+Z and redoes it with Ctrl+Y. Then asks the program to stop (SIGTERM). Prints the program's output
# and its exit code as the last line ("exit N"). Runs in the caller's folder, whose Settings.ini holds the
# designers' switch; every wait is bounded by the clock.
# The truck drives until the editor comes, so the program tells where it shows (its foot, in the window's
# pixels) and the clicks go from there upward until one takes the truck.
# Usage: editor-tools-under-xvfb.sh PROGRAM
set -u
program=$1
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input -report-entity truck1
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  send_until "key 0x4d scan 0x32 down" xdotool key --window "$window" m
  click_the_entity_by_its_foot truck1
  truck_x=$entity_x
  truck_y=$entity_y
  sleep 0.5
  # A press on the selected truck hands the drag to the move mode.
  xdotool mousedown 1
  sleep 0.3
  for step in 1 2 3 4 5 6; do
    xdotool mousemove --window "$window" $((truck_x + step * 12)) "$truck_y"
    sleep 0.1
  done
  sleep 0.3
  xdotool mouseup 1
  if wait_for_line "Qv: editor: Move entity done: " program-output.txt; then
    sleep 0.5
    send_until "Qv: editor: Move entity undone: " xdotool key --window "$window" ctrl+z
    sleep 0.5
    send_until "Qv: editor: Move entity redone: " xdotool key --window "$window" ctrl+y
    sleep 0.5
  fi
fi
stop_program
