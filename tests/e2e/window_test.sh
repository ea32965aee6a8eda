#!/usr/bin/env bash
# The real program in a scratch working directory with a copy of data/, on
# the display, driven with real pointer and key input: it starts, takes the
# input without dying, shows the clear colour where nothing is drawn, and
# ends with status 0 on left Alt+F4 and when its window is closed.
# Usage: window_test.sh PATH-TO-MERVALA SOURCE-DIR
set -euo pipefail
bin=$(realpath "$1")
src=$(realpath "$2")
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" "$@"
fi

work=$(mktemp -d /tmp/mervala-e2e-XXXXXX)
pid=
cleanup() {
  # SDL catches SIGTERM, so a program left running gets SIGKILL.
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do [ -e "$log" ] && { echo "--- $log"; cat "$log"; }; done
  exit 1
}

cp -r "$src/data" "$work/data"
cc -o "$work/close_window" "$src/tests/e2e/close_window.c" -lX11

# Starts the program with its log in $work/$1.log; sets pid and wid.
start() {
  (cd "$work" && SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null ALSOFT_LOGLEVEL=0 exec "$bin" >"$work/$1.log" 2>&1) &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Mervala$' | head -1) ||
    fail "no window named Mervala appeared"
  # Let start-up finish and a few frames run.
  for _ in $(seq 50); do
    grep -q 'EngInit(): F' "$work/$1.log" && break
    sleep 0.1
  done
  sleep 0.5
}

# Waits up to 10 s for the program to end; fails unless its status is 0.
expect_clean_exit() {
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$1: the program is still running"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
}

check_log() {
  local log="$work/$1.log"
  head -1 "$log" | grep -Eq '^Build: [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}$' ||
    fail "$1: first line is not the build line"
  grep -q 'EngInit(): F' "$log" || fail "$1: no EngInit(): F in the log"
  grep -q 'OpenGL_ERROR' "$log" && fail "$1: OpenGL_ERROR in the log"
  return 0
}

# The colour of window pixel (x, y) in a screenshot, as #RRGGBB.
pixel() {
  convert "$work/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1
}

start alt-f4
xdotool mousemove --window "$wid" 500 300
xdotool mousemove --window "$wid" 999 599 click 1
xdotool mousemove --window "$wid" 0 0 click 1
xdotool mousemove --window "$wid" 400 200 click 3 click 2 click 4 click 5
xdotool key a Escape space Return BackSpace Tab KP_Enter F4 Left shift+a ctrl+Escape ralt+F4
xdotool type 'Hi there'
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the program died on input"

import -window "$wid" "$work/shot.png"
size=$(identify -format '%wx%h' "$work/shot.png")
[ "$size" = 1000x600 ] || fail "window is $size, not 1000x600"
for at in "500 300" "0 0" "999 599"; do
  # shellcheck disable=SC2086
  colour=$(pixel $at)
  [ "$colour" = "#0080FF" ] || fail "pixel $at is $colour, not the clear colour (0, 128, 255)"
done

xdotool key alt+F4
expect_clean_exit "left Alt+F4"
check_log alt-f4

start close
xdotool mousemove --window "$wid" 100 100 click 1
"$work/close_window" "$wid"
expect_clean_exit "closing the window"
check_log close
echo "PASS"
