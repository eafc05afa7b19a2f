#!/usr/bin/env bash
# Runs the sample level in a real window on a private X server, enters the level editor by the designers'
# key, opens the entities pane by the "&View" menu's "&Entities", then finds "tank1" among the root's rows
# as a person does, turning the wheel to bring the lower rows up and clicking down them one by one until the pane tells that tank1 is selected
# ("Qv: tree: Entities: /Root/tank1 selected"), opens it by Enter and types a new Name into its row. The rows lie 16 pixels apart below
# the reported root, each level 19 further right. Then asks the program to stop (SIGTERM). Prints the
# program's output and its exit code as the last line ("exit N"). Runs in the caller's folder, whose
# Settings.ini holds the designers' switch; every wait is bounded by the clock.
# Usage: editor-kinds-under-xvfb.sh PROGRAM
set -u
program=$1
source "$(dirname "$0")/xvfb-server.sh"
start_sample_level_window -report-input -report-desktop -screenshot kinds.bmp
source "$(dirname "$0")/xvfb-input.sh"
if [ -n "$window" ]; then
  enter_editor_once_the_level_shows
  open_the_tanks_property_window && type_the_tanks_new_name
fi
stop_program
