#!/usr/bin/env bash
# Runs the special-effect editor in a real window on a private X server and picks "&Top" from its view's
# pop-up menu as a person does: a right-click in the preview opens the pop-up at the pointer, the pointer
# rests on "&View" until its sub-menu shows, and a click on "&Top" chooses it. The program tells where the
# pop-up's and the sub-menu's items show ("Qv: opened: ...") and each view its control changes to ("Qv:
# editor: view N"); every wait is on such a line, bounded by the clock. Then asks the program to stop
# (SIGTERM); the desktop it leaves is reported. Prints the program's output and its exit code as the last line ("exit N").
# Usage: effect-view-menu-under-xvfb.sh PROGRAM
set -u
program=$1
source "$(dirname "$0")/xvfb-server.sh"
source "$(dirname "$0")/xvfb-input.sh"
start_xvfb
SDL_VIDEODRIVER=x11 "$program" -window -effect TankExplosion -sound off -report-input -report-desktop >program-output.txt 2>&1 &
qv=$!
# Where a menu line puts an item: "Qv: opened: LEVEL: ... "TEXT" at X,Y; ..." gives "X Y".
item_place() {
  grep "Qv: opened: $1: " program-output.txt | tail -1 | grep -o "\"$2\" at [0-9]*,[0-9]*" | sed 's/.* at //; s/,/ /'
}
if find_window && wait_for_line "Qv: input: window " program-output.txt &&
   wait_for_line "Qv: editor: view " program-output.txt; then
  send_until "Qv: opened: pop-up menu: " xdotool mousemove --window "$window" 300 300 click 3
  read -r view_x view_y < <(item_place "pop-up menu" "&View")
  if [ -n "${view_y:-}" ]; then
    xdotool mousemove --window "$window" "$view_x" "$view_y"
    wait_for_line 'Qv: opened: sub-menu "&View": ' program-output.txt
    read -r top_x top_y < <(item_place 'sub-menu "&View"' "&Top")
    if [ -n "${top_y:-}" ]; then
      xdotool mousemove --window "$window" "$top_x" "$top_y"
      send_until "Qv: editor: view 2" xdotool click 1
    fi
  fi
fi
stop_program
