#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server, enters the level editor by the designers'
# key, chooses "&File" / "Save landscape &vertex color" and "Save &global params" with the mouse, presses
# Ctrl+E for the resource list, and asks the program to stop (SIGTERM) once it told each was written.
# Prints the program's output and its exit code as the last line ("exit N"). Runs in the caller's folder,
# whose Settings.ini holds the designers' switch; every wait is bounded by the clock.
# With "optimized" it chooses "Save o&ptimized" alone and stops once the cache was told.
# Usage: editor-exports-under-xvfb.sh PROGRAM [optimized]
set -u
program=$1
only=${2:-}
# The editor's layout (DejaVu Sans 13) in client coordinates: the first menu title, and its sixth and
# seventh items (the fifth Save optimized), items 17 pixels apart from 33 below the menu bar's top.
file_x=${EXPORTS_FILE_X:-18}
file_y=9
item_x=60
optimized_y=101
vertex_colour_y=118
global_params_y=135
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ] && [ "$only" = optimized ]; then
  enter_editor_once_the_level_shows
  choose_menu_item "&File" $file_x $file_y $item_x $optimized_y
  wait_for_line "Qv: editor: terrain cache: " program-output.txt
  sleep 1
elif [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  choose_menu_item "&File" $file_x $file_y $item_x $vertex_colour_y
  wait_for_line "Qv: editor: vertex colours: " program-output.txt
  choose_menu_item "&File" $file_x $file_y $item_x $global_params_y
  wait_for_line "Qv: editor: global params: " program-output.txt
  # A second later, so that the list's time tells it was written anew.
  sleep 1.1
  send_until "Qv: editor: resource list: " xdotool key --window "$window" ctrl+e
  sleep 1
fi
stop_program
