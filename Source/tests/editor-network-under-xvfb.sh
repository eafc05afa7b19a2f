#!/usr/bin/env bash
# Two level editors try the sample level as a network game over loopback, each in a real window on a
# private X server of its own: in the caller's folder the host enters the editor by the designers' key,
# chooses "&Multiplayer" / "&Create server" and hosts on a port the system chooses; in JOINER's folder the
# joiner, given that port, chooses "&Join to a server", types 127.0.0.1 and clicks "Join"; once the host
# lists the joiner, it clicks "Start Game!". Both then load the level again and enter the game, and once each
# told its world checksum both are asked to stop (SIGTERM). Prints the host's output, "--- joiner", the joiner's, each ended by its
# exit code ("exit N"). Both folders' Settings.ini hold the designers' switch; every wait is bounded.
# Usage: editor-network-under-xvfb.sh PROGRAM JOINER
set -u
program=$1
joiner=$2
host_folder=$PWD
# "&Multiplayer" is the menu bar's sixth title; its two items lie 17 pixels apart from 33 below its top.
multiplayer_x=245
menu_y=9
item_x=285
create_server_y=33
join_server_y=50
source "$(dirname "$0")/xvfb-server.sh"
source "$(dirname "$0")/xvfb-input.sh"

# The middle of the dialog's control NAME as the program told it: "X Y".
control_place() {
  grep "Qv: editor: network: shown: " program-output.txt | tail -1 | sed -n "s/.* $1 \([0-9-]*\),\([0-9-]*\).*/\1 \2/p"
}
click_control() {
  local x y
  read -r x y < <(control_place "$1")
  xdotool mousemove --window "$window" "$x" "$y"
  sleep 0.3
  xdotool click 1
}

# Each copy keeps its profile in its own folder.
export XDG_CONFIG_HOME=$PWD/config
start_sample_level_window -report-input -mp-port 0
host_qv=$qv host_window=$window host_display=$DISPLAY host_xvfb=$xvfb
joiner_qv="" joiner_xvfb=""
trap 'kill $host_xvfb $joiner_xvfb 2>/dev/null; wait $host_xvfb $joiner_xvfb 2>/dev/null' EXIT
port=""
if [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  choose_menu_item "&Multiplayer" $multiplayer_x $menu_y $item_x $create_server_y
  wait_for_line "Qv: editor: network: hosting on port: [1-9]" program-output.txt &&
    port=$(sed -n 's/^Qv: editor: network: hosting on port: \([0-9]*\)$/\1/p' program-output.txt | head -1)
fi
if [ -n "$port" ]; then
  cd "$joiner"
  export XDG_CONFIG_HOME=$PWD/config
  start_sample_level_window -report-input -mp-port "$port"
  joiner_qv=$qv joiner_xvfb=$xvfb joiner_display=$DISPLAY
  # The second server's start took the trap over: both servers go at the end.
  trap 'kill $host_xvfb $joiner_xvfb 2>/dev/null; wait $host_xvfb $joiner_xvfb 2>/dev/null' EXIT
  if [ -n "$window" ]; then
    enter_editor_once_the_level_shows
    choose_menu_item "&Multiplayer" $multiplayer_x $menu_y $item_x $join_server_y
    wait_for_line "Qv: editor: network: status: Enter server address." program-output.txt
    sleep 0.5
    # The address box has the focus.
    xdotool type --window "$window" --delay 100 127.0.0.1
    sleep 0.5
    click_control join
    wait_for_line "Qv: editor: network: status: Joined, waiting for server to start the game" program-output.txt
    cd "$host_folder"
    export DISPLAY=$host_display
    qv=$host_qv window=$host_window
    wait_for_line "Qv: editor: network: client joined: 127.0.0.1" program-output.txt
    sleep 0.5
    click_control start
    wait_for_line "Qv: world checksum" program-output.txt
    wait_for_line "Qv: world checksum" "$joiner/program-output.txt"
  fi
fi
cd "$host_folder"
export DISPLAY=$host_display
qv=$host_qv
stop_program
echo "--- joiner"
if [ -n "$joiner_qv" ]; then
  cd "$joiner"
  export DISPLAY=$joiner_display
  qv=$joiner_qv
  stop_program
fi
