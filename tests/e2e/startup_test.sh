#!/usr/bin/env bash
# The real program from its start to its end: the loading picture while it
# loads, the start-up picture on black, the first script's page, and at
# left Alt+F4 status 0 with both stores written back, the global one first.
# A key at the start-up picture ends it at once.
# Usage: startup_test.sh PATH-TO-MERVALA SOURCE-DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_slow_start
# The first page counts the runs in the global store and binds the story's
# store to a file, so that both are written back at the end.
printf '[dialog]\n1 0=dbLoad story.bin\n1 1=set val runs >getGlVal runs\n1 2=add val runs 1\n1 3=setgl val runs\n1 4=str Hello\n1 5=stop\n' \
  >"$work/data/npc/menu.ini"
e2e_int_store runs 41 >"$work/data/globals.bin"

e2e_start whole
e2e_wait_pixel 500 300 00C000 "the loading picture"
# The start-up picture shows for a second: the black around it is read
# from the screenshot in which the picture was seen.
e2e_wait_pixel 250 200 FF00FF "the start-up picture"
[ "$(e2e_shot_pixel 50 50)" = 000000 ] || fail "the start-up picture does not stand on black"
e2e_wait_pixel 20 410 FFFFFF "the first page's text"
e2e_wait_pixel 500 450 00407F "the dialog panel"
e2e_wait_pixel 500 100 0080FF "the clear colour once the loading picture has faded"
xdotool key alt+F4
e2e_stop
[ "$status" = 0 ] || fail "left Alt+F4 ended with status $status"

build=$(grep -m1 '^Build: ' "$log") || fail "no build line"
echo "$build" | grep -Eq '^Build: [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}$' ||
  fail "the build line is not the build's date and time: $build"
# The global store loads before main runs.
e2e_in_order "INFO: Database.load: Ilosc zmiennych tekstowych: 0" "INFO: Database.load: Ilosc zmiennych liczbowych: 1" \
  "$build"
grep -q '^MainInitEngInit(): FWczytano fade/fade_00.png [1-9]' "$log" || fail "no MainInit line with the loading picture"
e2e_in_order "OK  : Sound.init: Dzwiek uruchomiony" "Buttons count: 3" "INFO: Text.SetFont: Wielosc tekstu 4096x4096"
grep -q '^FPS: ' "$log" || fail "no FPS line"
grep -q 'OpenGL_ERROR' "$log" && fail "OpenGL_ERROR in the log"
e2e_int_store runs 42 | cmp -s - "$work/data/globals.bin" || fail "globals.bin not written back with runs 42"
[ -s "$work/data/story.bin" ] || fail "the story's store was not written back"

# Again with both write-backs failing, so that their lines show the order;
# a key pressed as the window appears ends the start-up picture before it
# shows: the Escape goes to it, not to the game (no pause menu follows).
rm -rf "$work/data/globals.bin" "$work/data/story.bin"
mkdir "$work/data/globals.bin" "$work/data/story.bin"
e2e_start early-key
xdotool key Escape
e2e_wait_pixel 20 410 FFFFFF "the first page's text"
grep -q 'WINDOWS~!' "$log" && fail "the Escape reached the game: the pause menu opened"
e2e_close_window
e2e_stop
[ "$status" = 0 ] || fail "closing the window ended with status $status"
e2e_in_order 'FAIL: Database.load: Nie udalo sie otworzyc pliku "data/globals.bin"' "$(grep -m1 '^Build: ' "$log")" \
  "Zwalnianie fade/fade_00.png 1" 'FAIL: Database.save: Nie udalo sie otworzyc pliku "data/globals.bin"' \
  'FAIL: Database.save: Nie udalo sie otworzyc pliku "data/story.bin"'
echo PASS
