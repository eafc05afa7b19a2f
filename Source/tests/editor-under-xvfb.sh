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
: >xvfb-display.txt
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>xvfb-display.txt >xvfb-log.txt 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT
number=""
deadline=$((SECONDS + 30))
while [ $SECONDS -lt $deadline ]; do
  if [ -s xvfb-display.txt ] && [ -z "$(tail -c 1 xvfb-display.txt)" ]; then
    number=$(tr -dc '0-9' <xvfb-display.txt)
    break
  fi
  kill -0 $xvfb 2>/dev/null || break
  sleep 0.1
done
export DISPLAY=":$number"
reached=""
while [ -n "$number" ] && [ $SECONDS -lt $deadline ]; do
  xdotool getdisplaygeometry >/dev/null 2>&1 && { reached=1; break; }
  sleep 0.2
done
if [ -z "$reached" ]; then
  echo "Xvfb did not come up within 30 s"
  echo "exit none"
  exit 1
fi
SDL_VIDEODRIVER=x11 "$program" -window -report-input -level levels/Sample.level -sound off >program-output.txt 2>&1 &
qv=$!
window=""
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ]; do
  window=$(xdotool search --onlyvisible --pid $qv 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 $qv 2>/dev/null || break
  sleep 0.2
done
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    grep -q "Qv: input: window " program-output.txt 2>/dev/null && break
    sleep 0.1
  done
  # The key acts once the level runs: its world is made at the first frames after the device opened.
  deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    grep -q "Openwindow OK" logs/d3drender.log 2>/dev/null && break
    sleep 0.2
  done
  sleep 3
  send_until "key 0x6a scan 0x37 down" xdotool key --window "$window" KP_Multiply
  send_until 'opened: menu "&View"' xdotool mousemove --window "$window" $view_x $view_y click 1
  send_until "key 0x1b" xdotool key --window "$window" Escape
fi
kill -TERM $qv 2>/dev/null
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ]; do kill -0 $qv 2>/dev/null || break; sleep 0.1; done
kill -KILL $qv 2>/dev/null
wait $qv
code=$?
cat program-output.txt
echo "exit $code"
