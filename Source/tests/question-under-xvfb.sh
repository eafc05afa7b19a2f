#!/usr/bin/env bash
# Runs the program in a real window on a private X server with the arguments given after it (without
# them it starts where its settings say), asks it to close as a person does (Alt+F4) once its frames run,
# and answers the question it draws in the window with a key (Return). Prints the program's output, whether
# it still ran while asking ("asking"), and its exit code as the last line ("exit N"). Runs in the
# caller's folder; every wait is bounded by the clock.
# Usage: question-under-xvfb.sh PROGRAM [ARGUMENTS...]
set -u
program=$1
shift
source "$(dirname "$0")/xvfb-server.sh"
start_xvfb
SDL_VIDEODRIVER=x11 "$program" -window -report-input "$@" >program-output.txt 2>&1 &
qv=$!
find_window
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  wait_for_line "Qv: input: window " program-output.txt
  # The editor is entered at the first frames after the device opened.
  wait_for_line "Openwindow OK" logs/d3drender.log
  sleep 3
  send_until "Are you sure you want to quit" xdotool key --window "$window" alt+F4
  # The question waits for its answer.
  sleep 2
  kill -0 $qv 2>/dev/null && echo "asking"
  send_until "key 0x0d" xdotool key --window "$window" Return
fi
await_program
