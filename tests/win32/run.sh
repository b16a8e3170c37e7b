#!/usr/bin/env bash
# Runs the Win32 backend and dialog host tests (vlip_win32_tests.exe) under Wine, with a
# display for the dialogs.
# Usage: tests/win32/run.sh WINDOWS-BUILD-FOLDER   (e.g. build/windows)
# Exit status: 0 all passed, 1 a test failed, 2 the setup failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?the Windows build folder}
exe=$(cd "$build" 2>/dev/null && pwd)/tests/win32/vlip_win32_tests.exe
if [ ! -f "$exe" ]; then
  echo "setup: $exe not found (build it with scripts/build windows)"
  exit 2
fi
# shellcheck source=../../scripts/wine-env.sh
if ! source "$root/scripts/wine-env.sh"; then
  echo "setup: the Wine prefix or the display could not be set up"
  exit 2
fi
timeout 300 wine "$exe" --gtest_color=no
status=$?
[ $status -eq 0 ] || exit 1
