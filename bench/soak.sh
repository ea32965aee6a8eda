#!/usr/bin/env bash
# Soak: runs the real program with the game's data under a display for
# SECONDS seconds while random clicks, keys and wheel steps arrive, and
# reports every crash, the exit status, the program's resident memory over
# time (RssAnon, its own; VmRSS, with the GL driver's mapped libraries) and
# the number of images in its cache (its "Wczytano" lines less its
# "Zwalnianie" lines).
#   bench/soak.sh [SECONDS [BINARY [DATA_DIR]]]     defaults: 600 build/mervala data
# The random input never asks the program to quit (no Alt+F4, no window
# close), but a script or a menu may end it: such a clean exit before the
# time is reported and the program started again. A crash or a non-zero
# exit status, also at the final shut-down, fails the soak. SOAK_SEED
# repeats a run's input; SOAK_SAMPLE is the seconds between two samples.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ -n "${DISPLAY:-}" ] || exec "$root/scripts/with-display" "$0" "$@"
seconds=${1:-600}
binary=$(realpath "${2:-$root/build/mervala}")
data=$(realpath "${3:-$root/data}")
sample=${SOAK_SAMPLE:-10}
seed=${SOAK_SEED:-$$}
RANDOM=$seed

work=$(mktemp -d /tmp/mervala-soak-XXXXXX)
cp -r "$data" "$work/data"
# The end comes as a window manager's close request (the whole-program
# tests' own tool).
cc -o "$work/close_window" "$root/tests/e2e/close_window.c" -lX11
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null ALSOFT_LOGLEVEL=0

# What the program printed in all its runs so far.
log=$work/program.log
: >"$log"
runs=0 crashes=0 clean_exits=0 inputs=0 window=""
max_crashes=3  # then the soak stops: the program cannot run
# The bound of a wait for the window or for the end of the program: far
# longer than either takes on a loaded machine, so that only a program
# that is stuck reaches it.
patience=60

start_program() {
  runs=$((runs + 1))
  echo "== run $runs" >>"$log"
  (cd "$work" && exec "$binary" >>"$log" 2>&1) &
  pid=$!
  window=""
  local end=$((SECONDS + patience))
  while [ "$SECONDS" -lt "$end" ]; do
    window=$(xdotool search --onlyvisible --name '^Mervala$' 2>/dev/null | head -1 || true)
    if [ -n "$window" ]; then
      sleep 0.5  # start-up's last steps
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
}

# Waits for the program that ended and counts how it ended.
program_ended() {
  local status=0
  wait "$pid" || status=$?
  pid=""
  if [ "$status" -eq 0 ]; then
    clean_exits=$((clean_exits + 1))
    echo "at ${elapsed}s: the program ended by itself with status 0; starting it again"
  else
    crashes=$((crashes + 1))
    echo "at ${elapsed}s: CRASH: the program ended with status $status; its last lines:"
    tail -n 15 "$log" | sed 's/^/    /'
  fi
}

status_field() { sed -n "s/^$1:[[:space:]]*\([0-9]*\) kB/\1/p" "/proc/$pid/status" 2>/dev/null || true; }

# Counted in the current run's lines only.
cached_images() {
  awk '/^== run /{n=0} /^Wczytano /{n++} /^Zwalnianie /{n--} END{print n+0}' "$log"
}

keys=(Return space Escape BackSpace Tab Up Down Left Right a b c d e s x y z 0 1 5 9 period minus)

# Five random actions in one xdotool call; keys go through XTEST to the
# window under the pointer, as a player's do.
actions_per_call=5
random_input() {
  local args=() x y i
  for ((i = 0; i < actions_per_call; i++)); do
    x=$((RANDOM % 1000)) y=$((RANDOM % 600))
    case $((RANDOM % 10)) in
    0 | 1 | 2 | 3) args+=(mousemove --window "$window" "$x" "$y" click 1) ;;
    4 | 5) args+=(mousemove --window "$window" "$x" "$y") ;;
    6) args+=(mousemove --window "$window" "$x" "$y" click $((4 + RANDOM % 2))) ;;
    *) args+=(key "${keys[RANDOM % ${#keys[@]}]}") ;;
    esac
  done
  xdotool "${args[@]}"
}

echo "Soak of $binary for ${seconds}s, seed $seed"
printf '%8s %12s %12s %8s\n' "time(s)" "RssAnon(kB)" "VmRSS(kB)" "images"
samples=()
begin=$SECONDS
next_sample=0
elapsed=0
start_program
while true; do
  elapsed=$((SECONDS - begin))
  [ "$elapsed" -lt "$seconds" ] || break
  if ! kill -0 "$pid" 2>/dev/null; then
    program_ended
    [ "$crashes" -lt "$max_crashes" ] || break
    start_program
    continue
  fi
  if [ "$elapsed" -ge "$next_sample" ]; then
    anon=$(status_field RssAnon)
    rss=$(status_field VmRSS)
    images=$(cached_images)
    printf '%8d %12s %12s %8s\n' "$elapsed" "${anon:-?}" "${rss:-?}" "$images"
    [ -n "$anon" ] && samples+=("$elapsed $anon")
    next_sample=$((next_sample + sample))
  fi
  if [ -n "$window" ]; then
    random_input >/dev/null 2>&1 || true
    inputs=$((inputs + actions_per_call))
  fi
  sleep 0.03
done

# The end of the soak: the player closes the window.
final_status="not running"
if kill -0 "$pid" 2>/dev/null; then
  anon=$(status_field RssAnon)
  rss=$(status_field VmRSS)
  printf '%8d %12s %12s %8s\n' "$elapsed" "${anon:-?}" "${rss:-?}" "$(cached_images)"
  [ -n "$anon" ] && samples+=("$elapsed $anon")
  if [ -n "$window" ]; then "$work/close_window" "$window"; else kill -TERM "$pid"; fi
  final_status=0
  end=$((SECONDS + patience))
  while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    final_status="hung at shut-down, killed"
    crashes=$((crashes + 1))
  fi
  wait "$pid" || final_status=$?
  pid=""
  [ "$final_status" = 0 ] || [ "$final_status" = "hung at shut-down, killed" ] || crashes=$((crashes + 1))
fi

# Growth after the first minute: the last sample against the first one
# taken at 60 s or later.
after_minute=""
for s in "${samples[@]}"; do
  set -- $s
  if [ "$1" -ge 60 ] && [ -z "$after_minute" ]; then after_minute=$2; fi
  last=$2
done
echo "runs: $runs, inputs: $inputs, crashes: $crashes, clean exits before the end: $clean_exits"
echo "exit status at the end: $final_status"
echo "images in the cache at the end: $(cached_images)"
if [ -n "$after_minute" ]; then
  echo "RssAnon after the first minute: ${after_minute} kB, at the end: ${last} kB ($((last - after_minute)) kB)"
fi
[ "$crashes" -eq 0 ]
