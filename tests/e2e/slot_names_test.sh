#!/usr/bin/env bash
# A slot name with Polish letters in the real program, typed with real key
# presses: "zażółć" in the save menu's field becomes the Windows-1250 bytes
# of the slot's file name in data/save/, and the load menu lists it, shows
# it as typed and loads it.
# Usage: slot_names_test.sh PATH-TO-MERVALA SOURCE-DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# The letters' key symbols, each bound to a key of its own before the
# program starts. A symbol missing from the keyboard map would make xdotool
# bind it to a spare key for the moment of the press and take it back at
# once, and the program may read the map after that.
letters=(zabovedot oacute lstroke cacute)
bound=()
unbind_letters() {
  local code
  for code in "${bound[@]}"; do xmodmap -e "keycode $code =" || true; done
}
trap 'unbind_letters; e2e_cleanup' EXIT
# Keys with no symbol at all; 8, the lowest, is kept for xdotool's own use.
spare=($(xmodmap -pke | awk '$1 == "keycode" && $2 > 8 && NF == 3 { print $2 }'))
[ ${#spare[@]} -ge ${#letters[@]} ] || fail "the keyboard map has no ${#letters[@]} spare keys"
for i in "${!letters[@]}"; do
  xmodmap -e "keycode ${spare[i]} = ${letters[i]}"
  bound+=("${spare[i]}")
done

# The name's bytes in Windows-1250: z a ż ó ł ć.
name=$(printf 'za\xbf\xf3\xb3\xe6')
# Whether the log holds the whole line $1, counting from line $2; bytes
# compared as they are.
log_has_line() { tail -n +"$2" "$log" | LC_ALL=C grep -qaxF -- "$1"; }

e2e_start slots
e2e_wait_pixel 20 410 FFFFFF "the first page's text"

# Window pixels of the layout: the logical screen times 1.25.
e2e_key Escape
e2e_wait_pixel 445 200 800000 "the pause panel"
e2e_click 500 300 # the save button
e2e_wait_pixel 650 200 008080 "the save menu's panel"
e2e_click 500 175 # the file-name field
e2e_wait_pixel 600 160 804000 "the focused field"

# One key at a time, each seen in the field (a letter is 8 units wide)
# before the next is pressed.
width=0
for key in z a "${letters[@]}"; do
  mark=$(e2e_log_mark)
  e2e_key "$key"
  width=$((width + 8))
  e2e_wait_log "EBOX FNAME W: $width" "$mark"
done
# Six letters: the text ends at unit 328, the caret stands at 330 to 332.
e2e_wait_pixel 405 175 000000 "the sixth letter in the field"
e2e_wait_pixel 420 175 804000 "the focused field right of the name"

mark=$(e2e_log_mark)
e2e_click 380 420 # save
e2e_wait_pixel 445 200 203040 "the game once the save menu has faded out"
log_has_line "ERROR, wrong filename?: $name" "$mark" && fail "the save failed"
saved=$(cd "$work/data/save" && LC_ALL=C ls -A)
[ "$saved" = "$name" ] || fail "data/save holds \"$(printf '%s' "$saved" | od -An -c)\", not the name's bytes"
[ -s "$work/data/save/$name" ] || fail "the slot's file is empty"

e2e_key Escape
e2e_wait_pixel 445 200 800000 "the pause panel"
mark=$(e2e_log_mark)
e2e_click 500 380 # the load button
e2e_wait_pixel 650 200 008080 "the load menu's panel"
e2e_wait_log "Saves:" "$mark"
log_has_line "	$name" "$mark" || fail "the load menu did not list the slot"
# The list's first row shows the six letters on the list's grey.
e2e_wait_pixel 405 220 000000 "the sixth letter in the list"
e2e_wait_pixel 420 220 F0F0F0 "the list right of the name"

e2e_click 400 215 # the list's first row
e2e_wait_pixel 405 175 000000 "the picked name's sixth letter"
e2e_wait_pixel 420 175 008080 "the panel right of the picked name"
mark=$(e2e_log_mark)
e2e_click 380 420 # load
e2e_wait_log "Wczytano fade/fade_01.png" "$mark"
e2e_wait_pixel 445 200 203040 "the game once the load menu has faded out"
log_has_line "ERROR, wrong filename?: $name" "$mark" && fail "the load failed"

e2e_close_window
e2e_stop
[ "$status" = 0 ] || fail "closing the window ended with status $status"
echo PASS
