# Sourced by the scripts that run Windows programs under Wine. Sets up a Wine prefix of the
# project's own (booted once, then reused) and a display: when DISPLAY is not set, an Xvfb
# server of our own is started and stopped again when the sourcing shell exits.
#
# Settings (environment): VLIP_WINEPREFIX (default: build/wineprefix in the repo),
# VLIP_DISPLAY_NUMBER (default: a free number that Xvfb picks). The screen is 2048 by 1536, room
# for the end-to-end runs' virtual desktops at twice the usual DPI (1024 by 768 at 96 DPI).

VLIP_ROOT=${VLIP_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX=${VLIP_WINEPREFIX:-$VLIP_ROOT/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer; and no entries in the Linux desktop's menus for the Start-menu
# shortcuts that the installer's tests make (winemenubuilder would write them into $HOME).
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree=;mshtml=;winemenubuilder.exe=d"}
export WINEARCH=win64
# Wine reads Unix file names in the locale's character set; outside a UTF-8 locale (LANG unset,
# as on a bare CI machine) a name in another script cannot be opened at all.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then export LC_ALL=C.UTF-8; fi

vlip_start_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  # Xvfb takes the lock of a free display itself and tells which (-displayfd): a number
  # looked up beforehand could be taken by a run that starts at the same moment.
  local chosen n
  chosen=$(mktemp) || return 1
  if [ -n "${VLIP_DISPLAY_NUMBER:-}" ]; then
    Xvfb ":$VLIP_DISPLAY_NUMBER" -screen 0 2048x1536x24 -nolisten tcp >/dev/null 2>&1 &
    echo "$VLIP_DISPLAY_NUMBER" >"$chosen"
  else
    Xvfb -displayfd 3 -screen 0 2048x1536x24 -nolisten tcp 3>"$chosen" >/dev/null 2>&1 &
  fi
  VLIP_XVFB_PID=$!
  trap 'vlip_stop_wine' EXIT
  for _ in $(seq 100); do [ -s "$chosen" ] && break; sleep 0.1; done
  n=$(head -n 1 "$chosen")
  rm -f "$chosen"
  [ -n "$n" ] || return 1
  export DISPLAY=":$n"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

vlip_stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${VLIP_XVFB_PID:-}" ]; then kill "$VLIP_XVFB_PID" 2>/dev/null || true; fi
}

vlip_prepare_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 || return 1
    wineserver -w
  fi
}

# The DPI that Windows programs started from now on in this prefix see (96 is 100% scaling).
# Wine 8 reads it when a process starts, from HKCU\Control Panel\Desktop\LogPixels, and only
# when that is missing from the machine's HKLM\System\CurrentControlSet\Hardware
# Profiles\Current\Software\Fonts\LogPixels.
vlip_set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}

vlip_start_display && vlip_prepare_prefix
