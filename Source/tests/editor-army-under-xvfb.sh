#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server, enters the level editor by the designers'
# key, chooses "&Tools" / "&Place default army" with the mouse, and asks the program to stop (SIGTERM) once
# it told what the command placed. Prints the program's output and its exit code as the last line
# ("exit N"). Runs in the caller's folder, whose Settings.ini holds the designers' switch; every wait is
# bounded by the clock.
# Usage: editor-army-under-xvfb.sh PROGRAM
set -u
program=$1
# The editor's layout (DejaVu Sans 13) in client coordinates: the fifth menu title, and its seventh item,
# items 17 pixels apart from 33 below the menu bar's top.
tools_x=${ARMY_TOOLS_X:-180}
tools_y=9
item_x=${ARMY_ITEM_X:-200}
army_y=${ARMY_ITEM_Y:-135}
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  send_until 'opened: menu "&Tools"' xdotool mousemove --window "$window" $tools_x $tools_y click 1
  sleep 0.5
  xdotool mousemove --window "$window" $item_x $army_y
  sleep 0.3
  xdotool click 1
  wait_for_line "Qv: editor: default army of " program-output.txt
  sleep 1
fi
stop_program
