#!/usr/bin/env bash
# Interrupted jobs: runs the real `vlip` on a source of a few hundred MB, kills the split or the
# join with SIGKILL at a random moment, many times, and checks what the killed process leaves:
# - the source is byte for byte unchanged;
# - a killed split leaves only whole segments under their own names, and at most one file
#   being written, under its ".partial" name, that is a beginning of its segment (none holds a
#   wrong byte; a sealed set's bytes differ from run to run, so of its segments the sizes and
#   the header are compared);
# - a killed join leaves every segment of the set byte for byte unchanged, and under the
#   restored file's name either the older file it found there or the whole file (a ".partial"
#   file may remain), and nothing in the temporary folder;
# - a set that a killed split left never joins into a wrong file reported as finished.
# A kill that comes after the job has finished must find the whole output.
#
# Usage: tests/kill/kill_test.sh PATH-TO-VLIP
# Environment: VLIP_KILL_MB (source size, default 200), VLIP_KILL_TRIES (kills per kind of job,
# default 12), VLIP_KILL_SEED (the random seed, to repeat a run; printed at the start).
set -uo pipefail
vlip=$(realpath "${1:?path to the vlip binary}")
megabytes=${VLIP_KILL_MB:-200}
tries=${VLIP_KILL_TRIES:-12}
# A sealed job spends its first half second or so deriving its key, where a kill finds little
# to leave behind: a third of the kills, so that the test keeps its time.
tries_of() { if [ "$1" = sealed ]; then echo $(((tries + 2) / 3)); else echo "$tries"; fi; }
seed=${VLIP_KILL_SEED:-$(( $(date +%s) % 32768 ))}
RANDOM=$seed
# Segments of 8 MiB are whole transfer blocks (each a multiple of 65,536 bytes): a segment cut
# after one of its blocks lacks a multiple of 65,536 bytes, which the header's 16-bit size cannot
# see, so the kills can tear a set in the way that only the payload checks (and the partial
# names) catch. Keep the size a multiple of the block size, and above one block, if it changes.
segment_kb=8192

# tmpfs when it has room: the test writes a few GB in all, which a disk makes slow.
base=/tmp
[ -d /dev/shm ] && [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt $((megabytes * 8 * 1024)) ] && base=/dev/shm
work=$(mktemp -d "$base/vlip-kill-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir tmp
export TMPDIR=$work/tmp
echo "kill test: ${megabytes} MB source, $tries kills per kind, seed $seed"

failures=0
rejoins=0
kills=0
finished_first=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
# A moment between 0 and 1.1 times the given duration, drawn from RANDOM.
moment() { awk -v r="$RANDOM" -v t="$1" 'BEGIN { printf "%.4f", r / 32767 * t * 1.1 }'; }

# Bytes of a file from an offset: cmp's own skip counts.
same_range() {  # file1 skip1 file2 skip2 count
  [ "$5" -le 0 ] || cmp -s -n "$5" -i "$2:$4" "$1" "$3"
}

# True when segment file $1 is a beginning of the reference segment $2. The header's time stamps
# and attributes (bytes 613 to 638 of a first segment) are left out: reading the source moves
# its last-access time. A sealed set's record and payloads are new in every split (its salt and
# nonce prefix are): only their length is compared, and the magic of a later segment.
is_beginning_of() {
  local size reference
  size=$(stat -c %s "$1")
  reference=$(stat -c %s "$2")
  [ "$size" -le "$reference" ] || return 1
  case "$1" in
    *0001.vlp)
      if [ "$3" != raw ]; then
        same_range "$1" 0 "$2" 0 $((size < 613 ? size : 613)) || return 1
        [ "$3" = sealed ] || same_range "$1" 639 "$2" 639 $((size - 639))
        return
      fi
      ;;
  esac
  if [ "$3" = sealed ]; then
    case "$1" in
      *.vlp | *.vlp.partial) same_range "$1" 0 "$2" 0 $((size < 8 ? size : 8)) ;;
    esac
    return
  fi
  same_range "$1" 0 "$2" 0 "$size"
}

head -c $((megabytes * 1024 * 1024)) /dev/urandom >source.bin
cp source.bin reference.bin
printf 'Lantern\n' >key.txt

# The kinds of job, each with its arguments and a reference output made by a whole run.
split_args() {  # kind out-folder
  case "$1" in
    headers) echo "split source.bin --out $2 --size $segment_kb" ;;
    raw) echo "split source.bin --out $2 --size $segment_kb --bat" ;;
    enciphered) echo "split source.bin --out $2 --size $segment_kb --encrypt-1.3 --key-file key.txt" ;;
    sealed) echo "split source.bin --out $2 --size $segment_kb --encrypt --key-file key.txt" ;;
  esac
}
# The folder of the whole set that the joins of a kind read, and the options that decipher it.
set_of() {
  case "$1" in
    headers) echo set ;;
    *) echo "set-$1" ;;
  esac
}
decipher_args() {
  case "$1" in
    enciphered | sealed) echo "--decrypt --key-file key.txt" ;;
  esac
}

declare -A duration
for kind in headers raw enciphered sealed; do
  start=$(now)
  # shellcheck disable=SC2046
  "$vlip" $(split_args "$kind" "ref-$kind") >/dev/null 2>&1 || { echo "setup: split $kind failed"; exit 1; }
  duration[split-$kind]=$(elapsed "$start" "$(now)")
done
for kind in headers enciphered sealed; do
  set_folder=$(set_of "$kind")
  cp -r "ref-$kind" "$set_folder"
  extra=$(decipher_args "$kind")
  mkdir -p "joined-$kind"
  start=$(now)
  # shellcheck disable=SC2086
  "$vlip" join "$set_folder/sour0001.vlp" --out "joined-$kind" $extra >/dev/null 2>&1 ||
    { echo "setup: join $kind failed"; exit 1; }
  duration[join-$kind]=$(elapsed "$start" "$(now)")
  cmp -s "joined-$kind/source.bin" reference.bin || { echo "setup: join $kind differs"; exit 1; }
  rm -rf "joined-$kind"
done
for job in "${!duration[@]}"; do echo "  a whole $job takes ${duration[$job]} s"; done

# Starts vlip with the arguments, kills it after a random moment; true when it was killed.
run_and_kill() {  # duration, then vlip's arguments
  local wait_for=$1
  shift
  "$vlip" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$(moment "$wait_for")"
  local killed=1
  kill -KILL "$pid" 2>/dev/null || killed=0
  wait "$pid" 2>/dev/null
  local status=$?
  # A process that ended on its own between the check and the kill.
  [ "$killed" -eq 1 ] && [ "$status" -ne 137 ] && killed=0
  kills=$((kills + 1))
  [ "$killed" -eq 1 ] || finished_first=$((finished_first + 1))
  return $((1 - killed))
}

check_source() {
  cmp -s source.bin reference.bin || fail "$1: the source has changed"
}

for kind in headers raw enciphered sealed; do
  format=headers
  [ "$kind" = raw ] && format=raw
  [ "$kind" = sealed ] && format=sealed
  for ((try = 1; try <= $(tries_of "$kind"); try++)); do
    rm -rf out
    what="split $kind, try $try"
    # shellcheck disable=SC2046
    if run_and_kill "${duration[split-$kind]}" $(split_args "$kind" out); then
      check_source "$what"
      [ -d out ] || continue
      partials=0
      for file in out/*; do
        [ -e "$file" ] || continue
        # The file being written is a beginning of its segment, under its partial name; a file
        # under a segment's (or the batch file's) own name is whole.
        shown=${file#out/}
        name=${shown%.partial}
        whole=1
        problem="is not whole"
        if [ "$name" != "$shown" ]; then
          whole=0
          problem="is not a beginning of its segment"
          partials=$((partials + 1))
        fi
        [ -f "ref-$kind/$name" ] || { fail "$what: unexpected file $shown"; continue; }
        is_beginning_of "$file" "ref-$kind/$name" "$format" &&
          { [ "$whole" -eq 0 ] || [ "$(stat -c %s "$file")" = "$(stat -c %s "ref-$kind/$name")" ]; } ||
          fail "$what: $shown $problem"
      done
      [ "$partials" -le 1 ] || fail "$what: $partials partial files"
      # What the killed split left must never join into a wrong file reported as finished.
      if [ "$format" != raw ] && [ -f out/sour0001.vlp ]; then
        rm -rf rejoined && mkdir rejoined
        read -ra extra <<<"$(decipher_args "$kind")"
        if "$vlip" join out/sour0001.vlp --out rejoined "${extra[@]}" >/dev/null 2>&1 </dev/null; then
          rejoins=$((rejoins + 1))
          cmp -s rejoined/source.bin reference.bin ||
            fail "$what: the set it left joined into a wrong file reported as finished"
        fi
      fi
    else
      check_source "$what"
      for file in "ref-$kind"/*; do
        name=${file#ref-"$kind"/}
        [ -f "out/$name" ] && is_beginning_of "out/$name" "$file" "$format" &&
          [ "$(stat -c %s "out/$name")" = "$(stat -c %s "$file")" ] ||
          fail "$what: finished, but $name is not whole"
      done
      # A sealed set's own checksum file, which no reference can stand for.
      [ "$format" != sealed ] || (cd out && sha256sum --quiet -c sour.sha256 >/dev/null 2>&1) ||
        fail "$what: finished, but its checksum file does not match its segments"
    fi
  done
done

for kind in headers enciphered sealed; do
  set_folder=$(set_of "$kind")
  read -ra extra <<<"$(decipher_args "$kind")"
  for ((try = 1; try <= $(tries_of "$kind"); try++)); do
    rm -rf out tmp/*
    mkdir out
    # An older file of the restored name, which the join may only replace by the whole file.
    printf 'older contents\n' >older.txt
    cp older.txt out/source.bin
    what="join $kind, try $try"
    run_and_kill "${duration[join-$kind]}" join "$set_folder/sour0001.vlp" --out out "${extra[@]}"
    diff -rq "$set_folder" "ref-$kind" >/dev/null || fail "$what: a segment has changed"
    check_source "$what"
    for file in out/*; do
      [ -e "$file" ] || continue
      case "${file#out/}" in
        source.bin)
          cmp -s "$file" reference.bin || cmp -s "$file" older.txt ||
            fail "$what: source.bin is neither the older file nor the whole source"
          ;;
        source.bin.partial | source.bin.*.partial) ;;
        *) fail "$what: unexpected file ${file#out/}" ;;
      esac
    done
    leftovers=$(find tmp -type f | wc -l)
    [ "$leftovers" -eq 0 ] || fail "$what: $leftovers files left in the temporary folder"
  done
done

echo "kills tried: $kills ($((kills - finished_first)) during a job, $finished_first after it had ended)"
echo "sets left by killed splits that joined (each into the whole source): $rejoins"
echo "kill test: $kills kills checked, $failures failures"
[ "$failures" -eq 0 ]
