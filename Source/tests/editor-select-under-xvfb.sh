#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server, enters the level editor by the designers'
# key (the keypad's multiply), chooses "&Select" in the "&Mode" menu by two clicks, then selects as a
# person does: a click on the ground below the horizon, a drag of a band over the level's middle, a click
# on the black sky. Then asks the program to stop (SIGTERM). Prints the program's output and its exit code
# as the last line ("exit N"). Runs in the caller's folder, whose Settings.ini holds the designers' switch;
# every wait is bounded by the clock.
# With "keys" after the program the select mode comes by the Mode menu's letters instead: M, then S.
# Usage: editor-select-under-xvfb.sh PROGRAM [keys]
set -u
program=$1
way=${2:-menu}
# The editor's layout (DejaVu Sans 13) in client coordinates: the fourth menu title, its second item, and
# the 3D view below the docked bars (y from about 225 down to the status bar).
mode_x=138
mode_y=9
select_x=150
select_y=50
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input -report-screens
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  if [ "$way" = keys ]; then
    # Move's letter first, so that only Select's own letter brings the select mode back.
    send_until "key 0x4d scan 0x32 down" xdotool key --window "$window" m
    sleep 0.5
    send_until "key 0x53 scan 0x1f down" xdotool key --window "$window" s
  else
    send_until 'opened: menu "&Mode"' xdotool mousemove --window "$window" $mode_x $mode_y click 1
    sleep 0.5
    xdotool mousemove --window "$window" $select_x $select_y click 1
  fi
  sleep 1
  # The pointer reaches each place a few frames before the button goes down, as a person's does (a press
  # reaches the editor before the pointer's last move).
  # A click on the ground: the level's ground is the node under it.
  xdotool mousemove --window "$window" 400 470
  sleep 0.3
  send_until "Qv: editor: 1 selected" xdotool click 1
  select_band_over_the_views_middle
  sleep 0.5
  xdotool mousemove --window "$window" 760 235
  sleep 0.3
  send_until "Qv: editor: 0 selected" xdotool click 1
fi
stop_program
