#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server, enters the level editor by the designers'
# key, opens tank1's property window from the entities pane and chooses its OverrideModelName with the
# file dialog, as a person does: a click on the Name row makes the grid current, Down makes the next row,
# OverrideModelName, current (the program tells each row that becomes current with the middle of its value
# cell: "Qv: property window: row "NAME" at X,Y"), a double click on that row's button cell (left of the
# value cell) opens the file dialog ("Qv: opened: open-file dialog"), whose name field takes "Models/Tank.bmod" typed
# and Return; Down then makes the next row current once the dialog has closed. Every wait is on a line the program prints, bounded by the clock. Then asks the program to stop
# (SIGTERM); the desktop it leaves is reported. Prints the program's output and its exit code as the last
# line ("exit N"). Runs in the caller's folder (a copy of the sample data), whose Settings.ini holds the
# designers' switch.
# Usage: editor-file-chooser-under-xvfb.sh PROGRAM
set -u
program=$1
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input -report-desktop
source "$(dirname "$0")/xvfb-input.sh"
# The button column is 250 twips wide (17 pixels) and the value column 2500 (167) to its right.
button_left_of_value=92
if [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  if open_the_tanks_property_window; then
    send_until 'Qv: property window: row "Name"' xdotool mousemove --window "$window" $name_x $name_y click 1
    if send_until 'Qv: property window: row "OverrideModelName"' xdotool key --window "$window" Down; then
      read -r x y < <(grep 'Qv: property window: row "OverrideModelName" at ' program-output.txt | tail -1 |
        sed 's/.* at //; s/,/ /')
      xdotool mousemove --window "$window" $((x - button_left_of_value)) "$y"
      sleep 0.3
      send_until "Qv: opened: open-file dialog" xdotool click --repeat 2 --delay 80 1
      xdotool type --delay 80 "Models/Tank.bmod"
      send_until "Qv: input: char 0x64" true
      xdotool key --window "$window" Return
      # Once the dialog has closed, Down reaches the grid again and makes the next row current.
      rows=$(grep -c "Qv: property window: row " program-output.txt)
      until=$((SECONDS + 60))
      while [ $SECONDS -lt $until ] && [ "$(grep -c "Qv: property window: row " program-output.txt)" -le "$rows" ]; do
        xdotool key --window "$window" Down
        next=$((SECONDS + 2))
        while [ $SECONDS -lt $next ] && [ "$(grep -c "Qv: property window: row " program-output.txt)" -le "$rows" ]; do
          sleep 0.1
        done
      done
    fi
  fi
fi
stop_program
