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
deadline=$((SECONDS + 30))
while [ -n "$number" ] && [ $SECONDS -lt $deadline ]; do
  xdotool getdisplaygeometry >/dev/null 2>&1 && { reached=1; break; }
  sleep 0.2
done
if [ -z "$reached" ]; then
  echo "Xvfb did not come up within 30 s"
  echo "exit none"
  exit 1
fi
SDL_VIDEODRIVER=x11 "$program" -window -report-input "$@" >program-output.txt 2>&1 &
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
  # The editor is entered at the first frames after the device opened.
  deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    grep -q "Openwindow OK" logs/d3drender.log 2>/dev/null && break
    sleep 0.2
  done
  sleep 3
  send_until "Are you sure you want to quit" xdotool key --window "$window" alt+F4
  # The question waits for its answer.
  sleep 2
  kill -0 $qv 2>/dev/null && echo "asking"
  send_until "key 0x0d" xdotool key --window "$window" Return
fi
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ]; do kill -0 $qv 2>/dev/null || break; sleep 0.1; done
kill -KILL $qv 2>/dev/null
wait $qv
code=$?
cat program-output.txt
echo "exit $code"
