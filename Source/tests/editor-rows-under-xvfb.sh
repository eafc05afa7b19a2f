#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server, enters the level editor by the designers'
# key, opens tank1's property window from the entities pane, then copies one of the tank's components and
# pastes it at the end of its list through the rows' menus, as a person does: a click on the Name row
# makes the grid current, Down walks the rows until the components' list ("ComponentArray(12)") is
# current, Down once more to its first component, a right-click there opens that row's menu and "&Copy"
# is clicked; Up back to the list's row, a right-click there and "&Paste Last"; from the Name row again,
# Down walks to the list, now "ComponentArray(13)"; there "&Add" opens the class chooser, and the class
# "cCarController" typed into its search field and Return add one more ("ComponentArray(14)"). The program tells each row that becomes
# current with the middle of its value cell ("Qv: property window: row "NAME" at X,Y") and where a pop-up's
# items show ("Qv: opened: pop-up menu: ..."); every wait is on such a line, bounded by the clock. Then
# asks the program to stop (SIGTERM); the desktop it leaves is reported. Prints the program's output and
# its exit code as the last line ("exit N"). Runs in the caller's folder, whose Settings.ini holds the
# designers' switch.
# Usage: editor-rows-under-xvfb.sh PROGRAM
set -u
program=$1
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input -report-desktop
source "$(dirname "$0")/xvfb-input.sh"
rows_told() { grep -c "Qv: property window: row " program-output.txt; }
menus_told() { grep -c "Qv: opened: pop-up menu: " program-output.txt; }
# The place of the last row told, or of an item in the last pop-up told: "X Y".
last_row_place() { grep "Qv: property window: row " program-output.txt | tail -1 | sed 's/.* at //; s/,/ /'; }
item_place() {
  grep "Qv: opened: pop-up menu: " program-output.txt | tail -1 | grep -o "\"$1\" at [0-9]*,[0-9]*" | sed 's/.* at //; s/,/ /'
}
# Right-clicks at X Y and clicks the item of the pop-up that opens.
choose_from_the_rows_menu() {
  local before x y
  before=$(menus_told)
  xdotool mousemove --window "$window" "$1" "$2"
  send_until_more menus_told "$before" xdotool click 3 || return 1
  read -r x y < <(item_place "$3")
  [ -n "${y:-}" ] || return 1
  xdotool mousemove --window "$window" "$x" "$y"
  sleep 0.2
  xdotool click 1
}
# Runs the command given until the counter named grows past the count given, for up to a minute.
send_until_more() {
  local counter=$1 count=$2; shift 2
  local until=$((SECONDS + 60))
  while [ $SECONDS -lt $until ]; do
    "$@"
    local next=$((SECONDS + 2))
    while [ $SECONDS -lt $next ]; do
      [ "$($counter)" -gt "$count" ] && return 0
      kill -0 $qv 2>/dev/null || return 1
      sleep 0.1
    done
  done
  return 1
}
# "&Add" from the list's row at X Y: the class chooser opens (the program tells where its client area
# begins), a click in its search field (at 200, 270 in it), the class's name typed selects its row, and
# Return takes it.
add_a_car_controller() {
  local cx cy
  choose_from_the_rows_menu "$1" "$2" "&Add" || return 1
  wait_for_line 'Qv: opened: dialog "Select a class"' program-output.txt || return 1
  read -r cx cy < <(grep "Qv: opened: dialog " program-output.txt | tail -1 | sed 's/.*client at //; s/,/ /')
  send_until "Qv: input: button 1 up at $((cx + 200)),$((cy + 270))" xdotool mousemove --window "$window" $((cx + 200)) $((cy + 270)) click 1
  xdotool type --delay 80 "cCarController"
  send_until "Qv: input: char 0x72" true
  xdotool key --window "$window" Return
}
# Presses the key given until the row told last begins with the text given (at most 60 rows).
walk_to() {
  local step
  for step in $(seq 0 60); do
    grep "Qv: property window: row " program-output.txt | tail -1 | grep -q "row \"$1" && return 0
    send_until_more rows_told "$(rows_told)" xdotool key --window "$window" "$2" || return 1
  done
  return 1
}
if [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  if open_the_tanks_property_window; then
    send_until "Qv: property window: row \"Name\"" xdotool mousemove --window "$window" $name_x $name_y click 1
    # The rows' places change as the grid scrolls: each is aimed at from the line told when it became current.
    if walk_to "ComponentArray(" Down && walk_to "<" Down; then
      read -r part_x part_y < <(last_row_place)
      if choose_from_the_rows_menu "$part_x" "$part_y" "&Copy" && walk_to "ComponentArray(" Up; then
        read -r list_x list_y < <(last_row_place)
        if choose_from_the_rows_menu "$list_x" "$list_y" "&Paste Last"; then
          # The paste fills the rows again: walked once more from the Name row, the list tells its count.
          read -r first_x first_y < <(grep -m1 "Qv: property window: row \"Name\"" program-output.txt | sed 's/.* at //; s/,/ /')
          before=$(rows_told)
          send_until_more rows_told "$before" xdotool mousemove --window "$window" "$first_x" "$first_y" click 1
          if walk_to "ComponentArray(13)" Down; then
            read -r list_x list_y < <(last_row_place)
            add_a_car_controller "$list_x" "$list_y" &&
              send_until_more rows_told "$(rows_told)" xdotool mousemove --window "$window" "$first_x" "$first_y" click 1 &&
              walk_to "ComponentArray(14)" Down
          fi
        fi
      fi
    fi
  fi
fi
stop_program
