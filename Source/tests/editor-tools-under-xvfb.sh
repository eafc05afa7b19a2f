#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server, enters the level editor by the designers'
# key (the keypad's multiply), chooses the move tool by its letter M, clicks the tank (the press is off the
# selection, so the click selects), drags it a little to the right by a press on it, then undoes the move
# with Ctrl+Z and redoes it with Ctrl+Y. Then asks the program to stop (SIGTERM). Prints the program's output
# and its exit code as the last line ("exit N"). Runs in the caller's folder, whose Settings.ini holds the
# designers' switch; every wait is bounded by the clock.
# Usage: editor-tools-under-xvfb.sh PROGRAM [X Y]   (the tank's place in the window, client pixels)
set -u
program=$1
tank_x=${2:-TANKX}
tank_y=${3:-TANKY}
source "$(dirname "$0")/xvfb-server.sh"
start_xvfb
SDL_VIDEODRIVER=x11 "$program" -window -report-input -report-entity tank1 -level levels/Sample.level -sound off \
  >program-output.txt 2>&1 &
qv=$!
find_window
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  send_until "key 0x4d scan 0x32 down" xdotool key --window "$window" m
  sleep 1
  if [ "$tank_x" = search ]; then
    # Finds the tank by clicks over the view (for whoever moves the level or the view).
    for y in $(seq 240 20 560); do
      for x in $(seq 20 20 780); do
        xdotool mousemove --window "$window" $x $y
        sleep 0.15
        xdotool click 1
        sleep 0.25
        if grep -q "first selected tank1" program-output.txt; then
          echo "tank at $x $y"
          tank_x=$x
          tank_y=$y
          break 2
        fi
      done
    done
  fi
  # The pointer reaches the tank a few frames before the button goes down, as a person's does.
  xdotool mousemove --window "$window" "$tank_x" "$tank_y"
  sleep 0.3
  send_until "Qv: editor: first selected tank1" xdotool click 1
  sleep 0.5
  # A press on the selected tank hands the drag to the move mode.
  xdotool mousedown 1
  sleep 0.3
  for step in 1 2 3 4 5 6; do
    xdotool mousemove --window "$window" $((tank_x + step * 12)) "$tank_y"
    sleep 0.1
  done
  sleep 0.3
  xdotool mouseup 1
  if wait_for_line "Qv: editor: Move entity done: " program-output.txt; then
    sleep 0.5
    send_until "Qv: editor: Move entity undone: " xdotool key --window "$window" ctrl+z
    sleep 0.5
    send_until "Qv: editor: Move entity redone: " xdotool key --window "$window" ctrl+y
    sleep 0.5
  fi
fi
stop_program
