#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server, enters the level editor by the designers'
# key and shows the speech-actor pane by the "&View" menu's "Speech Actors". Then uses the pane as a person does: a click selects the root folder, a right click
# on it opens its menu, "New Actor" (found where the pop-up tells) adds an actor, and a click on the row
# below the root selects the new actor. Each step waits for the line the program prints when it is done.
# Then asks the program to stop (SIGTERM); the run's -report-desktop lists the pane's rows at the close
# request. Prints the program's output and its exit code as the last line ("exit N"). Runs in the caller's
# folder, whose Settings.ini holds the designers' switch; every wait is bounded by the clock.
# Usage: editor-lists-under-xvfb.sh PROGRAM
set -u
program=$1
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input -report-screens -report-desktop
source "$(dirname "$0")/xvfb-input.sh"

# The point the open pop-up tells its item ITEM lies at, from the last such line.
item_place() {
  grep "Qv: opened: .*\"$1\" at " program-output.txt | tail -1 | sed -n "s/.*\"$1\" at \([0-9-]*\),\([0-9-]*\).*/\1 \2/p"
}

if [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  show_the_speech_actor_pane
  if grep -q "Qv: tree: Speech Actors shown: " program-output.txt; then
    shown=$(grep -m1 "Qv: tree: Speech Actors shown: " program-output.txt)
    read -r text_x text_y < <(echo "$shown" | sed -n 's/.* at \([0-9-]*\),\([0-9-]*\) button .*/\1 \2/p')
    xdotool mousemove --window "$window" $text_x $text_y
    send_until "Qv: tree: Speech Actors: /Root selected" xdotool click 1
    send_until '"New Actor" at ' xdotool click 3
    xdotool mousemove --window "$window" $(item_place "New Actor")
    xdotool click 1
    # The new actor's row lies below the root's, one level in: 16 pixels down, 19 right.
    xdotool mousemove --window "$window" $((text_x + 19)) $((text_y + 16))
    send_until "Qv: tree: Speech Actors: /Root/NewActor selected" xdotool click 1
  fi
fi
stop_program
