#!/usr/bin/env bash
# The pause, save and load menus in the real program, with real input:
# Escape opens the pause menu over the scene, the save menu takes a typed
# name and writes data/save/<name>, the load menu lists it and loads it,
# Space toggles the scene-only view, and closing the window ends the
# program with status 0, writing the global store back.
# Usage: menus_test.sh PATH-TO-MERVALA SOURCE-DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

e2e_start menus
e2e_wait_pixel 20 410 FFFFFF "the first page's text"
# The loading picture has faded out to its end: the menus stop its fade,
# so a remnant of it would stay under them.
e2e_wait_exact 500 100 203040 "the background"

# Window pixels of the layout: the logical screen times 1.25.
e2e_key Escape
# Once the pause menu stands at its full opacity, one screenshot shows
# it whole.
e2e_wait_exact 445 200 800000 "the pause panel"
[ "$(e2e_shot_pixel 500 220)" = 0000C0 ] || fail "no back button in the pause menu"
[ "$(e2e_shot_pixel 500 450)" = 203040 ] || fail "the dialog panel shows under the pause menu"
[ "$(e2e_shot_pixel 20 410)" = 203040 ] || fail "the page's text shows under the pause menu"

e2e_click 500 300 # the save button
e2e_wait_pixel 650 200 008080 "the save menu's panel"
e2e_click 500 175 # the file-name field
e2e_wait_pixel 600 160 804000 "the focused field"
e2e_type slot1
e2e_wait_log "EBOX FNAME W: 40"
mark=$(e2e_log_mark)
e2e_click 380 420 # save
e2e_wait_pixel 445 200 203040 "the game once the save menu has faded out"
[ -s "$work/data/save/slot1" ] || fail "data/save/slot1 was not written"
tail -n +"$mark" "$log" | grep -q 'ERROR, wrong filename?' && fail "the save failed"

# Page on once the game's frames are back (a menu that fades out drops
# clicks): the dialog ends, so that loading visibly brings the page back.
e2e_wait_pixel 20 410 FFFFFF "the page's text once the game is back"
e2e_click 500 300
e2e_wait_pixel 20 410 203040 "the dialog closed"

e2e_key Escape
e2e_wait_pixel 445 200 800000 "the pause panel"
mark=$(e2e_log_mark)
e2e_click 500 380 # the load button
e2e_wait_pixel 650 200 008080 "the load menu's panel"
# The frame that shows the menu writes its list as it ends.
e2e_wait_log "	slot1" "$mark"
e2e_in_order "Saves:" "	slot1"
e2e_click 400 215 # the list's first row
e2e_click 380 420 # load
e2e_wait_log "Wczytano fade/fade_01.png" "$mark"
e2e_wait_pixel 20 410 FFFFFF "the saved page's text"

mark=$(e2e_log_mark)
e2e_key space
e2e_wait_log "Ty tu jestes od czarnej roboty~!" "$mark"
e2e_wait_pixel 20 410 203040 "the scene-only view"
e2e_key space
e2e_wait_pixel 20 410 FFFFFF "the page's text again"

e2e_close_window
e2e_stop
[ "$status" = 0 ] || fail "closing the window ended with status $status"
[ -s "$work/data/globals.bin" ] || fail "globals.bin was not written"
echo PASS
