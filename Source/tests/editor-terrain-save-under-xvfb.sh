#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server, enters the level editor by the designers'
# key (the keypad's multiply), learns where the truck shows from the move tool (M), chooses the terrain tool
# by its letter T, holds the left button for about a second on the ground at the truck's foot, lets go, and
# saves the level with Ctrl+S as a person types it (both keys sent at once). Waits for the program to tell
# that the level was written, then asks it to stop (SIGTERM). Prints the program's output and its exit code
# as the last line ("exit N"). Runs in the caller's folder, whose Settings.ini holds the designers' switch;
# every wait is bounded by the clock.
# Usage: editor-terrain-save-under-xvfb.sh PROGRAM
set -u
program=$1
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input -report-entity truck1
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  if paint_a_terrain_stroke_by_the_truck; then
    sleep 0.5
    # Once: the first Ctrl+S must save.
    xdotool key --window "$window" --delay 0 ctrl+s
    wait_for_line "Qv: editor: level saved: " program-output.txt
  fi
fi
stop_program
