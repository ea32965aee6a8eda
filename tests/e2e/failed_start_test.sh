#!/usr/bin/env bash
# A start that fails (no font): status 1 after the font's failure line, and
# the global store is still written back.
# Usage: failed_start_test.sh PATH-TO-MERVALA SOURCE-DIR
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24 -noreset" bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
e2e_setup "$@"
e2e_data
rm "$work/data/font.png"

log="$work/no-font.log"
(cd "$work" && SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null ALSOFT_LOGLEVEL=0 exec "$bin" >"$log" 2>&1) &
pid=$!
e2e_stop
[ "$status" = 1 ] || fail "a start without a font ended with status $status"
e2e_in_order 'FAIL: Text.SetFont: Nie znaleziono "font.png"' "Zwalnianie fade/fade_00.png 1"
grep -q '^MainInit' "$log" || fail "no MainInit line"
grep -q 'Buttons count: 3' "$log" || fail "the menus did not start before the game state"
grep -q '^FPS' "$log" && fail "a frame ran"
# An empty store: no strings, no integers.
printf "$(e2e_le 0)$(e2e_le 0)" | cmp -s - "$work/data/globals.bin" ||
  fail "globals.bin was not written after the failed start"
echo PASS
