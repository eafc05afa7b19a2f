# Sourced by the window scripts run under Xvfb: sends an input again until the program's output
# (program-output.txt, the program's process $qv) holds what it should show, for up to a minute. A slow
# machine may still be starting up when the window shows, and X drops what reaches a window before it
# takes input.
send_until() {
  local seen=$1; shift
  local until=$((SECONDS + 60))
  while [ $SECONDS -lt $until ]; do
    "$@"
    local next=$((SECONDS + 2))
    while [ $SECONDS -lt $next ]; do
      grep -q "$seen" program-output.txt 2>/dev/null && return 0
      kill -0 $qv 2>/dev/null || return 1
      sleep 0.1
    done
  done
  echo "the program did not show \"$seen\""
  return 1
}

# Waits up to a minute for a line holding what is given in the file (the program's output or its log).
wait_for_line() {
  local until=$((SECONDS + 60))
  while [ $SECONDS -lt $until ]; do
    grep -q "$1" "$2" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Enters the level editor by the designers' key (the keypad's multiply, pressed as a person presses it)
# once the level runs: its world is made at the first frames after the device opened, and its first frame
# shows the game's screens. A loaded machine takes long over the load.
enter_editor_once_the_level_shows() {
  wait_for_line "Qv: input: window " program-output.txt
  wait_for_line "Openwindow OK" logs/d3drender.log
  wait_for_line " shown at frame " program-output.txt
  sleep 1
  send_until "key 0x6a scan 0x37 down" xdotool key --window "$window" KP_Multiply
}

# Drags a selection band in the level editor's view, from the upper left to the lower right of its middle,
# and waits until the program tells that more than one entity is selected.
select_band_over_the_views_middle() {
  xdotool mousemove --window "$window" 60 300
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
  for step in 1 2 3 4 5 6; do
    xdotool mousemove --window "$window" $((60 + step * 110)) $((300 + step * 35))
    sleep 0.1
  done
  xdotool mouseup 1
  wait_for_line "Qv: editor: [2-9][0-9]* selected" program-output.txt
}

# Shows the level editor's entities pane by the "&View" menu's "&Entities" (its third item: the items lie
# 17 pixels apart from 34 below the menu bar's top, a separator of 5 after the second) and waits until the
# pane tells where its top row lies ("Qv: tree: Entities shown: Root at X,Y button X,Y").
show_the_entities_pane() {
  send_until 'opened: menu "&View"' xdotool mousemove --window "$window" 97 9 click 1
  sleep 0.5
  xdotool mousemove --window "$window" 150 73
  sleep 0.3
  xdotool click 1
  wait_for_line "Qv: tree: Entities shown: " program-output.txt
}

# Shows the level editor's speech-actor pane by the "&View" menu's "Speech Actors" (its fourteenth item: the
# items lie 17 pixels apart below the menu bar, a separator of 5 after the second) and waits until the pane
# tells where its top row lies ("Qv: tree: Speech Actors shown: Root at X,Y button X,Y").
show_the_speech_actor_pane() {
  send_until 'opened: menu "&View"' xdotool mousemove --window "$window" 97 9 click 1
  xdotool mousemove --window "$window" 150 260
  send_until "Qv: tree: Speech Actors shown: " xdotool click 1
}

# Clicks the entity NAME (the program started with -report-entity NAME tells where its foot shows, in the
# window's pixels) from its foot upward, a little beside it too, until the program tells it is the first
# selected; leaves the pointer's place in entity_x and entity_y.
click_the_entity_by_its_foot() {
  wait_for_line "Qv: editor: $1 shows at " program-output.txt
  sleep 1
  local foot_x foot_y dx dy
  read -r foot_x foot_y < <(grep "Qv: editor: $1 shows at " program-output.txt | tail -1 | awk '{print $6, $7}')
  # A person aims at the body and tries again a little beside it when the click took the ground.
  for dy in 0 -6 -12 -18 -24 -30 -36 -42 -48 -54 -60; do
   for dx in 0 -6 6; do
    entity_x=$((foot_x + dx))
    entity_y=$((foot_y + dy))
    # The pointer reaches the entity a few frames before the button goes down, as a person's does.
    xdotool mousemove --window "$window" "$entity_x" "$entity_y"
    sleep 0.2
    xdotool click 1
    sleep 0.4
    grep -q "Qv: editor: first selected $1" program-output.txt && return 0
   done
  done
  return 1
}

# Opens the menu whose title lies at (X, Y) until the program tells it opened ("opened: menu "TITLE"", one
# more time than before), then clicks its item at (ITEM_X, ITEM_Y).
choose_menu_item() {
  local title=$1 x=$2 y=$3 item_x=$4 item_y=$5 opened
  opened=$(grep -c "opened: menu \"$title\"" program-output.txt)
  local until=$((SECONDS + 60))
  while [ $SECONDS -lt $until ] && [ "$(grep -c "opened: menu \"$title\"" program-output.txt)" -le "$opened" ]; do
    xdotool mousemove --window "$window" "$x" "$y" click 1
    sleep 1
  done
  sleep 0.5
  xdotool mousemove --window "$window" "$item_x" "$item_y"
  sleep 0.3
  xdotool click 1
}

# Opens tank1's property window in the level editor as a person does: the entities pane by the "&View"
# menu, a click on the root row, the wheel turned down, then a click on each row below it until the pane
# tells that tank1 is selected (the rows lie 16 pixels apart below the reported root, each level 19
# further right), and Enter; waits until the program tells the window shown by its caption. The window
# opens at the top left of the program's: its grid's Name row (the fifth, 18 pixels apart below the
# heading) and the value's column lie at name_x, name_y.
name_x=200
name_y=114
open_the_tanks_property_window() {
  show_the_entities_pane || return 1
  local shown text_x text_y row
  shown=$(grep -m1 "Qv: tree: Entities shown: " program-output.txt)
  read -r text_x text_y < <(echo "$shown" | sed -n 's/.* at \([0-9-]*\),\([0-9-]*\) button .*/\1 \2/p')
  # The tank's row lies below the pane's bottom: a click on the root gives the tree the focus and the
  # wheel brings the lower rows up, three a notch.
  xdotool mousemove --window "$window" $text_x $text_y
  sleep 0.3
  xdotool click 1
  sleep 0.3
  for notch in 1 2 3; do
    xdotool click 5
    sleep 0.2
  done
  sleep 0.5
  for row in $(seq 0 40); do
    xdotool mousemove --window "$window" $((text_x + 19)) $((text_y + row * 16))
    sleep 0.1
    xdotool click 1
    sleep 0.3
    grep -q "Qv: tree: Entities: /Root/tank1 selected" program-output.txt && break
  done
  grep -q "Qv: tree: Entities: /Root/tank1 selected" program-output.txt || return 1
  xdotool key --window "$window" Return
  # A loaded machine may take its time over the window's first frames.
  wait_for_line "Qv: property window: Properties - tank1 shown" program-output.txt
}

# In the tank's property window (opened by open_the_tanks_property_window) types "Tiger" as its Name: a
# click makes the Name row's cell current (the program tells it), the first letter opens its editor and
# Return commits it; waits until the program tells the change's step done.
type_the_tanks_new_name() {
  send_until 'Qv: property window: row "Name"' xdotool mousemove --window "$window" $name_x $name_y click 1
  xdotool type --delay 100 "Tiger"
  send_until "Qv: input: char 0x72" true
  xdotool key Return
  # A loaded machine may take its time over the commit.
  wait_for_line "Qv: undo step: Property change done" program-output.txt
}

# In the level editor (entered already; the program runs with -report-input -report-entity truck1): learns
# where the truck shows from the move tool (M), chooses the terrain tool by its letter T, brings the pointer
# to the ground at the truck's foot, where it rests a moment as a person's does, holds the left button
# for about a second, lets go, and waits until the program tells that the stroke ended.
paint_a_terrain_stroke_by_the_truck() {
  send_until "key 0x4d scan 0x32 down" xdotool key --window "$window" m
  wait_for_line "Qv: editor: truck1 shows at " program-output.txt
  sleep 1
  read -r foot_x foot_y < <(grep "Qv: editor: truck1 shows at " program-output.txt | tail -1 | awk '{print $6, $7}')
  send_until "key 0x54 scan 0x14 down" xdotool key --window "$window" t
  sleep 0.5
  for step in 1 2 3 4; do
    xdotool mousemove --window "$window" $((foot_x + step)) $((foot_y + 4))
    sleep 0.1
  done
  sleep 0.5
  xdotool mousedown 1
  sleep 1.2
  xdotool mouseup 1
  wait_for_line "Qv: editor: terrain stroke ended" program-output.txt
}

# Enters the level editor by the designers' key once the game plays, pressing it again until the editor's
# views turning tell that it came (a key pressed while the level still loads is lost).
enter_editor_once_the_game_plays() {
  wait_for_line "Qv: input: window " program-output.txt
  wait_for_line "Qv: play began at game time" program-output.txt
  send_until "Qv: editor: view 6" xdotool key --window "$window" KP_Multiply
}
