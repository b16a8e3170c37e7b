#!/usr/bin/env bash
# scripts/run on a machine without a display: it says that the window opens where nobody can
# see it and what to do instead, and Ctrl+C (SIGINT to its process group) ends it cleanly: exit
# status 130, "stopped", no process of its session left and its X server gone.
# Usage: tests/cli/run_checks.sh   (after scripts/build windows)
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=checks.sh
source "$here/checks.sh"
work=$(mktemp -d /tmp/vlip-run-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Started in a session of its own, so that its processes can be told from everybody else's;
# and with Ctrl+C's signal at its default, as a terminal gives it: a runner that starts the
# tests may ignore SIGINT, and a shell cannot trap a signal that was ignored when it started.
( unset DISPLAY; exec setsid env --default-signal=INT "$root/scripts/run" >"$work/out" 2>&1 </dev/null ) &
leader=$!
for _ in $(seq 1800); do  # setup and an up-to-date build first: slow on a loaded machine
  grep -q 'Press Ctrl+C' "$work/out" 2>/dev/null && break
  sleep 0.1
done
sleep 3  # Wine starts Vlip.exe meanwhile
display=$(sed -n 's/.*private X server (\(:[0-9]*\)).*/\1/p' "$work/out")
kill -INT -- -"$leader" 2>/dev/null
status=0
for _ in $(seq 900); do kill -0 "$leader" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$leader" 2>/dev/null; then
  status=timeout
  kill -KILL -- -"$leader" 2>/dev/null
fi
[ "$status" = timeout ] || { wait "$leader"; status=$?; }

says_what_to_do() {
  grep -q 'nobody can see it' "$work/out" && grep -q 'build/native/cli/vlip --help' "$work/out"
}
ends_on_ctrl_c() {
  [ "$status" = 130 ] && grep -q '^scripts/run: stopped$' "$work/out"
}
# The X server and wineserver take a moment to go once told to: up to 15 s on a loaded machine.
leaves_nothing_running() {
  [ -n "$display" ] || return 1
  local _
  for _ in $(seq 150); do
    [ -z "$(ps -o pid= -s "$leader" 2>/dev/null)" ] && [ ! -e "/tmp/.X${display#:}-lock" ] &&
      return 0
    sleep 0.1
  done
  ps -o pid=,args= -s "$leader" 2>/dev/null | sed 's/^/    left: /'
  return 1
}

check "no display: says so and what to do instead" says_what_to_do
check "Ctrl+C ends it with status 130" ends_on_ctrl_c
check "nothing of it is left running" leaves_nothing_running
checks_done || { echo "    exit status: $status"; cat "$work/out"; exit 1; }
