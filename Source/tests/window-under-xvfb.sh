#!/usr/bin/env bash
# Runs the program in a real window on a private X server: keys, typed text and a click go in through the X
# server, the window is resized and loses the focus and has it again, then an end request asks the program
# to stop (SIGTERM: a background job here ignores SIGINT, which takes the same path when Ctrl+C is pressed
# in a terminal). Prints the program's output and its exit code as the last line ("exit N").
# Runs in the caller's folder, which must be the run's own: several runs may go on side by side.
# Every wait is bounded by the clock, not by a count of polls, which a loaded machine stretches.
# Usage: window-under-xvfb.sh PROGRAM
set -u
program=$1
source "$(dirname "$0")/xvfb-server.sh"
start_xvfb
# On X or not at all: SDL would otherwise fall back to a window nobody sees. A program that could not
# reach the server though it answered here (seen now and then on a loaded machine) is started again,
# at most three times in all, each attempt told in the output.
window=""
for attempt in 1 2 3; do
  SDL_VIDEODRIVER=x11 "$program" -window -report-input -report-screens >program-output.txt 2>&1 &
  qv=$!
  # Only the program's own window: found by the process that made it (a loaded machine may take long
  # to start a sanitized program, so up to a minute while it lives).
  deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    window=$(xdotool search --onlyvisible --pid $qv 2>/dev/null | head -1)
    [ -n "$window" ] && break
    grep -q "^Qv: no window (" program-output.txt 2>/dev/null && break
    kill -0 $qv 2>/dev/null || break
    sleep 0.2
  done
  [ -n "$window" ] && break
  echo "no window of the program (process $qv, attempt $attempt) showed on display $DISPLAY"
  grep "^Qv: no window (" program-output.txt 2>/dev/null || break
  [ $attempt -lt 3 ] || break
  kill -KILL $qv 2>/dev/null
  wait $qv 2>/dev/null
done
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  wait_for_line "Qv: input: window " program-output.txt
  send_until "button 1 down at 30,40" xdotool mousemove --window "$window" 30 40 click 1
  send_until "key 0x42 scan 0x30 down" xdotool key --window "$window" b
  # Typed text with an accent, and Backspace, arrive as characters. The accent is on no key, so xdotool
  # binds it to a spare key for the stroke and unbinds it afterwards; a program that reads the new key map
  # only after the unbinding (a loaded machine, every try in one CI run) sees a key without a character.
  # The long delay keeps the binding about three seconds.
  send_until "char 0xfc" xdotool type --window "$window" --delay 12000 "ü"
  send_until "char 0x08" xdotool key --window "$window" BackSpace
  # A person resizes the window: its client area becomes 500 x 300.
  send_until "size 500x300" xdotool windowsize "$window" 500 300
  # The focus goes to the screen's root, as when a person turns to another program, and comes back.
  root=$(xdotool search --maxdepth 0 --name "" 2>/dev/null | head -1)
  send_until "Qv: application inactive" xdotool windowfocus "$root"
  send_until "Qv: application active" xdotool windowfocus "$window"
fi
stop_program
