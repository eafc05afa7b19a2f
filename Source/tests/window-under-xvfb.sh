#!/usr/bin/env bash
# Runs the program in a real window on a private X server: a key and a click go in through the X
# server and the window is resized, then an end request asks the program to stop (SIGTERM: a
# background job here ignores SIGINT, which takes the same path when Ctrl+C is pressed in a
# terminal). Prints the program's output and its exit code as the last line ("exit N").
# Usage: window-under-xvfb.sh PROGRAM
set -u
program=$1
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display"; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display
"$program" -window -report-input >program-output.txt 2>&1 &
qv=$!
window=""
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name "." 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
# Sends an input until the program reports what it saw (a slow machine may still be starting up when
# the window shows, and X drops what reaches a window before it takes input), for up to a minute.
send_until() {
  local seen=$1; shift
  for _ in $(seq 30); do
    "$@"
    for _ in $(seq 20); do
      grep -q "$seen" program-output.txt 2>/dev/null && return 0
      kill -0 $qv 2>/dev/null || return 1
      sleep 0.1
    done
  done
  return 1
}
if [ -n "$window" ]; then
  for _ in $(seq 600); do grep -q "Qv: input: window " program-output.txt 2>/dev/null && break; sleep 0.1; done
  send_until "button 1 down at 30,40" xdotool mousemove --window "$window" 30 40 click 1
  send_until "key 0x42 scan 0x30 down" xdotool key --window "$window" b
  # A person resizes the window: its client area becomes 500 x 300.
  send_until "size 500x300" xdotool windowsize "$window" 500 300
fi
kill -TERM $qv
for _ in $(seq 300); do kill -0 $qv 2>/dev/null || break; sleep 0.1; done
kill -KILL $qv 2>/dev/null
wait $qv
code=$?
cat program-output.txt
echo "exit $code"
