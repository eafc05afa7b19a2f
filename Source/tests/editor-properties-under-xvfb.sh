#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server, enters the level editor by the designers'
# key, opens tank1's property window from the entities pane, and types "1,2,3" into its Scale row as a
# person does: a click on the Name row makes the grid current, Down walks the rows until Scale is current
# (the program tells each row that becomes current: "Qv: property window: row "NAME" at X,Y"), the first
# character opens the cell's editor and Return commits it. Then, by MODE: "none" leaves it; "window" presses
# Ctrl+Z with the keyboard focus still in the property window; "editor" first clicks the editor's status
# bar, so the focus is in the editor's frame, then presses Ctrl+Z. Every wait is on a line the program
# prints, bounded by the clock. Then asks the program to stop (SIGTERM); the desktop it leaves is reported
# and its picture written to rows.bmp. Prints the program's output and its exit code as the last line
# ("exit N"). Runs in the caller's folder, whose Settings.ini holds the designers' switch.
# Usage: editor-properties-under-xvfb.sh PROGRAM MODE
set -u
program=$1
mode=$2
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input -report-desktop -screenshot rows.bmp
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  if open_the_tanks_property_window; then
    send_until 'Qv: property window: row "Name"' xdotool mousemove --window "$window" $name_x $name_y click 1
    send_until 'Qv: property window: row "Scale"' xdotool key --window "$window" Down
    xdotool type --delay 100 "1,2,3"
    send_until "Qv: input: char 0x33" true
    xdotool key Return
    wait_for_line "Qv: undo step: Property change done" program-output.txt
    case "$mode" in
      window)
        xdotool key ctrl+z ;;
      editor)
        xdotool mousemove --window "$window" 400 560 click 1
        sleep 0.5
        xdotool key ctrl+z ;;
    esac
    [ "$mode" = none ] || wait_for_line "Qv: undo step: Property change undone" program-output.txt
  fi
fi
stop_program
