# The shell association's removal (Vlip.exe /unregister) and the installer (Vlip-1.3-setup.exe)
# under Wine, each checked against an export of the registry taken before. Sourced by run.sh,
# whose helpers it uses.

# A Windows program run in the prefix (no window of its own expected), within a time limit: a
# program that opened a window instead would wait for a user.
run_windows() { timeout 60 wine "$@" >>"$dir/wine.log" 2>&1; }

# The registry's two trees of programs' settings, machine-wide and the user's, as regedit exports
# them: every value of the association and of the installer lies there (the classes too, which
# HKEY_CLASSES_ROOT shows). The rest holds what Wine itself changes as it runs (the display's
# driver data, written at each start of a desktop).
export_registry() {
  run_windows regedit /E "$(winepath -w "$1.machine")" 'HKEY_LOCAL_MACHINE\Software' &&
    run_windows regedit /E "$(winepath -w "$1.user")" 'HKEY_CURRENT_USER\Software'
}

# An export as text, without the keys that Wine keeps for itself while a desktop runs (the
# system parameters of its session).
registry_text() {
  iconv -f UTF-16 -t UTF-8 "$1" | tr -d '\r' |
    awk '/^\[/ { skip = index($0, "[HKEY_CURRENT_USER\\Software\\Wine\\Temporary System Parameters") == 1 }
         !skip'
}

# Both exports hold the same; otherwise what differs.
expect_same_registry() {
  local tree same=0
  for tree in machine user; do
    diff <(registry_text "$1.$tree") <(registry_text "$2.$tree") >"$dir/registry.diff" && continue
    head -40 "$dir/registry.diff" | sed 's/^/    /'
    same=1
  done
  [ $same -eq 0 ] || problem "the registry is not as it was before"
}

# What other programs and the user keep in and beside the association's keys, which neither a
# start nor /unregister nor the uninstaller may change; and their removal afterwards.
other_programs_values() {
  local action=$1
  local choice='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\.vlp\UserChoice'
  local other='HKLM\Software\Classes\Applications\Other.exe\shell\open\command'
  local type='HKCU\Software\Classes\.vlp'
  if [ "$action" = add ]; then
    run_windows reg add "$choice" /v ProgId /d Other.Segment /f &&
      run_windows reg add "$other" /ve /d '"C:\Other\Other.exe" "%1"' /f &&
      run_windows reg add "$type" /v "Content Type" /d application/x-vlip-segment /f
  else
    run_windows reg delete "$choice" /f
    run_windows reg delete 'HKLM\Software\Classes\Applications\Other.exe' /f
    run_windows reg delete "$type" /v "Content Type" /f
    run_windows "$prog/Vlip.exe" /unregister
  fi
}

# The registry before a start, then after the start and /unregister: the same, with the other
# programs' values in the association's own keys. /unregister opens no window and registers
# nothing. Earlier scenarios' association is removed first, by the same program.
scenario_unregister() {
  new_scenario && write_settings 0 0 0 || return 99
  run_windows "$prog/Vlip.exe" /unregister
  other_programs_values add && export_registry "$dir/before.reg" || return 99
  drive registry-after-start || return $?
  expect_registry 'HKCU\Software\Classes\.vlp' "" Vlip || return 1
  run_windows "$prog/Vlip.exe" /unregister || problem "Vlip.exe /unregister failed ($?)" || return 1
  export_registry "$dir/after.reg" || return 99
  local status=0
  expect_same_registry "$dir/before.reg" "$dir/after.reg" || status=1
  other_programs_values remove
  return $status
}

# Where the prefix keeps the user's folders, in Linux form.
user_folder() { winepath -u "$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')"; }

# The files of the user's profile, but for the temporary folder (where the uninstaller runs
# from a copy of itself).
profile_files() {
  find "$WINEPREFIX/drive_c/users" -path "$WINEPREFIX/drive_c/users/*/Temp" -prune -o -print |
    LC_ALL=C sort
}

# Waits up to 30 s until the folder is gone: the uninstaller runs from a copy of itself, so
# the command that started it returns at once.
wait_gone() {
  local _
  for _ in $(seq 60); do [ -e "$1" ] || return 0; sleep 0.5; done
  problem "$1 is still there"
}

expect_uninstall_entry() {
  local folder_w=$1 key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vlip' size
  expect_registry "$key" DisplayName "Vlip 1.3" || return 1
  expect_registry "$key" DisplayVersion 1.3.0.3 || return 1
  expect_registry "$key" Publisher "The Vlip developers" || return 1
  expect_registry "$key" DisplayIcon "$folder_w\\Vlip.exe,0" || return 1
  expect_registry "$key" InstallLocation "$folder_w" || return 1
  expect_registry "$key" UninstallString "\"$folder_w\\Uninstall.exe\"" || return 1
  expect_registry "$key" QuietUninstallString "\"$folder_w\\Uninstall.exe\" /S" || return 1
  size=$(registry_query "$key" EstimatedSize | sed -n 's/^ .*REG_DWORD *0x//p')
  [ -n "$size" ] && [ $((0x$size * 1024)) -ge "$(size_of "$build/installer/Vlip.exe")" ] ||
    problem "EstimatedSize is [$size] KB"
}

# A silent installation into a folder of the user's choice (/D=): the files, the shortcut, the
# association and the uninstall entry; a segment opened through the shell starts the installed
# program, which prepares a join; installing again over it (an older version) upgrades it where
# it is and keeps the user's settings; the silent uninstallation leaves the registry and the
# profile as they were. Then the default folder, and an uninstallation that keeps the settings.
scenario_installer() {
  new_scenario && make_source report.bin 2000000 &&
    python3 "$here/make_set.py" "$dir/in/report.bin" "$dir/in/set" 921600 &&
    printf 'start "" "%%~1"\r\n' >"$dir/open.bat" || return 99
  cmake --build "$build" --target installer release >"$dir/build.log" 2>&1 ||
    { sed 's/^/    /' "$dir/build.log"; return 99; }
  local setup=$build/Vlip-1.3-setup.exe shipped=$build/installer
  # The zip beside it still holds the program's three files.
  [ "$(unzip -Z1 "$build/Vlip-1.3.zip" | LC_ALL=C sort | tr '\n' ' ')" = \
    "ReadMe.htm Vlip.exe Vlip.ini " ] || problem "Vlip-1.3.zip holds $(unzip -Z1 "$build/Vlip-1.3.zip")" ||
    return 1

  local start_menu entry='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vlip'
  start_menu=$(user_folder APPDATA)/Microsoft/Windows/"Start Menu"/Programs || return 99
  # What a run stopped halfway may have left.
  run_windows reg delete "$entry" /f
  rm -f "$start_menu/Vlip.lnk"
  run_windows "$prog/Vlip.exe" /unregister
  other_programs_values add && export_registry "$dir/before.reg" || return 99
  profile_files >"$dir/before.files"

  local folder=$dir/Installed-Vlip folder_w="$dir_w\\Installed-Vlip"
  run_windows "$setup" /S "/D=$folder_w" || problem "the installation failed" || return 1
  expect_files "$folder" ReadMe.htm Uninstall.exe Vlip.exe Vlip.ini || return 1
  expect_same "$shipped/Vlip.exe" "$folder/Vlip.exe" || return 1
  expect_same "$root/resources/Vlip.ini" "$folder/Vlip.ini" || return 1
  [ -f "$start_menu/Vlip.lnk" ] || problem "no Start-menu shortcut" || return 1
  expect_uninstall_entry "$folder_w" || return 1
  local command="\"$folder_w\\Vlip.exe\" \"%1\""
  expect_registry 'HKCU\Software\Classes\.vlp' "" Vlip || return 1
  expect_registry 'HKCU\Software\Classes\Vlip\shell\UnVlip\Command' "" "$command" || return 1
  expect_registry 'HKCU\Software\Classes\Vlip\DefaultIcon' "" "$folder_w\\Vlip.exe,2" || return 1
  expect_registry 'HKCR\Vlip\shell\open\command' "" "$command" || return 1

  export E2E_DIR=$dir_w E2E_INSTALLED=$folder_w
  drive installed-open || return $?
  [ -f "$folder/dVlip.dat" ] || problem "the installed program saved no settings" || return 1

  # An older version: the same folder, its own Vlip.ini and the user's settings.
  cp "$folder/dVlip.dat" "$dir/dVlip.dat" && printf '; the user'"'"'s own\r\n' >>"$folder/Vlip.ini" &&
    cp "$folder/Vlip.ini" "$dir/Vlip.ini" && printf 'old' >"$folder/Vlip.exe" &&
    run_windows reg add "$entry" /v DisplayVersion /d 1.2.0.1 /f || return 99
  run_windows "$setup" /S || problem "the upgrade failed" || return 1
  expect_files "$folder" ReadMe.htm Uninstall.exe Vlip.exe Vlip.ini dVlip.dat || return 1
  expect_same "$shipped/Vlip.exe" "$folder/Vlip.exe" || return 1
  expect_same "$dir/dVlip.dat" "$folder/dVlip.dat" || return 1
  expect_same "$dir/Vlip.ini" "$folder/Vlip.ini" || return 1
  expect_uninstall_entry "$folder_w" || return 1

  run_windows "$folder/Uninstall.exe" /S || problem "the uninstallation failed" || return 1
  wait_gone "$folder" || return 1
  [ ! -e "$start_menu/Vlip.lnk" ] || problem "the Start-menu shortcut is still there" || return 1
  export_registry "$dir/after.reg" || return 99
  expect_same_registry "$dir/before.reg" "$dir/after.reg" || return 1
  profile_files | diff "$dir/before.files" - | sed 's/^/    /' | grep . &&
    problem "the profile's files are not as they were"

  # By default the installation goes to %LOCALAPPDATA%\Programs\Vlip; /KeepSettings keeps the
  # user's settings there when the rest goes.
  local default
  default=$(user_folder LOCALAPPDATA)/Programs/Vlip || return 99
  run_windows "$setup" /S || problem "the installation failed" || return 1
  expect_uninstall_entry "$(winepath -w "$default")" || return 1
  cp "$dir/dVlip.dat" "$default/dVlip.dat" || return 99
  run_windows "$default/Uninstall.exe" /S /KeepSettings || problem "the uninstallation failed" ||
    return 1
  wait_gone "$default/Uninstall.exe" || return 1
  expect_files "$default" Vlip.ini dVlip.dat || return 1
  rm -rf "$default"
  other_programs_values remove
}

all_scenarios+=(unregister installer)
