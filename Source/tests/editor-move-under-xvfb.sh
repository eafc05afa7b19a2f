#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server, enters the level editor by the designers'
# key (the keypad's multiply), chooses the select mode by its letter S and drags a band over the level's
# middle, which selects the units standing there; then chooses the move mode by its letter M and drags in
# the view from the left to the right: the selection slides along the ground as the pointer goes. Then asks
# the program to stop (SIGTERM). Prints the program's output and its exit code as the last line ("exit N").
# Runs in the caller's folder, whose Settings.ini holds the designers' switch; every wait is bounded by the
# clock.
# Usage: editor-move-under-xvfb.sh PROGRAM
set -u
program=$1
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input -report-screens
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  send_until "key 0x53 scan 0x1f down" xdotool key --window "$window" s
  sleep 1
  select_band_over_the_views_middle
  sleep 0.5
  send_until "key 0x4d scan 0x32 down" xdotool key --window "$window" m
  sleep 1
  # A drag to the right over the ground, in steps a few frames apart, as a hand moves.
  xdotool mousemove --window "$window" 300 420
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
  for step in 1 2 3 4 5 6; do
    xdotool mousemove --window "$window" $((300 + step * 25)) 420
    sleep 0.1
  done
  sleep 0.3
  xdotool mouseup 1
  wait_for_line "Qv: editor: [0-9]* moved by" program-output.txt
fi
stop_program
