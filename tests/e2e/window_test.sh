#!/usr/bin/env bash
# The real program's window: 1000 by 600, the clear colour where nothing is
# drawn, input of every kind taken without dying, and status 0 on left
# Alt+F4 and when its window is closed.
# Usage: window_test.sh PATH-TO-MERVALA SOURCE-DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
printf '[dialog]\n1 0=str Hello\n1 1=stop\n' >"$work/data/npc/menu.ini"

e2e_start alt-f4
# Once the loading picture has faded out to its end, one screenshot.
e2e_wait_exact 500 100 0080FF "the clear colour"
size=$(identify -format '%wx%h' "$work/shot.ppm")
[ "$size" = 1000x600 ] || fail "window is $size, not 1000x600"
for at in "0 0" "999 0"; do
  # shellcheck disable=SC2086
  colour=$(e2e_shot_pixel $at)
  [ "$colour" = 0080FF ] || fail "pixel $at is $colour, not the clear colour (0, 128, 255)"
done

xdotool mousemove --window "$wid" 500 300
xdotool mousemove --window "$wid" 999 599 click 1
xdotool mousemove --window "$wid" 0 0 click 1
xdotool mousemove --window "$wid" 400 200 click 3 click 2 click 4 click 5
xdotool key a Escape space Return BackSpace Tab KP_Enter F4 Left shift+a ctrl+Escape
xdotool type 'Hi there'
xdotool mousemove --window "$wid" 500 300 click 1 click 4 click 5 click 1
e2e_wait_frames || fail "the program died on input"
xdotool key alt+F4
e2e_stop
[ "$status" = 0 ] || fail "left Alt+F4 ended with status $status"
grep -q 'OpenGL_ERROR' "$log" && fail "OpenGL_ERROR in the log"

e2e_start close
xdotool mousemove --window "$wid" 100 100 click 1
e2e_close_window
e2e_stop
[ "$status" = 0 ] || fail "closing the window ended with status $status"
echo PASS
