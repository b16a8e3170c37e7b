#!/usr/bin/env bash
# Checks of the built vlip that need a terminal, which the test program cannot give it: the
# progress bar on standard error and the encryption prompt without echo (through script(1),
# which runs the tool on a pseudo-terminal), plus the plain usage answers.
# Usage: tests/cli/tool_checks.sh PATH-TO-VLIP
set -uo pipefail
# shellcheck source=checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
vlip=$(realpath "${1:?path to the vlip binary}")
work=$(mktemp -d /tmp/vlip-checks-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

no_command() {
  "$vlip" >out 2>err
  [ $? -eq 2 ] && [ ! -s out ] &&
    [ "$(cat err)" = "vlip: no command given (split, join or info) (see vlip --help)" ]
}

help_text() {
  "$vlip" --help >out 2>err && [ ! -s err ] && head -1 out | grep -q '^usage: vlip split SOURCE'
}

# On a terminal the bar is drawn and its last state is the full bar and "Finished", with the
# line ended.
progress_bar() {
  head -c 3000000 /dev/urandom >bar.bin
  script -qec "'$vlip' split bar.bin --out bar-set --size 500" /dev/null >typescript </dev/null &&
    grep -q '\[##############################\] 100% Finished' typescript &&
    [ "$(tail -c 2 typescript | od -An -c | tr -d ' ')" = '\r\n' ] &&
    [ "$(ls bar-set | wc -l)" -eq 6 ]
}

# The typed string is not echoed, and it is the key: a join with it in a key file restores the
# source. The input waits until the prompt has switched the echo off (input that came earlier
# would be dropped, and the time limit ends the wait for it).
prompt_without_echo() {
  head -c 200000 /dev/urandom >secret.bin
  (sleep 2; printf 'typed-secret\n') |
    timeout 60 script -qec "'$vlip' split secret.bin --out secret-set --size 64 --encrypt" \
      /dev/null >typescript
  printf 'typed-secret\n' >key
  mkdir restored
  grep -q 'Encryption string: ' typescript && ! grep -q 'typed-secret' typescript &&
    "$vlip" join secret-set/secr0002.vlp --out restored --decrypt --key-file key &&
    cmp -s secret.bin restored/secret.bin
}

check "no command: usage error" no_command
check "--help prints the usage" help_text
if command -v script >/dev/null; then
  check "progress bar on a terminal" progress_bar
  check "prompt without echo" prompt_without_echo
else
  echo "skip progress bar and prompt: script(1) is not installed"
fi
checks_done
