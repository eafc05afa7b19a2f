#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server, enters the level editor by the designers'
# key, clicks the truck, chooses "&Tools" / "D&ig in selected" and "&Lie down selected" with the mouse,
# presses U for the top view and Alt+Z twice for the zoom limits, and asks the program to stop (SIGTERM)
# once it told each. Prints the program's output and its exit code as the last line ("exit N"). Runs in
# the caller's folder, whose Settings.ini holds the designers' switch; every wait is bounded by the clock.
# Usage: editor-orders-under-xvfb.sh PROGRAM
set -u
program=$1
# The editor's layout (DejaVu Sans 13) in client coordinates: the fifth menu title, and its eleventh and
# fourteenth items, items 17 pixels apart from 33 below the menu bar's top.
tools_x=180
tools_y=9
item_x=200
lie_down_y=203
dig_in_y=254
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input -report-entity truck1
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  # The move tool, so that a click selects.
  send_until "key 0x4d scan 0x32 down" xdotool key --window "$window" m
  if click_the_entity_by_its_foot truck1; then
    choose_menu_item "&Tools" $tools_x $tools_y $item_x $dig_in_y
    wait_for_line "Qv: editor: orders: dig in, " program-output.txt
    choose_menu_item "&Tools" $tools_x $tools_y $item_x $lie_down_y
    wait_for_line "Qv: editor: orders: lie down, " program-output.txt
  fi
  send_until "Qv: editor: camera: " xdotool key --window "$window" u
  send_until "Qv: editor: zoom limits: 15 to 50" xdotool key --window "$window" alt+z
  sleep 0.5
  send_until "Qv: editor: zoom limits: 0 to " xdotool key --window "$window" alt+z
  sleep 1
fi
stop_program
