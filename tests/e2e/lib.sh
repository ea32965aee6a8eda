# tests/e2e/lib.sh
# The whole-program tests' helper, sourced by each *_test.sh: the real
# program in a fresh working directory with its own small data/, on the
# display, driven with real input (xdotool). Each test is a short story:
#   e2e_begin BIN SRC (with the test data); e2e_start NAME; e2e_key Escape;
#   e2e_pixel X Y; e2e_wait_log LINE; e2e_stop (sets status).
# Pixels are window pixels, read from a screenshot of the window.
# Every wait holds until what it waits for is there, however loaded the
# machine; its bound, e2e_patience seconds, only stops a test whose
# program is stuck, so it is far longer than any step takes.
e2e_patience=60

e2e_setup() {
  bin=$(realpath "$1")
  src=$(realpath "$2")
  work=$(mktemp -d /tmp/mervala-e2e-XXXXXX)
  pid=
  wid=
  log=
  trap e2e_cleanup EXIT
  trap 'fail "a command failed: $BASH_COMMAND"' ERR
  cc -o "$work/close_window" "$src/tests/e2e/close_window.c" -lX11
  cc -o "$work/shot_window" "$src/tests/e2e/shot_window.c" -lX11
}

# The opening of a test on the small test data: the test runs again under a
# display of its own when there is none, then e2e_setup and e2e_data.
e2e_begin() {
  if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x720x24 -noreset" bash "$0" "$@"
  fi
  e2e_setup "$@"
  e2e_data
}

e2e_cleanup() {
  # SDL catches SIGTERM, so a program left running gets SIGKILL.
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  for l in "$work"/*.log; do [ -e "$l" ] && { echo "--- $l"; cat "$l"; }; done
  exit 1
}

# The test data: a font of solid white cells (8 by 16 units a letter), an
# interface sheet whose cells have colours of their own, the start-up and
# loading pictures, one character and a first script that shows a
# background and one page.
# Colours read back (window pixels, RRGGBB):
#   loading picture 00C000, start-up picture FF00FF, pause panel 800000,
#   back button 0000C0, save button C0C000, load button 00C0C0,
#   save and load panel 008080, field C08000 (focused 804000), overlay of a
#   loaded game 404040, background 203040.
e2e_data() {
  local d="$work/data"
  mkdir -p "$d/fade" "$d/hud" "$d/npc" "$d/characters" "$d/save"
  convert -size 16x32 xc:white "PNG32:$d/font.png"
  for _ in $(seq 256); do echo "0 0 16 32"; done >"$d/font.cfg"
  convert -size 800x480 xc:'#00C000' "PNG24:$d/fade/fade_00.png"
  convert -size 800x480 xc:'#404040' "PNG24:$d/fade/fade_01.png"
  convert -size 200x100 xc:'#FF00FF' "PNG24:$d/pelmor.png"
  convert -size 512x512 xc:none \
    -fill '#0000C0' -draw 'rectangle 0,0 63,191' \
    -fill '#00C0C0' -draw 'rectangle 128,0 191,191' \
    -fill '#C0C000' -draw 'rectangle 192,0 255,191' \
    -fill '#C08000' -draw 'rectangle 256,0 495,39' \
    -fill '#804000' -draw 'rectangle 256,40 495,79' \
    -fill '#800000' -draw 'rectangle 0,192 99,421' \
    -fill '#008080' -draw 'rectangle 100,192 355,447' \
    -fill '#FFFFFF' -draw 'rectangle 0,454 63,485' \
    "PNG32:$d/hud/menu_all.png"
  convert -size 64x128 xc:'#C000C0' "PNG24:$d/characters/guard.png"
  printf '[list]\nguard=Guard;characters/guard.png\n[guard]\ndefault=0 0 0 64 128\n' \
    >"$d/characters/characters.ini"
  convert -size 800x480 xc:'#203040' "PNG24:$d/bg.png"
  printf '[dialog]\n1 0=bg img bg.png\n1 1=str Hello\n1 2=stop\n' >"$d/npc/menu.ini"
}

# A start-up that takes a while: the interface sheet and the font, loaded
# after the loading picture is shown, become large images, so that the
# loading picture stays up long enough to be seen.
e2e_slow_start() {
  local d="$work/data"
  convert "$d/hud/menu_all.png" -background none -extent 4096x4096 "PNG32:$d/hud/menu_all.png"
  convert -size 4096x4096 xc:white "PNG32:$d/font.png"
}

# u32/i32 little-endian as printf escapes, and a store with one integer.
e2e_le() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
e2e_int_store() { printf "$(e2e_le 0)$(e2e_le 1)$(e2e_le ${#1})%s$(e2e_le $2)" "$1"; }

# Starts the program with its log in $work/NAME.log; sets pid, wid and log.
# SDL makes a first window and replaces it with the one made for OpenGL,
# and maps only that one: the first visible window is the program's own.
e2e_start() {
  log="$work/$1.log"
  (cd "$work" && SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null ALSOFT_LOGLEVEL=0 exec "$bin" >"$log" 2>&1) &
  pid=$!
  wid=
  local end=$((SECONDS + e2e_patience))
  until wid=$(xdotool search --onlyvisible --name '^Mervala$' 2>/dev/null | tail -1) && [ -n "$wid" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window appeared"
    [ "$SECONDS" -lt "$end" ] || fail "no window named Mervala appeared"
    sleep 0.05
  done
  xdotool mousemove --window "$wid" 990 590
}

# Waits for a log line that holds the fixed text $1 (counting from line
# $2, 1 by default). The program's state is taken before the log is read,
# so that a line written just before it ended still counts.
e2e_wait_log() {
  local end=$((SECONDS + e2e_patience)) running
  while :; do
    running=yes
    kill -0 "$pid" 2>/dev/null || running=
    tail -n +"${2:-1}" "$log" | grep -qF -- "$1" && return 0
    if [ -z "$running" ] || [ "$SECONDS" -ge "$end" ]; then fail "no log line \"$1\""; fi
    sleep 0.1
  done
}

# Waits until the program has run its frames for a second from now: two
# frame-rate lines after the log's present end, between which every frame
# began after now. So the input sent before has been handled, and what
# those frames do to the screen has been drawn. Returns 1 when the program
# ends first.
e2e_wait_frames() {
  local mark end=$((SECONDS + e2e_patience))
  mark=$(e2e_log_mark)
  until [ "$(tail -n +"$mark" "$log" | grep -c '^FPS: ')" -ge 2 ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    [ "$SECONDS" -lt "$end" ] || fail "no second of frames ran"
    sleep 0.1
  done
}

# The number of log lines so far: e2e_wait_log counts from the next one.
e2e_log_mark() { echo $(($(wc -l <"$log") + 1)); }

# Keys go where the pointer is: e2e_start leaves it over the window.
e2e_key() { xdotool key "$@"; }
e2e_type() { xdotool type "$1"; }
# A left click at window pixel (x, y).
e2e_click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }

# Takes a screenshot of the window into $work/shot.ppm, for e2e_shot_pixel;
# given x and y, prints the colour of that window pixel in it, as RRGGBB.
e2e_shot() { "$work/shot_window" "$wid" "$work/shot.ppm" "$@"; }

# The colour of window pixel (x, y) in the last screenshot, as RRGGBB;
# nothing for a pixel outside it.
e2e_shot_pixel() {
  local magic w h max
  { read -r magic && read -r w h && read -r max; } <"$work/shot.ppm"
  [ "$1" -ge 0 ] && [ "$1" -lt "$w" ] && [ "$2" -ge 0 ] && [ "$2" -lt "$h" ] || return 0
  od -An -tx1 -N3 -j $((${#magic} + ${#w} + ${#h} + ${#max} + 4 + 3 * ($2 * w + $1))) "$work/shot.ppm" |
    tr -d ' \n' | tr a-f A-F
}

# The colour of window pixel (x, y) now, as RRGGBB.
e2e_pixel() { e2e_shot "$1" "$2"; }

# How far a waited-for colour may be from the one asked for, in every
# channel: a fade may come to rest one step short of its end.
e2e_fade_slack=3

# Takes screenshots until window pixel ($2, $3) is within $1 of colour $4
# in every channel, and leaves that screenshot for e2e_shot_pixel: the
# other pixels of a state that passes are read from the same moment. $5
# says what is awaited.
e2e_wait_colour() {
  local colour
  colour=$("$work/shot_window" "$wid" "$work/shot.ppm" "$2" "$3" "$4" "$1" "$e2e_patience") && return 0
  kill -0 "$pid" 2>/dev/null || fail "the program ended while pixel $2,$3 was ${colour:-unseen}, not $4${5:+ ($5)}"
  fail "pixel $2,$3 is $colour, not $4${5:+ ($5)}"
}

# Waits for window pixel (x, y) to become RRGGBB (or within
# e2e_fade_slack of it).
e2e_wait_pixel() { e2e_wait_colour $e2e_fade_slack "$@"; }

# Waits for window pixel (x, y) to become exactly RRGGBB: a fade that has
# ended, a menu at its full opacity.
e2e_wait_exact() { e2e_wait_colour 0 "$@"; }

# Waits until the window holds still over a second of the program's
# frames (e2e_wait_frames): nothing moves, fades or is being revealed
# letter by letter. $1 says what is awaited.
e2e_wait_still() {
  local end=$((SECONDS + e2e_patience))
  e2e_shot
  while :; do
    mv "$work/shot.ppm" "$work/still.ppm"
    e2e_wait_frames || fail "the program ended while the window was to hold still ($1)"
    e2e_shot
    cmp -s "$work/still.ppm" "$work/shot.ppm" && return 0
    [ "$SECONDS" -lt "$end" ] || fail "the window never held still ($1)"
  done
}

e2e_close_window() { "$work/close_window" "$wid"; }

# Waits for the program to end; sets status to its exit status.
e2e_stop() {
  local end=$((SECONDS + e2e_patience))
  while kill -0 "$pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$end" ] || fail "the program is still running"
    sleep 0.1
  done
  status=0
  wait "$pid" || status=$?
  pid=
}

# Fails unless the given lines stand in the log in this order, each the
# whole line.
e2e_in_order() {
  local previous=0 n
  for line in "$@"; do
    n=$(grep -nxF -m1 -- "$line" <(tail -n +$((previous + 1)) "$log") | cut -d: -f1 || true)
    [ -n "$n" ] || fail "\"$line\" missing or out of order"
    previous=$((previous + n))
  done
}
