#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server, enters the level editor by the designers'
# key, opens the entities pane by the "&View" menu's "&Entities" and opens the root's first folder by its
# button. The pane reports where its top row lies ("Qv: tree: Entities shown: Root at X,Y button X,Y");
# the rows below it are 16 pixels apart, each level 19 further right. Then asks the program to stop
# (SIGTERM). Prints the program's output and its exit code as the last line ("exit N"). Runs in the caller's folder, whose Settings.ini holds the designers' switch; every
# wait is bounded by the clock.
# Usage: editor-panes-under-xvfb.sh PROGRAM
set -u
program=$1
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  if show_the_entities_pane; then
    shown=$(grep -m1 "Qv: tree: Entities shown: " program-output.txt)
    read -r button_x button_y < <(echo "$shown" | sed -n 's/.* button \([0-9-]*\),\([0-9-]*\)$/\1 \2/p')
    # The root's first folder lies one row down and one level in; its button opens it.
    xdotool mousemove --window "$window" $((button_x + 19)) $((button_y + 16))
    sleep 0.3
    send_until "Qv: tree: Entities: /Root/.* opened" xdotool click 1
    sleep 0.5
  fi
fi
stop_program
