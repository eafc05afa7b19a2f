#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server for a set number of frames, enters the level
# editor by the designers' key, shows the entity statistics bar by the "&View" menu's "Entity Stats" and
# then the query table by its "Query Table" (last, since the table's window opens over the menu bar), and
# asks the program to stop (SIGTERM) once its last frame reported the desktop. Prints the program's output
# and its exit code as the last line ("exit N"). Runs in the caller's folder, whose Settings.ini holds the
# designers' switch; every wait is bounded by the clock.
# Usage: editor-tables-under-xvfb.sh PROGRAM FRAMES
set -u
program=$1
frames=$2
# The editor's layout (DejaVu Sans 13) in client coordinates: the third menu title, and the View menu's
# items 17 pixels apart below the menu bar, a separator of 5 after the second: "Query Table" is the
# thirteenth item, "Entity Stats" the sixteenth.
view_x=97
view_y=9
item_x=150
query_table_y=243
entity_stats_y=294
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input -report-desktop -frames "$frames"
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  for item_y in $entity_stats_y $query_table_y; do
    # Each opening is told once: the next is awaited as one more line than before.
    opened=$(grep -c 'opened: menu "&View"' program-output.txt)
    until=$((SECONDS + 60))
    while [ $SECONDS -lt $until ] && [ "$(grep -c 'opened: menu "&View"' program-output.txt)" -le "$opened" ]; do
      xdotool mousemove --window "$window" $view_x $view_y click 1
      sleep 1
    done
    sleep 0.5
    xdotool mousemove --window "$window" $item_x $item_y
    sleep 0.3
    xdotool click 1
    sleep 1
  done
  # The last frame comes at the window's real pace, well after the clicks.
  until=$((SECONDS + 240))
  while [ $SECONDS -lt $until ] && ! grep -q "Qv: desktop at frame " program-output.txt; do sleep 0.5; done
  sleep 1
fi
stop_program
