#!/usr/bin/env bash
# Runs the Windows vlip.exe under Wine: split and join round trips compared byte for byte (also
# for names in other scripts, and for a name stored in Windows-1252 by an earlier version), the
# one-line failure of a split into an existing folder, names that Windows would alter refused at
# the join, and raw sets rebuilt for real by their "UnVlip.bat" under Wine's command interpreter
# (`cmd /c`), for source names holding every character that the interpreter could take for its
# own ("%" expansion, "+" of "Copy", separators, "!" with delayed expansion on). Also folders
# typed relative to a drive ("D:", "\"), on a drive letter of the test's own, and sources typed
# with a trailing dot or space, which Windows drops, and a second Ctrl+C during a split. Sealed
# sets made by vlip.exe join with the Linux tool and the other way round, with a string that is
# not ASCII, and a wrong string stops either before anything is written.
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
# A drive letter whose root is $work/drive, so that "\" and a drive's current folder can be tried
# without writing to a real root: Wine takes a folder inside it as the current folder there.
drive=
for letter in v w x y u t s r q p; do
  if [ ! -e "$WINEPREFIX/dosdevices/$letter:" ]; then drive=$letter; break; fi
done
trap '[ -z "$drive" ] || rm -f "$WINEPREFIX/dosdevices/$drive:"; rm -rf "$work"; vlip_stop_wine' EXIT
if [ -z "$drive" ]; then
  echo "setup: no free drive letter in the Wine prefix"
  exit 2
fi
mkdir "$work/drive" && ln -s "$work/drive" "$WINEPREFIX/dosdevices/$drive:" || exit 2
cd "$work" || exit 2
# shellcheck source=checks.sh
source "$root/tests/cli/checks.sh"

vlip() { wine "$exe" "$@"; }
# The Linux tool, for the sealed sets' interop; VLIP_CLI overrides it.
native=${VLIP_CLI:-$root/build/native/cli/vlip}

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
  # The checksum file that vlip.exe computed is the one sha256sum computes.
  (cd set && sha256sum --quiet -c --ignore-missing data.sha256) || return 1
  local last
  last=$(cd set && ls -- *.vlp | tail -1)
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
  [ "$(ls "with blank/the set" | wc -l)" -eq 5 ] &&  # four segments and the checksum file
    cmp -s "with blank/report 1.doc" "with blank/out/report 1.doc"
}

existing_folder_fails() {
  make_source small.bin 1000
  mkdir -p taken
  vlip split small.bin --out taken >out 2>err
  local status=$?
  [ "$status" -eq 1 ] && [ "$(wc -l <err)" -eq 1 ] &&
    grep -q '^vlip: directory creation error' err && [ -z "$(ls taken)" ]
}

info_shows_header() {
  rm -rf set && make_source data.bin 100000
  vlip split data.bin --out set --size 40 --description "for Ann" 2>err || return 1
  vlip info 'set\data0002.vlp' >out 2>err || return 1
  tr -d '\r' <out >info
  grep -qx 'File name:      data.bin' info && grep -qx 'Segments:       3' info &&
    grep -qx 'Description:    for Ann' info
}

# verify hashes segments side by side on the worker pool's threads; its lines still come in the
# order of the segments, with the missing and the damaged ones among them.
verify_lists_in_order() {
  rm -rf set && make_source data.bin 3000000
  vlip split data.bin --out set --size 100 2>err || return 1
  rm set/data0005.vlp &&
    printf 'sixteen damaged!' | dd of=set/data0017.vlp bs=1 seek=5000 conv=notrunc 2>/dev/null
  vlip verify 'set\data0001.vlp' >out 2>err
  [ $? -eq 1 ] || return 1
  tr -d '\r' <out | head -30 >lines
  for i in $(seq 1 30); do
    case $i in 5) verdict=missing ;; 17) verdict=damaged ;; *) verdict=OK ;; esac
    printf 'data%04d.vlp: %s\n' "$i" "$verdict"
  done | diff - lines
}

# The raw pieces and UnVlip.bat, run by cmd in the pieces' folder, rebuild the source there.
# Under `cmd /V:ON` the interpreter expands "!" even inside quotes, unless the batch file
# switches delayed expansion off.
batch_rebuilds() {  # source name, cmd options...
  local name=$1
  shift
  rm -rf raw && make_source "$name" 250000
  vlip split ".\\$name" --out raw --size 100 --bat 2>err || { cat err; return 1; }
  (cd raw && wine cmd "$@" /c UnVlip.bat >../cmd-out 2>&1)
  local status=$?
  # Under Wine, in two of about ten whole runs of this script, one cmd of the thirty ended with
  # status 1, having written nothing and rebuilt nothing, while the same check passed in every
  # other run. A second run tells that from a batch file that is wrong, which fails every time.
  if [ $status -ne 0 ] && [ ! -s cmd-out ] && [ ! -e "raw/$name" ]; then
    echo "note: cmd ended with $status without a word; running it once more"
    sleep 1
    (cd raw && wine cmd "$@" /c UnVlip.bat >../cmd-out 2>&1)
    status=$?
  fi
  [ -f "raw/$name" ] && cmp -s -- "$name" "raw/$name" ||
    { echo "cmd ended with $status and wrote:"; cat cmd-out; ls -l raw; return 1; }
}

# A name in another script: the segments carry its first four characters (valid UTF-8), and
# the join restores it exactly.
name_round_trip() {  # source name, segment prefix
  local name=$1 prefix=$2
  rm -rf set restored && mkdir restored
  make_source "$name" 250000
  vlip split "$name" --out set --size 100 2>err || { cat err; return 1; }
  [ "$(cd set && ls -- *.vlp)" = "$(printf '%s\n' "${prefix}0001.vlp" "${prefix}0002.vlp" "${prefix}0003.vlp")" ] &&
    [ -f "set/${prefix}.sha256" ] || { ls set; return 1; }
  ls set | iconv -f UTF-8 -t UTF-8 >/dev/null || return 1
  vlip join "set\\${prefix}0002.vlp" --out restored 2>err || { cat err; return 1; }
  [ "$(ls restored)" = "$name" ] && cmp -s "$name" "restored/$name"
}

# Writes `name` (bytes, as printf gives them) into the name field of a first segment's header.
set_header_name() {  # first segment, printf format of the name
  local bytes
  bytes=$(printf "$2" | LC_ALL=C wc -c)
  { printf "$2"; head -c $((300 - bytes)) /dev/zero; } |
    dd of="$1" bs=1 seek=311 conv=notrunc status=none
}

# A set whose header holds "été.txt" in Windows-1252 (as earlier Windows versions wrote it, with
# no checksum file).
windows1252_name_restores() {
  rm -rf set restored && mkdir restored
  make_source data.bin 1000
  vlip split data.bin --out set 2>err || { cat err; return 1; }
  set_header_name set/data0001.vlp '\xe9t\xe9.txt'
  rm set/data.sha256
  vlip join 'set\data0001.vlp' --out restored 2>err || { cat err; return 1; }
  [ "$(ls restored)" = "été.txt" ] && cmp -s data.bin "restored/été.txt"
}

# A header name that Windows would alter or take for a device: the join says so and leaves the
# output folder as it was (here a file that a trailing dot would have replaced).
altered_name_refused() {  # printf format of the name, expected reason[, the name as quoted]
  rm -rf set restored && mkdir restored
  make_source data.bin 1000
  echo "keep me" >restored/report.doc
  vlip split data.bin --out set 2>err || { echo "the split ended with status $?"; cat err; return 1; }
  set_header_name set/data0001.vlp "$1"
  vlip join 'set\data0001.vlp' --out restored >out 2>err
  local status=$?
  [ "$status" -eq 1 ] || { echo "exit status $status"; cat err; return 1; }
  tr -d '\r' <err | grep -qxF "vlip: file name not usable on this system: ${3:-$(printf "$1")}: $2" ||
    { echo "the join said:"; cat err; return 1; }
  [ "$(ls restored)" = "report.doc" ] && [ "$(cat restored/report.doc)" = "keep me" ] ||
    { echo "the output folder holds: $(ls -A restored | tr '\n' ' ')"; return 1; }
}

# A join run in the drive's folder "sub", with folders typed relative to the drive: "D:" is that
# current folder and "\" the drive's root (not "D:\name" nor the network path "\\name"). A
# file of the set's name in the root neither stops nor suffers a join elsewhere.
drive_relative_folders() {  # --out, the folder restored into, --segments-from, the segment's folder
  local out=$1 into=$2 from=$3 segment=$4
  rm -rf drive/* && mkdir drive/sub drive/out
  make_source data.bin 5000
  vlip split data.bin --out drive/set --size 2 2>err || { cat err; return 1; }
  [ "$into" = . ] || echo "keep me" >drive/data.bin
  mv drive/set/data0002.vlp "drive/$segment/"
  (cd drive/sub && vlip join "$drive:\\set\\data0001.vlp" --out "$out" --segments-from "$from") \
    2>err || { cat err; return 1; }
  cmp -s data.bin "drive/$into/data.bin" || { ls -R drive; return 1; }
  [ "$into" = . ] || [ "$(cat drive/data.bin)" = "keep me" ] || { ls -lR drive; return 1; }
}

# Windows opens "trail.bin" for "trail.bin." and "trail.bin ": the set carries the name of the
# file that was split, with nothing to warn about, and the join restores it.
dropped_ending_split() {  # what follows the source's name as typed
  rm -rf set restored && mkdir restored
  make_source trail.bin 3000
  vlip split "trail.bin$1" --out set --size 1 2>err || { cat err; return 1; }
  [ ! -s err ] || { cat err; return 1; }
  vlip join 'set\trai0001.vlp' --out restored 2>err || { cat err; return 1; }
  [ "$(ls restored)" = "trail.bin" ] && cmp -s trail.bin restored/trail.bin
}

# A key with "é" enciphers with the byte 0xE9, as Vlip.exe did in Windows-1252 before UTF-8:
# a source of zero bytes shows the key itself in the payload.
windows1252_key() {
  rm -rf set && head -c 1000 /dev/zero >zeros.bin
  printf 'caf\xc3\xa9\r\n' >utf8-key
  vlip split zeros.bin --out set --encrypt-1.3 --key-file utf8-key 2>err || { cat err; return 1; }
  [ "$(od -An -tx1 -j 639 -N 8 set/zero0001.vlp | tr -d ' ')" = "636166e9636166e9" ]
}

# A sealed set made by one program joins with the other, with the string's UTF-8 bytes the key's
# source on both; a wrong string is refused by the joining one with nothing restored.
sealed_interop() {  # the splitting program, the joining program (vlip or native)
  local split=$1 join=$2
  rm -rf set restored wrong && mkdir restored wrong
  make_source data.bin 300000
  printf 'caf\xc3\xa9 cr\xc3\xa8me\r\n' >sealed-key
  printf 'caf\xc3\xa9 creme\n' >wrong-key
  run_as "$split" split data.bin --out set --size 100 --encrypt --key-file sealed-key 2>err ||
    { cat err; return 1; }
  [ "$(head -c 8 set/data0001.vlp)" = VLIPSEAL ] && [ "$(head -c 8 set/data0003.vlp)" = VLIPSEAL ] &&
    (cd set && sha256sum --quiet -c data.sha256) && [ "$(wc -l <set/data.sha256)" -eq 3 ] ||
    { echo "not a sealed set with its three segment lines"; return 1; }
  run_as "$join" join "$(segment_as "$join" set data0002.vlp)" --out wrong --decrypt \
    --key-file wrong-key >out 2>err
  [ $? -eq 1 ] && tr -d '\r' <err | grep -q '^vlip: the encryption string is wrong: ' &&
    [ -z "$(ls wrong)" ] || { echo "the wrong string:"; cat err; ls wrong; return 1; }
  run_as "$join" join "$(segment_as "$join" set data0002.vlp)" --out restored --decrypt \
    --key-file sealed-key 2>err || { cat err; return 1; }
  [ "$(ls restored)" = "data.bin" ] && cmp -s data.bin restored/data.bin
}
run_as() {  # vlip|native, arguments...
  local program=$1
  shift
  if [ "$program" = native ]; then "$native" "$@"; else vlip "$@"; fi
}
segment_as() {  # vlip|native, folder, name: the path as the program is given it
  if [ "$1" = native ]; then echo "$2/$3"; else echo "$2\\$3"; fi
}

# Two Ctrl+C a few milliseconds apart during a split (Wine hands a SIGINT to the program as the
# console's Ctrl+C): the second one comes while the first one's clean-up runs, and must not end
# vlip.exe then. Wine 8 passes SIGTERM and SIGHUP to no handler of the program, and ends it.
second_ctrl_c_waits() {
  rm -rf out && truncate -s 300M sparse.bin
  env --default-signal=INT wine "$exe" split sparse.bin --out out --size 10000 >/dev/null 2>err &
  local pid=$! status
  for ((tick = 0; tick < 3000; tick++)); do
    compgen -G "out/*.partial" >/dev/null && break
    sleep 0.01
  done
  kill -INT "$pid" && sleep 0.005 && kill -INT "$pid"
  wait "$pid"
  status=$?
  rm -f sparse.bin
  [ "$status" -eq 130 ] && grep -q 'vlip: interrupted' err && [ ! -e out ] ||
    { echo "status $status, left: $(ls out 2>/dev/null | head -3 | tr '\n' ' ')$(cat err)"; return 1; }
}

# Every character that a Windows file name may hold beside letters and digits, each in the
# piece names' prefix and in the rest of the name.
batch_characters=(' ' '!' '#' '$' '%' '&' "'" '(' ')' '+' ',' '-' '.' ';' '=' '@' '[' ']' '^' '_'
  '`' '{' '}' '~')

check "split and join with headers" round_trip 3000000 --size 500 --
check "split and join by count" round_trip 1000001 --count 3 --
printf 's3cret\r\n' >key
check "enciphered split and join" \
  round_trip 400000 --size 64 --encrypt --key-file key -- --decrypt --key-file key
check "Windows paths with blanks" round_trip_windows_paths
check "split into an existing folder fails" existing_folder_fails
check "info shows the header" info_shows_header
check "verify lists the segments in their order" verify_lists_in_order
check "UnVlip.bat rebuilds 'rate 100% more.txt'" batch_rebuilds "rate 100% more.txt"
check "UnVlip.bat rebuilds '50% off.txt'" batch_rebuilds "50% off.txt"
check "UnVlip.bat rebuilds 'C++ notes.txt'" batch_rebuilds "C++ notes.txt"
for c in "${batch_characters[@]}"; do
  check "UnVlip.bat rebuilds '$c${c}x${c}name$c.txt'" batch_rebuilds "$c${c}x${c}name$c.txt"
done
check "UnVlip.bat rebuilds a name of all those characters" \
  batch_rebuilds "$(printf '%s' "${batch_characters[@]}").txt"
check "UnVlip.bat rebuilds 'hi!!x.txt' with delayed expansion on" \
  batch_rebuilds 'hi!!x.txt' /V:ON
check "Latin name round trip" name_round_trip "été à Zürich.txt" "étéX"
check "Greek name round trip" name_round_trip "Ελληνικά.txt" "Ελλη"
check "Japanese name round trip" name_round_trip "日本語のファイル.txt" "日本語の"
check "emoji name round trip" name_round_trip "😀 smile.txt" "😀Xsm"
check "a Windows-1252 header name restores as its text" windows1252_name_restores
check "a key of Windows-1252 characters keeps its Windows-1252 bytes" windows1252_key
if [ -x "$native" ]; then
  check "a sealed set of vlip.exe joins with the Linux tool" sealed_interop vlip native
  check "a sealed set of the Linux tool joins with vlip.exe" sealed_interop native vlip
else
  echo "skip sealed interop: no $native (build it with scripts/build native)"
fi
check "a trailing dot is refused at the join" \
  altered_name_refused 'report.doc.' "it ends in a dot or a space, which Windows drops"
check "a trailing space is refused at the join" \
  altered_name_refused 'report.doc ' "it ends in a dot or a space, which Windows drops" \
    "'report.doc '"
for device in CON nul aux.txt COM1 lpt3.log; do
  check "the device name $device is refused at the join" \
    altered_name_refused "$device" "it is the name of a Windows device"
done
check "--out D: restores into the drive's current folder" \
  drive_relative_folders "$drive:" sub "$drive:\\" .
check "--out \\ restores into the drive's root" drive_relative_folders '\' . '\out' out
check "--out / restores into the drive's root" drive_relative_folders / . '\out' out
check "--segments-from D: searches the drive's current folder" \
  drive_relative_folders '\out' out "$drive:" sub
check "--segments-from \\ searches the drive's root" drive_relative_folders '\out' out '\' .
check "a second Ctrl+C does not cut the clean-up short" second_ctrl_c_waits
for ending in . ' ' '. .'; do
  check "a source typed as 'trail.bin$ending' is split as trail.bin" dropped_ending_split "$ending"
done
checks_done
