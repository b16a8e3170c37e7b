#!/usr/bin/env bash
# Interrupted jobs that are given the chance to clean up: the real `vlip` is sent SIGINT, SIGTERM
# or SIGHUP once a split or a join has begun writing (a ".partial" file shows), and Ctrl+C is
# typed at a terminal during a split and at the join's prompt for a medium. Each time the tool
# must say "vlip: interrupted", exit with 128 plus the signal's number and take back what it
# wrote: a split leaves no output folder, a join --force leaves the older file of the restored
# name as it was and nothing beside it, and nothing is left in the temporary folder. Signals
# that come after the first, during that clean-up, change neither. A signal that the tool was
# started with ignored (nohup) stays ignored.
#
# Usage: tests/kill/signal_test.sh PATH-TO-VLIP
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
vlip=$(realpath "${1:?path to the vlip binary}")

# A sparse source of 1 GiB reads fast, yet a split or a join of it takes long enough (its
# SHA-256 alone) to be caught in the middle. tmpfs when it has room for the set.
base=/tmp
[ -d /dev/shm ] && [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt $((3 * 1024 * 1024)) ] && base=/dev/shm
work=$(mktemp -d "$base/vlip-signal-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir tmp
export TMPDIR=$work/tmp
truncate -s 1G source.bin
segment_kb=100000
"$vlip" split source.bin --out set --size "$segment_kb" >/dev/null 2>&1 || { echo "setup: split failed"; exit 1; }
first=$(cd set && ls ./*0001.vlp) && first=set/${first#./}
(cd set && sha256sum ./* >../set.sums)

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Puts the output of a job of kind $1 as it stands before the job, and prints the job's arguments.
prepare() {
  rm -rf out restored tmp/*
  case "$1" in
    split) echo "split source.bin --out out --size $segment_kb" ;;
    join)
      mkdir restored
      printf 'older contents\n' >restored/source.bin
      echo "join $first --out restored --force"
      ;;
  esac
}

# The folder in which a job of kind $1 writes its ".partial" files.
partial_folder() { [ "$1" = split ] && echo out || echo restored; }

# What a stopped job of kind $1 must leave.
check_left() {  # kind what
  case "$1" in
    split) [ ! -e out ] || fail "$2: the split left $(ls out | head -3 | tr '\n' ' ')" ;;
    join)
      [ "$(ls restored)" = source.bin ] || fail "$2: the join left $(ls restored | tr '\n' ' ')"
      [ "$(cat restored/source.bin 2>/dev/null)" = "older contents" ] ||
        fail "$2: the older file has changed"
      ;;
  esac
  [ -z "$(ls tmp)" ] || fail "$2: files left in the temporary folder"
}

# The status and the message of a job that a signal stopped.
check_stopped() {  # what status expected-status error-file
  [ "$2" -eq "$3" ] || fail "$1: exit status $2, not $3"
  grep -q "vlip: interrupted" "$4" || fail "$1: no \"vlip: interrupted\" in: $(tail -c 300 "$4")"
}

# Waits until a ".partial" file shows in folder $1 or process $2 has ended.
await_partial() {
  for ((tick = 0; tick < 3000; tick++)); do
    compgen -G "$1/*.partial" >/dev/null && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.01
  done
  return 1
}

# A signal sent once the job writes. Background jobs of a non-interactive shell have SIGINT
# ignored; env gives the tool the default disposition, as a foreground job at a terminal has.
while read -r kind signal status; do
  what="$kind, SIG$signal"
  arguments=$(prepare "$kind")  # here, not in the background job: it must be done before
  # shellcheck disable=SC2086
  env --default-signal="$signal" "$vlip" $arguments >/dev/null 2>err &
  pid=$!
  if await_partial "$(partial_folder "$kind")" "$pid"; then
    kill -s "$signal" "$pid"
  else
    fail "$what: no .partial file appeared while the job ran"
  fi
  wait "$pid"
  check_stopped "$what" $? "$status" err
  check_left "$kind" "$what"
done <<'CASES'
split INT 130
split TERM 143
split HUP 129
join INT 130
join TERM 143
join HUP 129
CASES

# Waits until process $1 has taken every signal sent to it (none is pending any more), or has
# ended.
await_taken() {
  local pending
  for ((tick = 0; tick < 3000; tick++)); do
    pending=$(awk '/^(ShdPnd|SigPnd):/ { print $2 }' "/proc/$1/status" 2>/dev/null | tr -d '0\n')
    [ -z "$pending" ] && return 0
    sleep 0.001
  done
}

# Waits until a job of kind $1, process $2, has much to take back: a split 30 segments, a join a
# partial file of 300 MB. False when the process ended first.
await_much_written() {
  for ((tick = 0; tick < 3000; tick++)); do
    case "$1" in
      split) [ "$(ls out 2>/dev/null | wc -l)" -ge 30 ] && return 0 ;;
      join) [ -n "$(find restored -name '*.partial' -size +300M 2>/dev/null)" ] && return 0 ;;
    esac
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.01
  done
  return 1
}

# Later signals while the job takes back its files: a closed terminal sends two SIGHUPs (one from
# the shell, one from the kernel), an impatient user a second SIGINT, a system going down SIGTERM
# and then SIGHUP. Whatever follows, the first one decides the status and nothing is left. The
# later ones are sent once the first has been taken, so that they come during the clean-up (sent
# together, the system would take the lowest-numbered first, and two of a kind as one), and the
# split is cut into small segments, so that its clean-up has many to remove.
while read -r kind signals status; do
  what="$kind, SIG${signals//,/ then SIG}"
  arguments=$(prepare "$kind")
  [ "$kind" = split ] && arguments="split source.bin --out out --size $((segment_kb / 10))"
  # shellcheck disable=SC2086
  env --default-signal=INT,TERM,HUP "$vlip" $arguments >/dev/null 2>err &
  pid=$!
  if await_much_written "$kind" "$pid"; then
    for signal in ${signals//,/ }; do
      kill -s "$signal" "$pid" 2>/dev/null
      await_taken "$pid"
    done
  else
    fail "$what: the job ended before it had written much"
  fi
  wait "$pid"
  check_stopped "$what" $? "$status" err
  check_left "$kind" "$what"
done <<'CASES'
split HUP,HUP 129
split TERM,HUP 143
split INT,INT 130
split INT,TERM,HUP 130
join HUP,HUP 129
join TERM,INT 143
CASES

# Ctrl+C typed at a terminal: during a split, once its progress line shows, and at the join's
# prompt for a segment that cannot be found (a copy of the set without its third segment).
ctrl_c=$'\x03'
cp -al set gapped && rm gapped/"$(basename "${first/0001/0003}")"
while IFS='|' read -r kind shows arguments; do
  what="$kind, Ctrl+C at \"$shows\""
  prepare "$kind" >/dev/null
  # shellcheck disable=SC2086
  python3 "$here/../cli/pty_run.py" transcript "+$shows" "$ctrl_c" -- "$vlip" $arguments
  check_stopped "$what" $? 130 transcript
  check_left "$kind" "$what"
done <<CASES
split|Vlipping File |split source.bin --out out --size $segment_kb
join|Insert the medium with|join ${first/set/gapped} --out restored --force
CASES

# A signal that the tool was started with ignored stays ignored: the split finishes.
prepare split >/dev/null
(
  trap '' HUP
  exec "$vlip" split source.bin --out out --size "$segment_kb" >/dev/null 2>err
) &
pid=$!
await_partial out "$pid" && kill -HUP "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "split with SIGHUP ignored: exit status $status, not 0"
"$vlip" verify "${first/set/out}" >/dev/null 2>&1 || fail "split with SIGHUP ignored: the set does not verify"

(cd set && sha256sum ./* | diff -q - ../set.sums >/dev/null) || fail "a segment of the set has changed"
echo "signal test: $failures failures"
[ "$failures" -eq 0 ]
