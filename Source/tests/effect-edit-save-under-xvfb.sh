#!/usr/bin/env bash
# Runs the special-effect editor in a real window on a private X server and edits the tank explosion as a
# person does: Space brings the effects' property window to the front, a click on the "+" of the tank
# explosion's row opens its rows, one on the "+" of its part "Cloud" opens the part's, a click on the part's
# "Num" value makes it current (the program tells it: "Qv: property window: row "Num" at X,Y"), "60" typed
# and Return commit it ("Qv: undo step: Property change done"). Then "&File" / "Save &As..." (where the
# menu tells its items show) and the name NAME typed into the save-file dialog with Return save the effects
# as NAME.fx in the run's folder. The rows lie 18
# pixels apart; the positions are those of the window as it opens at the top left over the preview. Every
# wait is on a printed line, bounded by the clock. Then asks the program to stop (SIGTERM): leaving, the
# editor records the file in its settings. Prints the program's output and its exit code ("exit N").
# Usage: effect-edit-save-under-xvfb.sh PROGRAM NAME
set -u
program=$1
name=$2
source "$(dirname "$0")/xvfb-server.sh"
source "$(dirname "$0")/xvfb-input.sh"
start_xvfb
SDL_VIDEODRIVER=x11 "$program" -window -effect TankExplosion -sound off -report-input >program-output.txt 2>&1 &
qv=$!
if find_window && wait_for_line "Qv: input: window " program-output.txt &&
   wait_for_line "Qv: property window: Properties - (cEffectSystem) shown" program-output.txt; then
  sleep 1
  send_until "key 0x20 scan 0x39 down" xdotool key --window "$window" space
  sleep 0.5
  # The tank explosion's row, then its part "Cloud" three rows below it once open.
  xdotool mousemove --window "$window" 54 305
  sleep 0.3
  xdotool click 1
  sleep 0.5
  xdotool mousemove --window "$window" 90 323
  sleep 0.3
  xdotool click 1
  sleep 0.5
  send_until 'Qv: property window: row "Num"' xdotool mousemove --window "$window" 200 179 click 1
  xdotool type --delay 100 "60"
  send_until "Qv: input: char 0x30" true
  xdotool key Return
  if wait_for_line "Qv: undo step: Property change done" program-output.txt; then
    # The property window lies over the menu and stays over the frame: Escape puts it away first.
    xdotool key Escape
    sleep 0.5
    send_until 'Qv: opened: drop-down "&File": ' xdotool mousemove --window "$window" 17 10 click 1
    read -r save_x save_y < <(grep 'Qv: opened: drop-down "&File": ' program-output.txt | tail -1 |
                              grep -o '"Save &As..." at [0-9]*,[0-9]*' | sed 's/.* at //; s/,/ /')
    if [ -n "${save_y:-}" ]; then
      xdotool mousemove --window "$window" "$save_x" "$save_y"
      send_until "Qv: opened: save-file dialog" xdotool click 1
      sleep 0.5
      xdotool type --delay 100 "$name"
      xdotool key Return
      until=$((SECONDS + 60))
      while [ $SECONDS -lt $until ] && [ ! -s "$name.fx" ]; do sleep 0.1; done
    fi
  fi
fi
stop_program
