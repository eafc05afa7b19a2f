#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server, enters the level editor by the designers'
# key, opens the speech-actor pane by the "&View" menu's "Speech Actors", then uses its tree as a person
# does: a click selects the root folder, a right click on it opens its menu and "New Actor" adds an actor,
# a click on the folder's button closes it and a second one opens it again. The pane reports where its top
# row lies ("Qv: tree: Speech Actors shown: Root at X,Y button X,Y"), so the clicks find it wherever the
# dock put the bar. Then asks the program to stop (SIGTERM). Prints the program's output and its exit code
# as the last line ("exit N"). Runs in the caller's folder, whose Settings.ini holds the designers' switch;
# every wait is bounded by the clock.
# Usage: editor-tree-under-xvfb.sh PROGRAM
set -u
program=$1
# The editor's layout (DejaVu Sans 13) in client coordinates: the third menu title, and the View menu's
# items 17 pixels apart below the menu bar, a separator of 5 after the second: "Speech Actors" is the
# fourteenth item.
view_x=97
view_y=9
item_x=150
speech_actors_y=260
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input -report-screens
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  send_until 'opened: menu "&View"' xdotool mousemove --window "$window" $view_x $view_y click 1
  sleep 0.5
  xdotool mousemove --window "$window" $item_x $speech_actors_y
  sleep 0.3
  xdotool click 1
  if wait_for_line "Qv: tree: Speech Actors shown: " program-output.txt; then
    shown=$(grep -m1 "Qv: tree: Speech Actors shown: " program-output.txt)
    text=$(echo "$shown" | sed -n 's/.* at \([0-9-]*\),\([0-9-]*\) button .*/\1 \2/p')
    button=$(echo "$shown" | sed -n 's/.* button \([0-9-]*\),\([0-9-]*\)$/\1 \2/p')
    # The root folder selected, then its menu: the first item lies just below the pointer.
    xdotool mousemove --window "$window" $text
    sleep 0.3
    xdotool click 1
    sleep 1
    xdotool click 3
    sleep 0.5
    set -- $text
    xdotool mousemove --window "$window" $(($1 + 30)) $(($2 + 15))
    sleep 0.3
    xdotool click 1
    sleep 1
    # The root's button closes it, a second click a while later opens it again.
    xdotool mousemove --window "$window" $button
    sleep 0.3
    send_until "Qv: tree: Speech Actors: /Root closed" xdotool click 1
    sleep 1
    send_until "Qv: tree: Speech Actors: /Root opened" xdotool click 1
  fi
  sleep 0.5
fi
stop_program
