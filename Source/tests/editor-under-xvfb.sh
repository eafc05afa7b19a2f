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
start_xvfb
SDL_VIDEODRIVER=x11 "$program" -window -report-input -report-screens -level levels/Sample.level -sound off >program-output.txt 2>&1 &
qv=$!
find_window
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  wait_for_line "Qv: input: window " program-output.txt
  # The key acts once the level runs: its world is made at the first frames after the device opened, and
  # its first frame shows the game's screens. A loaded machine takes long over the load.
  wait_for_line "Openwindow OK" logs/d3drender.log
  wait_for_line " shown at frame " program-output.txt
  sleep 1
  send_until "key 0x6a scan 0x37 down" xdotool key --window "$window" KP_Multiply
  send_until 'opened: menu "&View"' xdotool mousemove --window "$window" $view_x $view_y click 1
  send_until "key 0x1b" xdotool key --window "$window" Escape
fi
stop_program
