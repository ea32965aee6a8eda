#!/usr/bin/env bash
# The game state around a real entry point: the global store loads before
# the build line and is written back at exit, also after exit status 1, before
# the story's store; the overlay gives its image back through the live cache.
# Usage: lifetime_test.sh <path-to-probe>
set -euo pipefail
probe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAILED: $*"; exit 1; }

# u32/i32 little-endian as printf escapes, and a store with one integer.
le() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
int_store() { printf "$(le 0)$(le 1)$(le ${#1})%s$(le $2)" "$1"; }
# The number of the first line of out.txt that is exactly $1, or 0.
line_of() { grep -nxF -m1 -- "$1" out.txt | cut -d: -f1 || echo 0; }
# Fails unless the given lines all appear in out.txt, in this order.
in_order() {
  local previous=0 n
  for line in "$@"; do
    n=$(line_of "$line")
    [ "${n:-0}" -gt "$previous" ] || fail "\"$line\" missing or out of order in: $(cat out.txt)"
    previous=$n
  done
}

# 1. A failed start: globals.bin holds runs=41, the slot's directory exists.
mkdir -p data/save
int_store runs 41 > data/globals.bin
set +e
"$probe" save/slot 1 > out.txt
status=$?
set -e
[ "$status" = 1 ] || fail "exit status $status, not 1"
build=$(grep -m1 '^Build: ' out.txt) || fail "no build line: $(cat out.txt)"
in_order "INFO: Database.load: Ilosc zmiennych tekstowych: 0" "INFO: Database.load: Ilosc zmiennych liczbowych: 1" \
  "$build" "runs before: 41" "Wczytano fade/fade_00.png 0" "Zwalnianie fade/fade_00.png 0"
int_store runs 42 | cmp -s - data/globals.bin || fail "globals.bin not written back"
int_store story 5 | cmp -s - data/save/slot || fail "the slot not written back"
[ "$(ls data | tr '\n' ' ')" = "globals.bin save " ] || fail "stray files: $(ls data)"

# 2. Both write-backs fail, so their lines show the order: the overlay's
#    release, then "globals.bin", then the story's slot.
rm -rf data && mkdir -p data/globals.bin
"$probe" save/slot 0 > out.txt || fail "exit status $?, not 0"
build=$(grep -m1 '^Build: ' out.txt) || fail "no build line: $(cat out.txt)"
in_order 'FAIL: Database.load: Nie udalo sie otworzyc pliku "data/globals.bin"' "$build" \
  "Zwalnianie fade/fade_00.png 0" 'FAIL: Database.save: Nie udalo sie otworzyc pliku "data/globals.bin"' \
  'FAIL: Database.save: Nie udalo sie otworzyc pliku "data/save/slot"'

# 3. No globals.bin yet: it is made at exit.
rm -rf data && mkdir data
"$probe" save/slot 0 > out.txt || fail "exit status $?, not 0"
int_store runs 1 | cmp -s - data/globals.bin || fail "globals.bin not created at exit"
echo "lifetime: every check held"
