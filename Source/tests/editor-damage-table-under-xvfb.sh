#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server, enters the level editor by the designers'
# key, shows the damage table by "&View" / "Damage table", clicks one of its cells and types 1 and Enter
# after placing the default army by "&Tools" / "&Place default army", and goes back into the game by the
# designers' key. Asks the program to stop (SIGTERM) once the game's screens show again (the edited table
# is written as the program ends), and prints the program's output and its exit code as the last line
# ("exit N"). Runs in the caller's folder, whose Settings.ini holds the designers' switch; every wait is
# bounded by the clock.
# Usage: editor-damage-table-under-xvfb.sh PROGRAM
set -u
program=$1
# The editor's layout (DejaVu Sans 13) in client coordinates: the third and fifth menu titles; the View
# menu's ninth item ("Damage table", 17 pixels apart from 34 below the menu bar's top, a separator of 5
# after the second) and the Tools menu's seventh; a cell of the table's grid, in the window the table
# opens at the desktop's top left.
view_x=97
menu_y=9
item_x=150
damage_table_y=175
tools_x=180
tools_item_x=200
army_y=135
cell_x=${TABLE_CELL_X:-200}
cell_y=${TABLE_CELL_Y:-120}
# A place on the view beside the table.
view_click_x=700
view_click_y=450
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input -report-screens -report-desktop
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  enter_editor_once_the_game_plays
  # The army first: the table's window opens over the menu bar.
  send_until 'opened: menu "&Tools"' xdotool mousemove --window "$window" $tools_x $menu_y click 1
  sleep 0.5
  xdotool mousemove --window "$window" $tools_item_x $army_y
  sleep 0.3
  xdotool click 1
  wait_for_line "Qv: editor: default army of " program-output.txt
  send_until 'opened: menu "&View"' xdotool mousemove --window "$window" $view_x $menu_y click 1
  sleep 0.5
  xdotool mousemove --window "$window" $item_x $damage_table_y
  sleep 0.3
  xdotool click 1
  sleep 1
  xdotool mousemove --window "$window" $cell_x $cell_y
  sleep 0.3
  xdotool click 1
  sleep 0.3
  xdotool type --window "$window" 1
  xdotool key --window "$window" Return
  sleep 0.5
  # The view takes the keys again, and the designers' key gives the game back: its screens show again.
  xdotool mousemove --window "$window" $view_click_x $view_click_y
  sleep 0.3
  xdotool click 1
  until=$((SECONDS + 60))
  while [ $SECONDS -lt $until ] && [ "$(grep -c 'screen SoundMessage shown' program-output.txt)" -lt 2 ]; do
    xdotool key --window "$window" KP_Multiply
    next=$((SECONDS + 3))
    while [ $SECONDS -lt $next ] && [ "$(grep -c 'screen SoundMessage shown' program-output.txt)" -lt 2 ]; do sleep 0.2; done
  done
  sleep 0.5
fi
stop_program
