#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server and enters the level editor by the
# designers' key once the level plays. Chooses the placing tool by its letter P, which shows the "Entity
# Bases" pane, opens the "Objects" folder there and selects the "Tree" template, brings the pointer to the
# ground in the middle of the view, where the translucent tree follows it, and clicks: a new tree is
# placed; Ctrl+Z takes it out and Ctrl+Y places it again. Then selects tank1 in the entities pane, opens it
# by Enter and types a new Name into its property window (as editor-kinds-under-xvfb.sh does). Then asks
# the program to stop (SIGTERM). Prints the program's output and its exit code as the last line ("exit N").
# Runs in the caller's folder, whose Settings.ini holds the designers' switch; every wait is bounded by the
# clock.
# Usage: editor-place-under-xvfb.sh PROGRAM [SWITCHES...]
set -u
program=$1
shift
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input "$@"
source "$(dirname "$0")/xvfb-input.sh"

# Where the tree TITLE, once shown ("Qv: tree: TITLE shown: Root at X,Y button X,Y"), has its top row's
# text and button: text_x, text_y, button_x, button_y. The rows lie 16 pixels apart, each level 19 further
# right.
read_the_tree() {
  local shown
  shown=$(grep -m1 "Qv: tree: $1 shown: " program-output.txt)
  read -r text_x text_y button_x button_y < <(echo "$shown" |
    sed -n 's/.* at \([0-9-]*\),\([0-9-]*\) button \([0-9-]*\),\([0-9-]*\)$/\1 \2 \3 \4/p')
}

# Clicks the rows of the tree TITLE at LEVEL from row FIRST down until the pane tells that the row PATH is
# selected; leaves that row's number in row.
select_the_row() {
  local title=$1 path=$2 first=$3 level=$4
  read_the_tree "$title"
  for row in $(seq "$first" 30); do
    xdotool mousemove --window "$window" $((text_x + 19 * level)) $((text_y + row * 16))
    sleep 0.1
    xdotool click 1
    sleep 0.3
    grep -q "Qv: tree: $title: $path selected" program-output.txt && return 0
  done
  return 1
}

# Enters the level editor by the designers' key once the level plays, and waits until the editor's
# views tell it came (on a loaded machine the battle must not be over first).
enter_the_editor_once_play_began() {
  wait_for_line "Qv: input: window " program-output.txt
  wait_for_line "Qv: play began at game time " program-output.txt
  sleep 1
  send_until "Qv: editor: view 6" xdotool key --window "$window" KP_Multiply
}

if [ -n "$window" ]; then
  enter_the_editor_once_play_began
  # A click in the view's middle gives it the keys, and the letter P chooses the placing tool.
  xdotool mousemove --window "$window" 250 330
  sleep 0.3
  xdotool click 1
  sleep 0.3
  send_until "Qv: tree: Entity Bases shown: " xdotool key --window "$window" p
  sleep 0.5
  if select_the_row "Entity Bases" "/Root/Objects" 1 1; then
    send_until "Qv: tree: Entity Bases: /Root/Objects opened" \
      xdotool mousemove --window "$window" $((button_x + 19)) $((text_y + row * 16)) click 1
    sleep 0.5
    if select_the_row "Entity Bases" "/Root/Objects/Tree" $((row + 1)) 2; then
      # The pane took room from the view, which lies left of it: the pointer rests on the ground in its
      # middle a moment, as a person's does, and clicks.
      for step in 1 2 3 4; do
        xdotool mousemove --window "$window" $((button_x / 2 + step)) 330
        sleep 0.1
      done
      sleep 0.5
      send_until "Qv: editor: Place entity done: " xdotool click 1
      sleep 0.5
      send_until "Qv: editor: Place entity undone: " xdotool key --window "$window" ctrl+z
      sleep 0.5
      send_until "Qv: editor: Place entity redone: " xdotool key --window "$window" ctrl+y
      sleep 0.5
    fi
  fi
  open_the_tanks_property_window && type_the_tanks_new_name
fi
stop_program
