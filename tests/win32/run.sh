#!/usr/bin/env bash
# Runs the Win32 backend and dialog host tests (vlip_win32_tests.exe) under Wine, with a
# display for the dialogs: all of them at 96 DPI, the Dpi* tests also at 144 and 192 DPI.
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
vlip_set_dpi 96 || { echo "setup: the DPI setting cannot be written"; exit 2; }
status=0
timeout 300 wine "$exe" --gtest_color=no || status=1
# The layout, icon and font tests (*Dpi*) again at 150% and 200% scaling.
for dpi in 144 192; do
  echo "=== the Dpi* tests at $dpi DPI"
  vlip_set_dpi "$dpi" && timeout 120 wine "$exe" --gtest_color=no --gtest_filter='*Dpi*' || status=1
done
vlip_set_dpi 96
exit $status
