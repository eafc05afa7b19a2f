# Sourced by the window scripts run under Xvfb. start_xvfb starts a private X server and exports its
# DISPLAY, or prints why it could not, then "exit none", and ends the script. find_window waits up to a
# minute for the first visible window of the program's process $qv and leaves it in $window (empty when
# none showed). stop_program asks $qv to stop as an end request does (SIGTERM), waits up to a minute, then
# prints the program's output and its exit code as the last line ("exit N"); await_program waits so unasked.
# start_sample_level_window starts the server, then $program on the sample level in a window with the
# switches given (its output in program-output.txt), and finds its window; a run whose window the display
# turned down starts once more.
start_xvfb() {
  # The server takes a display number no other server holds and writes it on descriptor 3 once it
  # accepts connections, so two runs never share a server.
  : >xvfb-display.txt
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>xvfb-display.txt >xvfb-log.txt 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT
  number=""
  deadline=$((SECONDS + 30))
  while [ $SECONDS -lt $deadline ]; do
    # Whole once its line has ended.
    if [ -s xvfb-display.txt ] && [ -z "$(tail -c 1 xvfb-display.txt)" ]; then
      number=$(tr -dc '0-9' <xvfb-display.txt)
      break
    fi
    kill -0 $xvfb 2>/dev/null || break
    sleep 0.1
  done
  export DISPLAY=":$number"
  # The server must also answer a client before the program may take it.
  if [ -n "$number" ]; then
    reached=""
    while [ $SECONDS -lt $deadline ]; do
      xdotool getdisplaygeometry >/dev/null 2>&1 && { reached=1; break; }
      kill -0 $xvfb 2>/dev/null || break
      sleep 0.2
    done
    [ -n "$reached" ] || number=""
  fi
  if [ -z "$number" ]; then
    if kill -0 $xvfb 2>/dev/null; then echo "Xvfb did not come up within 30 s"; else echo "Xvfb did not start"; fi
    cat xvfb-log.txt
    echo "exit none"
    exit 1
  fi
}

find_window() {
  window=""
  local until=$((SECONDS + 60))
  while [ $SECONDS -lt $until ]; do
    window=$(xdotool search --onlyvisible --pid $qv 2>/dev/null | head -1)
    [ -n "$window" ] && return 0
    kill -0 $qv 2>/dev/null || return 1
    # The program says when the display turned its window down; it then runs without one.
    grep -q "^Qv: no window" program-output.txt 2>/dev/null && return 1
    sleep 0.2
  done
  return 1
}

start_sample_level_window() {
  start_xvfb
  local attempt
  for attempt in 1 2; do
    SDL_VIDEODRIVER=x11 "$program" -window "$@" -level levels/Sample.level -sound off >program-output.txt 2>&1 &
    qv=$!
    find_window && return 0
    # A loaded machine's display may turn the first window down: once, the run starts again.
    grep -q "^Qv: no window" program-output.txt 2>/dev/null || return 1
    kill -KILL $qv 2>/dev/null
    wait $qv 2>/dev/null
  done
  return 1
}

stop_program() {
  kill -TERM $qv 2>/dev/null
  await_program
}

# As stop_program, without asking: for a program that ends by itself.
await_program() {
  local until=$((SECONDS + 60))
  while [ $SECONDS -lt $until ]; do kill -0 $qv 2>/dev/null || break; sleep 0.1; done
  kill -KILL $qv 2>/dev/null
  wait $qv
  local code=$?
  cat program-output.txt
  echo "exit $code"
}
