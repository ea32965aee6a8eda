#!/usr/bin/env bash
# Runs the real program under Xvfb in a scratch working directory and prints
# what it costs: the time from its start to its first drawn frame, its own
# resident memory (RssAnon; the software GL driver maps some 55 MB of shared
# library files into every GL process, which VmHWM includes), its CPU share
# while the first page waits for the reader, and its FPS lines meanwhile.
# Usage: bench/program.sh [BUILD-DIR] [DATA-DIR | --test-data]
#   DATA-DIR defaults to the project's data/; --test-data uses the small
#   data of the whole-program tests instead. MERVALA_BENCH_STARTS (5) is the
#   number of starts timed, MERVALA_BENCH_SECONDS (5) the time measured.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$src/build}")
data=${2:-$src/data}
if [ -z "${DISPLAY:-}" ]; then
  exec "$src/scripts/with-display" bash "$0" "$build" "$data"
fi

work=$(mktemp -d /tmp/mervala-bench-XXXXXX)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
if [ "$data" = --test-data ]; then
  source "$src/tests/e2e/lib.sh"
  e2e_data
else
  cp -r "$data" "$work/data"
fi

wait_seconds=${MERVALA_BENCH_SECONDS:-5}
starts=${MERVALA_BENCH_STARTS:-5}
log="$work/out.log"
# Starts the program and waits for its first frame; sets pid and startup_ms.
# Standard output reaches the file first when the first frame flushes it.
start_program() {
  rm -f "$log"
  local started first
  started=$(date +%s%N)
  (cd "$work" && SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null ALSOFT_LOGLEVEL=0 exec "$build/mervala" >"$log" 2>&1) &
  pid=$!
  while [ ! -s "$log" ]; do
    kill -0 "$pid" 2>/dev/null || { cat "$log"; echo "the program ended early"; exit 1; }
    sleep 0.001
  done
  first=$(date +%s%N)
  startup_ms=$(((first - started) / 1000000))
}

# A loaded machine moves the start-up time by hundreds of milliseconds:
# report every start of several and their median, and the load meanwhile.
printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
times=()
for _ in $(seq "$((starts - 1))"); do
  start_program
  times+=("$startup_ms")
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
done
start_program
times+=("$startup_ms")
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
printf 'start to first drawn frame: %d ms (median of %s: %s)\n' "$median" "${#times[@]}" "${times[*]}"

# The start-up picture and the loading picture's fade are over after 3 s.
sleep 3
kill -0 "$pid" 2>/dev/null || { cat "$log"; echo "the program ended early"; exit 1; }
ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(cpu)
t0=$(date +%s%N)
fps_from=$(($(wc -l <"$log") + 1))
sleep "$wait_seconds"
after=$(cpu)
t1=$(date +%s%N)
grep -E '^(RssAnon|VmHWM|VmRSS)' "/proc/$pid/status" | tr -s ' \t' ' '
awk -v c=$((after - before)) -v hz="$ticks" -v ns=$((t1 - t0)) \
  'BEGIN { printf "CPU while the page waits: %.1f%% of one core\n", 100 * c / hz / (ns / 1e9) }'
echo "FPS lines meanwhile:"
tail -n +"$fps_from" "$log" | grep '^FPS' | head -n "$wait_seconds" | sed 's/^/  /'

wid=$(xdotool search --onlyvisible --name '^Mervala$' | tail -1)
xdotool mousemove --window "$wid" 500 300 key alt+F4
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" && pid=
