#!/usr/bin/env bash
# Runs the Windows vlip.exe under Wine: split and join round trips compared byte for byte, the
# one-line failure of a split into an existing folder, and raw sets rebuilt for real by their
# "UnVlip.bat" under Wine's command interpreter (`cmd /c`), for source names holding "%" and
# blanks, which the batch file must carry through the interpreter's "%" expansion.
# Usage: tests/cli/wine_roundtrip.sh WINDOWS-BUILD-FOLDER   (e.g. build/windows)
# Exit status: 0 all passed, 1 a check failed, 2 the setup failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?the Windows build folder}
exe=$(cd "$build" 2>/dev/null && pwd)/cli/vlip.exe
if [ ! -f "$exe" ]; then
  echo "setup: $exe not found (build it with scripts/build windows)"
  exit 2
fi
# shellcheck source=../../scripts/wine-env.sh
if ! source "$root/scripts/wine-env.sh"; then
  echo "setup: the Wine prefix could not be prepared"
  exit 2
fi
work=$(mktemp -d /tmp/vlip-wine-XXXXXX)
trap 'rm -rf "$work"; vlip_stop_wine' EXIT
cd "$work" || exit 2
# shellcheck source=checks.sh
source "$root/tests/cli/checks.sh"

vlip() { wine "$exe" "$@"; }

# A source of `size` random bytes.
make_source() { head -c "$2" /dev/urandom >"$1"; }

round_trip() {  # source size, split options..., then "--", join options...
  local size=$1
  shift
  local split=() join=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do split+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  join=("$@")
  rm -rf set restored && mkdir restored
  make_source data.bin "$size"
  vlip split data.bin --out set "${split[@]}" 2>err || { cat err; return 1; }
  local last
  last=$(ls set | tail -1)
  vlip join "set\\$last" --out restored "${join[@]}" 2>err || { cat err; return 1; }
  [ "$(ls restored)" = "data.bin" ] && cmp -s data.bin restored/data.bin
}

# Windows paths with blanks, given whole: the split's output folder and the join's segment.
round_trip_windows_paths() {
  mkdir -p "with blank"
  make_source "with blank/report 1.doc" 700000
  local folder
  folder=$(winepath -w "$work/with blank")
  vlip split "$folder\\report 1.doc" --out "$folder\\the set" --size 200 2>err || { cat err; return 1; }
  mkdir "with blank/out"
  vlip join "$folder\\the set\\repo0004.vlp" --out "$folder\\out" 2>err || { cat err; return 1; }
  [ "$(ls "with blank/the set" | wc -l)" -eq 4 ] &&
    cmp -s "with blank/report 1.doc" "with blank/out/report 1.doc"
}

existing_folder_fails() {
  make_source small.bin 1000
  mkdir -p taken
  vlip split small.bin --out taken >out 2>err
  local status=$?
  [ "$status" -eq 1 ] && [ "$(wc -l <err)" -eq 1 ] &&
    grep -q '^vlip: Directory creation error' err && [ -z "$(ls taken)" ]
}

info_shows_header() {
  rm -rf set && make_source data.bin 100000
  vlip split data.bin --out set --size 40 --description "for Ann" 2>err || return 1
  vlip info 'set\data0002.vlp' >out 2>err || return 1
  tr -d '\r' <out >info
  grep -qx 'File name:      data.bin' info && grep -qx 'Segments:       3' info &&
    grep -qx 'Description:    for Ann' info
}

# The raw pieces and UnVlip.bat, run by cmd in the pieces' folder, rebuild the source there.
batch_rebuilds() {  # source name
  local name=$1
  rm -rf raw && make_source "$name" 250000
  vlip split "$name" --out raw --size 100 --bat 2>err || { cat err; return 1; }
  (cd raw && wine cmd /c UnVlip.bat >../cmd-out 2>&1)
  [ -f "raw/$name" ] && cmp -s "$name" "raw/$name"
}

check "split and join with headers" round_trip 3000000 --size 500 --
check "split and join by count" round_trip 1000001 --count 3 --
printf 's3cret\r\n' >key
check "enciphered split and join" \
  round_trip 400000 --size 64 --encrypt --key-file key -- --decrypt --key-file key
check "Windows paths with blanks" round_trip_windows_paths
check "split into an existing folder fails" existing_folder_fails
check "info shows the header" info_shows_header
check "UnVlip.bat rebuilds 'rate 100% more.txt'" batch_rebuilds "rate 100% more.txt"
check "UnVlip.bat rebuilds '50% off.txt'" batch_rebuilds "50% off.txt"
checks_done
