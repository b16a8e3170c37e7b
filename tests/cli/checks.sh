# shellcheck shell=bash
# The check runner that the shell tests source: `check NAME COMMAND...` runs the command and
# prints "ok   NAME" or "FAIL NAME"; `checks_done` prints the tally and succeeds when no check
# failed.
passed=0
failed=0

check() {  # name, then a command that succeeds when the check holds
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok   $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name"
  fi
}

checks_done() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
