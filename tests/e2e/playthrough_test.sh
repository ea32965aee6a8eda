#!/usr/bin/env bash
# The game as its player meets it: the real program with the game's own
# data/, driven with real clicks and keys from the start-up picture to the
# end of the opening story. On the way it takes the choice's second way,
# saves from the pause menu at dawn, finishes the story, talks to Ilka,
# loads the saved game from the load menu, plays to the end again and goes
# back with the story's own load to the saved crossroads. It checks the
# log's lines and pixels that only the story can put there: the dialog
# panel over the pier, the characters, the choice's arrows, the menus.
# Usage: playthrough_test.sh PATH-TO-MERVALA SOURCE-DIR
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2"

# The game's own data, without what an earlier run in the tree left there.
cp -r "$src/data" "$work/data"
rm -rf "$work/data/save" "$work/data/globals.bin"
mkdir "$work/data/save"

# Logical units of the 800x480 screen to window pixels (the window is 1.25
# times larger).
wx() { echo $(($1 * 5 / 4)); }
click_at() { e2e_click "$(wx "$1")" "$(wx "$2")"; }
pixel_at() { e2e_pixel "$(wx "$1")" "$(wx "$2")"; }

# The colour of pixel (x, y) of a data image, as RRGGBB.
image_pixel() {
  convert "$work/data/$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1 | tr -d '#'
}
# Scales each channel of an RRGGBB colour by N/D.
scaled() { printf '%02X%02X%02X' $((0x${1:0:2} * $2 / $3)) $((0x${1:2:2} * $2 / $3)) $((0x${1:4:2} * $2 / $3)); }
# True when two RRGGBB colours differ by at most TOL in every channel.
near() {
  local i d
  for i in 0 2 4; do
    d=$((0x${1:i:2} - 0x${2:i:2}))
    [ "${d#-}" -le "$3" ] || return 1
  done
}
# Waits for logical pixel (x, y) to come within TOL of RRGGBB.
expect_near() { e2e_wait_colour "$4" "$(wx "$1")" "$(wx "$2")" "$3" "$5, at $1,$2"; }

# The reader's click on the dialog box, left of where the characters stand
# (a click on a character when the dialog is closed would select it).
DIALOG_X=100 DIALOG_Y=420
# A point of the choice's left arrow strip: the tip of its front chevron.
ARROW_X=73 ARROW_Y=240
arrow=$(image_pixel hud/dial_opt_left.png $ARROW_X $ARROW_Y)
choice_open() { near "$(pixel_at $ARROW_X $ARROW_Y)" "$arrow" 24; }
# Waits for the continue mark, which shows while a page waits for the
# reader: no batch of the script is due, so a click pages on and Escape
# opens the pause menu. A point inside its arrow:
MARK_X=786 MARK_Y=461
continue_mark=$(image_pixel hud/menu_all.png 50 467)
expect_page_waits() { expect_near $MARK_X $MARK_Y "$continue_mark" 16 "the continue mark"; }
# Clicks through the story, a click every 0.4 s, until the test command
# holds; at most 120 clicks.
page_until() {
  for _ in $(seq 120); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended while paging on"
    click_at $DIALOG_X $DIALOG_Y
    sleep 0.4
  done
  fail "paging on never reached: $*"
}
log_since() { tail -n +"$1" "$log" | grep -qF -- "$2"; }
# Fails unless the whole lines stand in this order in the log from line $1 on.
in_order_since() {
  local from=$1 n
  shift
  for line in "$@"; do
    n=$(tail -n +"$from" "$log" | grep -nxF -m1 -- "$line" | cut -d: -f1 || true)
    [ -n "$n" ] || fail "\"$line\" missing or out of order"
    from=$((from + n))
  done
}
# Picks option 1 or 2 of a choice of two: a step right shows the second,
# a step left back the first, then a click in the middle marks it and one
# more confirms it. A click while the question is still appearing, or just
# after, only completes it: the clicks come once the question stands whole,
# the window holding still over a second of frames.
choose() {
  e2e_wait_still "the question shown whole"
  click_at 700 240
  if [ "$1" = 1 ]; then click_at 100 240; fi
  click_at 400 240
  click_at 400 240
}

# Pause menu layout (logical units): the save and load buttons.
SAVE_BUTTON_X=400 SAVE_BUTTON_Y=240 LOAD_BUTTON_X=400 LOAD_BUTTON_Y=304
# Save and load menus: the field, the action button, the list's first row.
FIELD_X=400 FIELD_Y=140 ACTION_X=304 ACTION_Y=336 LIST_X=300 LIST_Y=178 ROW_H=20

e2e_start playthrough

# The start-up picture, then the night on the pier.
e2e_wait_log "Wczytano pelmor.png"
e2e_wait_log "Wczytano bg/noc.png"
e2e_wait_log "Odtwarzanie muzyki data/music/noc.ogg, 70 0.000000"

# Ilka walks in and stops in her coat's green at x 270, where she stands.
page_until log_since 1 "Character: id: borys"
ilka_coat=$(image_pixel characters/ilka.png 80 130)
expect_near 270 260 "$ilka_coat" 16 "Ilka's coat"
# Borys walks in to x 540 while the script waits, then the next page
# waits for the reader; his coat is navy with brass buttons.
expect_page_waits
expect_near 540 350 "$(scaled "$(image_pixel characters/borys.png 80 220)" 128 255)" 16 \
  "Borys's coat under the dialog panel"

# The crossroads: the story saves itself into "molo", then offers the choice.
page_until choice_open
[ -s "$work/data/save/molo" ] || fail "the story's own save did not write data/save/molo"
mark=$(e2e_log_mark)
choose 2
# The second way's slow dots and Borys's line, then the night goes by.
page_until log_since "$mark" "Odtwarzanie muzyki data/music/swit.ogg, 70 0.000000"
e2e_wait_log "Wczytano bg/swit.png" "$mark"
page_until log_since "$mark" "Odtwarzanie dzwieku data/sound/syrena.ogg"

# Dawn, at the ship's horn: once Ilka waves and her page waits for the
# reader, save the game from the pause menu.
expect_page_waits
e2e_key Escape
expect_near 362 233 "$(image_pixel hud/menu_all.png 12 300)" 12 "the pause panel"
click_at $SAVE_BUTTON_X $SAVE_BUTTON_Y
e2e_wait_log "Saves:"
expect_near $FIELD_X $FIELD_Y "$(image_pixel hud/menu_all.png 376 20)" 12 "the file-name field"
click_at $FIELD_X $FIELD_Y
expect_near $FIELD_X $FIELD_Y "$(image_pixel hud/menu_all.png 376 60)" 12 "the focused file-name field"
e2e_type swit
e2e_wait_log "EBOX FNAME W:"
click_at $ACTION_X $ACTION_Y
# The frame that takes the click writes the slot whole.
e2e_wait_frames || fail "the program ended as the game was saved"
[ -s "$work/data/save/swit" ] || fail "saving from the menu wrote no data/save/swit"
# The slot holds the second way's variable: "droga" is 2.
python3 - "$work/data/save/swit" <<'PY' || fail "the slot does not hold droga = 2"
import struct, sys
data = open(sys.argv[1], "rb").read()
at = 0
def take(n):
    global at
    at += n
    return data[at - n:at]
def u32():
    return struct.unpack("<I", take(4))[0]
for _ in range(u32()):
    take(u32())
    take(u32())
ints = {}
for _ in range(u32()):
    key = take(u32()).decode()
    ints[key] = struct.unpack("<i", take(4))[0]
sys.exit(0 if ints.get("droga") == 2 and ints.get("SAVE_curr_b") == 70 else 1)
PY

# On to the end: the last question, then "no, let it dawn".
page_until choice_open
mark=$(e2e_log_mark)
choose 2
page_until log_since "$mark" "Character: id: ilka; name: Ilka; anim: default; file: ;"
# The dialog closes after the last page: the pier shows without the panel.
deck=$(image_pixel bg/swit.png 300 460)
dialog_closed() { near "$(pixel_at 300 460)" "$deck" 8; }
page_until dialog_closed

# A click on Ilka names her, a second starts her own script: she waves.
click_at 400 250
click_at 400 250
expect_near 448 190 "$(image_pixel characters/ilka.png 608 60)" 16 "Ilka's raised arm"
page_until dialog_closed

# The load menu lists both slots; load the one saved from the menu.
e2e_key Escape
expect_near 362 233 "$(image_pixel hud/menu_all.png 12 300)" 12 "the pause panel"
mark=$(e2e_log_mark)
click_at $LOAD_BUTTON_X $LOAD_BUTTON_Y
e2e_wait_log "Saves:" "$mark"
e2e_wait_log "	swit" "$mark"
row=$(tail -n +"$mark" "$log" | sed -n '/^Saves:$/,$p' | grep -P '^\t' | grep -nxP '\tswit' | cut -d: -f1)
[ -n "$row" ] || fail "the load menu does not list swit"
click_at $LIST_X $((LIST_Y + (row - 1) * ROW_H))
mark=$(e2e_log_mark)
click_at $ACTION_X $ACTION_Y
e2e_wait_log "INFO: Database.load: Ilosc zmiennych liczbowych" "$mark"
e2e_wait_log "Wczytano fade/fade_01.png" "$mark"
# The dawn as saved: Ilka waving, Borys standing, the horn's node again.
in_order_since "$mark" "Character: id: ilka; name: Ilka; anim: wave; file: ;" \
  "Character: id: borys; name: Borys; anim: default; file: ;"
page_until log_since "$mark" "Odtwarzanie dzwieku data/sound/syrena.ogg"

# To the end again, and this time back to the night, with the story's load.
page_until choice_open
mark=$(e2e_log_mark)
choose 1
e2e_wait_log "Odtwarzanie muzyki data/music/noc.ogg, 70 0.000000" "$mark"
e2e_wait_log "INFO: Database.load: Ilosc zmiennych liczbowych" "$mark"
e2e_wait_log "Wczytano bg/noc.png" "$mark"
in_order_since "$mark" "Character: id: ilka; name: Ilka; anim: default; file: ;" \
  "Character: id: borys; name: Borys; anim: smile; file: ;"
# The crossroads' choice is open again, over the night.
page_until choice_open

e2e_key alt+F4
e2e_stop
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q "OpenGL_ERROR" "$log" && fail "OpenGL_ERROR in the log"
grep -qE "FAIL: Game(Save|Load)" "$log" && fail "a save or a load failed"
echo "PASS"
