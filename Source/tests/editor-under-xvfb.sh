#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server, enters the level editor by the designers'
# key (the keypad's multiply, pressed as a person presses it), opens the "&View" menu by a click on its
# title in the drawn menu bar and closes it with Escape, then asks the program to stop (SIGTERM). Prints
# the program's output and its exit code as the last line ("exit N"). Runs in the caller's folder, whose
# Settings.ini holds the designers' switch; every wait is bounded by the clock.
# Usage: editor-under-xvfb.sh PROGRAM
set -u
program=$1
# The third title of the editor's menu bar ("File", "Edit", "View" in DejaVu Sans 13): client coordinates.
view_x=93
view_y=9
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input -report-screens
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  send_until 'opened: menu "&View"' xdotool mousemove --window "$window" $view_x $view_y click 1
  send_until "key 0x1b" xdotool key --window "$window" Escape
fi
stop_program
