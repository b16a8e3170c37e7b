#!/usr/bin/env bash
# End-to-end runs of Vlip.exe under Wine. Every scenario gets a fresh program folder (Vlip.exe,
# its read-me and ini file, and a settings file where the scenario needs one) under one
# temporary folder, makes its inputs with Linux tools, lets vlipdrive.exe work the windows as
# a user would (tests/e2e/scenarios/NAME.vds), and then checks the files byte for byte.
#
# Usage: tests/e2e/run.sh BUILD_FOLDER [SCENARIO...]
# Environment: VLIP_EXE (default BUILD_FOLDER/desktop/Vlip.exe), VLIPDRIVE (default
# BUILD_FOLDER/tests/e2e/vlipdrive.exe), VLIP_CLI (the Linux `vlip` tool, for cross-checks when
# present; default build/native/cli/vlip), E2E_KEEP=1 keeps the work folder, E2E_DESKTOP=0
# runs the windows on the bare X display instead of a Wine virtual desktop.
# Prints one line per scenario (PASS, FAIL, SKIP, ERROR for a setup failure) and a summary.
# Exit code: 0 when nothing failed, 1 when a scenario failed, 99 when the setup failed.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 BUILD_FOLDER [SCENARIO...]" >&2; exit 99; }
build=$(cd "$1" 2>/dev/null && pwd) || { echo "e2e: no build folder $1" >&2; exit 99; }
shift
vlip_exe=${VLIP_EXE:-$build/desktop/Vlip.exe}
drive_exe=${VLIPDRIVE:-$build/tests/e2e/vlipdrive.exe}
vlip_cli=${VLIP_CLI:-$root/build/native/cli/vlip}

setup_error() {
  echo "e2e: setup failed: $*"
  echo "0 passed, 0 failed, 0 skipped, 1 setup errors"
  exit 99
}
[ -f "$vlip_exe" ] || setup_error "no $vlip_exe (build the Windows configuration first)"
[ -f "$drive_exe" ] || setup_error "no $drive_exe"
command -v python3 >/dev/null || setup_error "python3 is needed for the set writer"
# shellcheck source=../../scripts/wine-env.sh
. "$root/scripts/wine-env.sh" || setup_error "the Wine prefix or the display could not be set up"

work=$(mktemp -d "${TMPDIR:-/tmp}/vlip-e2e.XXXXXX") || setup_error "no temporary folder"
drive_w=$(winepath -w "$drive_exe" 2>/dev/null) || setup_error "winepath does not work"

# --- helpers -------------------------------------------------------------------------------
# Each check prints what was wrong and returns non-zero; scenarios chain them with ||.

problem() { echo "    $*"; return 1; }

# Every scenario runs at 96 DPI unless it sets another (dpi.sh), also after a run that was
# stopped while it ran at another.
vlip_set_dpi 96 || setup_error "the DPI setting cannot be written"

# The Wine virtual desktop that drive() runs the scenarios in: its name and size.
desktop_name=vlip-e2e-$$
desktop_size=1024x768

# A fresh scenario folder $dir (Windows form $dir_w) with prog/, in/ and out/, and their
# Windows forms exported for the scripts as E2E_PROG, E2E_IN and E2E_OUT. The program folder's name may be given.
new_scenario() {
  dir=$work/$scenario
  prog=$dir/${1:-prog}
  mkdir -p "$prog" "$dir/in" "$dir/out" || return 99
  cp "$vlip_exe" "$prog/Vlip.exe" || return 99
  local extra place
  for extra in ReadMe.htm Vlip.ini; do
    for place in "$(dirname "$vlip_exe")" "$root/resources"; do
      if [ -f "$place/$extra" ]; then cp "$place/$extra" "$prog/" && break; fi
    done
  done
  dir_w=$(winepath -w "$dir") || return 99
  export E2E_PROG="$dir_w\\${1:-prog}" E2E_IN="$dir_w\\in" E2E_OUT="$dir_w\\out"
}

# The settings file as the program writes it: mark, wizardAtStart, rebuildMethod,
# destinationMode, then an empty sourcePath and program folder (508 bytes).
write_settings() {
  local wizard=$1 rebuild=$2 destination=$3
  {
    printf 'VLIP1302'
    printf "\\x$(printf %02x "$wizard")\\0\\0\\0\\x$(printf %02x "$rebuild")\\0\\0\\0"
    printf "\\x$(printf %02x "$destination")\\0\\0\\0"
    head -c 488 /dev/zero
  } >"$prog/dVlip.dat"
}

u32_at() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
u16_at() { od -An -tu2 -j "$2" -N2 "$1" | tr -d ' '; }
u8_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
text_at() { dd if="$1" bs=1 skip="$2" count="$3" 2>/dev/null | tr '\0' '\n' | head -n1; }
size_of() { stat -c %s "$1"; }

# Runs one script of tests/e2e/scenarios; its output goes to the scenario's log and, on
# failure, to the screen. A driver stopped by the time limit counts as a failure too.
# The driver and the program run in a Wine virtual desktop of their own (E2E_DESKTOP=0: on the
# bare X display): there Wine alone orders the windows, as Windows does, while on an X display
# without a window manager a window can be raised late by X's own events. The desktop's
# explorer does not pass the driver's exit code on, so the driver writes it into a file.
drive() {
  local script=$here/scenarios/$1.vds script_w log=$dir/$1.log result=$dir/$1.result
  script_w=$(winepath -w "$script") || return 99
  local -a run=(wine "$drive_w" -o "$dir_w\\$1.result" "$script_w")
  if [ "${E2E_DESKTOP:-1}" = 1 ]; then
    run=(wine explorer "/desktop=$desktop_name,$desktop_size" "${run[@]:1}")
  fi
  rm -f "$result"
  timeout 120 "${run[@]}" >"$log" 2>&1
  local status=$?
  if [ $status -ne 124 ]; then
    status=$(tr -dc 0-9 <"$result" 2>/dev/null)
    [ -n "$status" ] || status=3
  fi
  [ "$status" -eq 0 ] && return 0
  sed 's/^/    /' "$log"
  if [ "$status" -eq 2 ]; then
    problem "the script $1.vds is malformed"
    return 99
  fi
  [ "$status" -ne 124 ] || problem "the driver did not finish in 120 s"
  [ "$status" -ne 3 ] || problem "the driver ended without a result"
  return 1
}

# A random source of $2 bytes at in/$1 with a fixed, old last-write time.
make_source() {
  head -c "$2" /dev/urandom >"$dir/in/$1" && touch -d '2001-02-03 04:05:06' "$dir/in/$1"
}

# The Linux tool for cross-checks; a scenario without it says so and does the rest.
have_cli() {
  [ -x "$vlip_cli" ] && return 0
  echo "    (no $vlip_cli: the cross-check with the vlip tool is left out)"
  return 1
}

expect_same() { cmp -s "$1" "$2" || problem "$2 differs from $1"; }

# The cross-check: the Linux tool joins `segment` into `folder` (made when missing), its output
# in cli.log, and the file restored there under the source's name holds the source's bytes.
expect_cli_join() {  # segment folder source [join options...]
  local segment=$1 folder=$2 source=$3
  shift 3
  mkdir -p "$folder" &&
    "$vlip_cli" join "$segment" --out "$folder" "$@" >"$dir/cli.log" 2>&1 ||
    problem "vlip join failed: $(cat "$dir/cli.log")" || return 1
  expect_same "$source" "$folder/${source##*/}"
}

# The folder holds exactly the names given, in `ls` order.
expect_files() {
  local folder=$1 actual wanted
  shift
  actual=$(LC_ALL=C ls -A "$folder" 2>/dev/null | tr '\n' ' ')
  wanted="${*:+$* }"
  [ "$actual" = "$wanted" ] || problem "$folder holds [$actual], expected [$wanted]"
}

# The set in folder $1 with prefix $2 and headers holds source $3: every segment starts with
# the magic, and the payloads (after 639 bytes, then after 8) give the source back.
expect_set_payloads() {
  local folder=$1 prefix=$2 source=$3 joined=$dir/payloads number=1 file
  : >"$joined"
  for file in "$folder/$prefix"[0-9][0-9][0-9][0-9].vlp; do
    [ "$(head -c 8 "$file")" = VLIP1302 ] || problem "$file does not start with VLIP1302" || return 1
    if [ $number -eq 1 ]; then tail -c +640 "$file"; else tail -c +9 "$file"; fi >>"$joined"
    number=$((number + 1))
  done
  cmp -s "$joined" "$source" || problem "the payloads of $folder do not give back $source"
}

# The settings file: 508 bytes, the mark, the three words and the source path.
expect_settings() {
  local file=$prog/dVlip.dat wizard=$1 rebuild=$2 destination=$3 path=$4
  [ -f "$file" ] || problem "no dVlip.dat was written" || return 1
  [ "$(size_of "$file")" = 508 ] || problem "dVlip.dat has $(size_of "$file") bytes, not 508" || return 1
  [ "$(head -c 8 "$file")" = VLIP1302 ] || problem "dVlip.dat does not start with VLIP1302" || return 1
  local seen
  seen="$(u32_at "$file" 8) $(u32_at "$file" 12) $(u32_at "$file" 16)"
  [ "$seen" = "$wizard $rebuild $destination" ] ||
    problem "dVlip.dat holds wizard, method, destination $seen, expected $wizard $rebuild $destination" ||
    return 1
  seen=$(text_at "$file" 20 310)
  [ "$seen" = "$path" ] || problem "dVlip.dat holds the source path [$seen], expected [$path]"
}

# One registry value (REG_SZ) as `wine reg` shows it; name "" for the default value.
# The lines that `reg query` gives for value NAME of KEY ("" for the default value). Under load
# a Wine program now and then ends at once with nothing written (an installed value read back
# as nothing, once in some ten whole runs): a query that gives nothing is asked once more.
registry_query() {
  local key=$1 name=$2 attempt lines
  for attempt in 1 2; do
    if [ -z "$name" ]; then
      lines=$(wine reg query "$key" /ve 2>/dev/null | tr -d '\r')
    else
      lines=$(wine reg query "$key" /v "$name" 2>/dev/null | tr -d '\r')
    fi
    [ -n "$lines" ] && break
    [ $attempt -eq 2 ] || sleep 0.5
  done
  printf '%s\n' "$lines"
}

registry_value() {
  registry_query "$1" "$2" | sed -n 's/^    .*    REG_SZ    //p'
}

expect_registry() {
  local key=$1 name=$2 wanted=$3 seen
  seen=$(registry_value "$key" "$name")
  [ "$seen" = "$wanted" ] || problem "$key [${name:-(default)}] is [$seen], expected [$wanted]"
}

# --- scenarios -----------------------------------------------------------------------------
# Each returns 0 (pass), 1 (fail), 77 (skip) or 99 (setup failure).

# A split set up in the main window: path typed, "Check", output folder that does not exist
# yet; the job runs to its end and the process ends on its own after the linger.
scenario_split_from_main_window() {
  new_scenario && write_settings 0 0 0 && make_source report.bin 2500000 || return 99
  drive split-from-main-window || return $?
  local set=$dir/out/set
  expect_files "$set" repo.sha256 repo0001.vlp repo0002.vlp repo0003.vlp || return 1
  (cd "$set" && sha256sum --quiet -c --ignore-missing repo.sha256) ||
    problem "sha256sum does not accept the set's checksum file" || return 1
  local sizes
  sizes="$(size_of "$set/repo0001.vlp") $(size_of "$set/repo0002.vlp") $(size_of "$set/repo0003.vlp")"
  [ "$sizes" = "922239 921608 656808" ] || problem "segment sizes $sizes" || return 1
  [ "$(u16_at "$set/repo0001.vlp" 8)" = 3 ] || problem "the header's count is not 3" || return 1
  [ "$(text_at "$set/repo0001.vlp" 311 300)" = report.bin ] || problem "the header's name" || return 1
  [ "$(u16_at "$set/repo0001.vlp" 611)" = $((2500000 % 65536)) ] || problem "the header's size" ||
    return 1
  expect_set_payloads "$set" repo "$dir/in/report.bin" || return 1
  expect_settings 0 0 0 "$E2E_IN\\report.bin" || return 1
  if have_cli; then
    expect_cli_join "$set/repo0002.vlp" "$dir/out/joined" "$dir/in/report.bin" || return 1
  fi
}

# Out-of-range words in the settings file (method 2, destination 7) load as their defaults: the
# split writes a whole set with headers, and the settings are saved mended.
scenario_settings_out_of_range() {
  new_scenario && write_settings 0 2 7 && make_source report.bin 1000000 || return 99
  drive settings-out-of-range || return $?
  local set=$dir/out/report
  expect_files "$set" repo.sha256 repo0001.vlp repo0002.vlp || return 1
  expect_set_payloads "$set" repo "$dir/in/report.bin" || return 1
  expect_settings 0 0 2 "$E2E_IN\\report.bin"
}

# A join prepared by a segment on the command line (the shell's "UnVlip" verb), of a set that
# make_set.py wrote; the restored file keeps the source's bytes and last-write time.
scenario_join_from_argument() {
  new_scenario && write_settings 0 0 0 && make_source report.bin 2000000 &&
    python3 "$here/make_set.py" "$dir/in/report.bin" "$dir/in/set" 921600 || return 99
  (cd "$dir/in/set" && md5sum ./*) >"$dir/set.md5"
  drive join-from-argument || return $?
  expect_files "$dir/out" report.bin || return 1
  expect_same "$dir/in/report.bin" "$dir/out/report.bin" || return 1
  [ "$(stat -c %Y "$dir/out/report.bin")" = "$(stat -c %Y "$dir/in/report.bin")" ] ||
    problem "the restored file's last-write time is not the source's" || return 1
  (cd "$dir/in/set" && md5sum --quiet -c "$dir/set.md5") >/dev/null ||
    problem "the join changed its segments"
}

# A Japanese source name through the main window: segments named after its first four
# characters (valid UTF-8), the name in the header as UTF-8, and the set restored under it.
scenario_names_in_other_scripts() {
  local name="日本語のファイル.txt" prefix="日本語の"
  new_scenario && write_settings 0 0 0 && make_source "$name" 2000000 || return 99
  drive names-in-other-scripts || return $?
  expect_files "$dir/out/set" "${prefix}.sha256" "${prefix}0001.vlp" "${prefix}0002.vlp" \
    "${prefix}0003.vlp" || return 1
  expect_set_payloads "$dir/out/set" "$prefix" "$dir/in/$name" || return 1
  [ "$(text_at "$dir/out/set/${prefix}0001.vlp" 311 300)" = "$name" ] ||
    problem "the header does not hold the name in UTF-8" || return 1
  if have_cli; then
    expect_cli_join "$dir/out/set/${prefix}0003.vlp" "$dir/restored" "$dir/in/$name"
  fi
}

# A segment of a set whose first segment is missing: the notice "Cannot find first file!",
# after which the main window shows no source.
scenario_missing_first_segment() {
  new_scenario && write_settings 0 0 0 && make_source report.bin 2000000 &&
    python3 "$here/make_set.py" "$dir/in/report.bin" "$dir/in/set" 921600 &&
    rm "$dir/in/set/repo0001.vlp" || return 99
  drive missing-first-segment || return $?
  expect_files "$dir/out" || return 1
}

# A join whose second segment is elsewhere (another medium): the progress window asks
# "Media Ready?" again after every OK until the segment is back.
scenario_join_missing_segment() {
  new_scenario && write_settings 0 0 0 && make_source report.bin 2000000 &&
    python3 "$here/make_set.py" "$dir/in/report.bin" "$dir/in/set" 921600 &&
    mkdir "$dir/in/aside" && mv "$dir/in/set/repo0002.vlp" "$dir/in/aside/" || return 99
  drive join-missing-segment || return $?
  expect_files "$dir/out" report.bin || return 1
  expect_same "$dir/in/report.bin" "$dir/out/report.bin"
}

# A set whose second segment was damaged after the split: the checksum file beside it (written
# here by sha256sum, as any tool may) makes the join stop with a notice naming the segment,
# and no restored file is left.
scenario_damaged_segment() {
  new_scenario && write_settings 0 0 0 && make_source report.bin 2000000 &&
    python3 "$here/make_set.py" "$dir/in/report.bin" "$dir/in/set" 921600 || return 99
  (cd "$dir/in/set" && sha256sum repo000[123].vlp && cd .. && sha256sum report.bin) \
    >"$dir/in/repo.sha256" && mv "$dir/in/repo.sha256" "$dir/in/set/" || return 99
  printf 'X' | dd of="$dir/in/set/repo0002.vlp" bs=1 seek=1000 conv=notrunc 2>/dev/null &&
    printf 'Y' | dd of="$dir/in/set/repo0002.vlp" bs=1 seek=1001 conv=notrunc 2>/dev/null ||
    return 99
  drive damaged-segment || return $?
  expect_files "$dir/out" || return 1
}

# The notices of a failed join fit their window: six damaged segments of seven, a set whose
# segments match its checksum file and whose restored bytes do not, and a folder that cannot be
# made.
scenario_failure_notices() {
  new_scenario && write_settings 0 0 0 && make_source report.bin 2000000 &&
    python3 "$here/make_set.py" "$dir/in/report.bin" "$dir/in/set" 300000 || return 99
  (cd "$dir/in/set" && sha256sum repo000[1-7].vlp && cd .. && sha256sum report.bin) \
    >"$dir/in/repo.sha256" || return 99
  cp "$dir/in/repo.sha256" "$dir/in/set/" && cp -r "$dir/in/set" "$dir/in/intact" || return 99
  # One payload byte of each of the first six segments turned into another.
  python3 -c 'import sys
for name in sys.argv[1:]:
    with open(name, "r+b") as f:
        f.seek(700); byte = f.read(1)[0]; f.seek(700); f.write(bytes([byte ^ 0xFF]))' \
    "$dir"/in/set/repo000[1-6].vlp || return 99
  drive damaged-segments || return $?
  expect_files "$dir/out" || return 1
  # The source's line names other bytes than the set restores.
  rm -r "$dir/in/set" && mv "$dir/in/intact" "$dir/in/set" &&
    sed -i "\$s/^[0-9a-f]*/$(printf '0%.0s' $(seq 64))/" "$dir/in/set/repo.sha256" || return 99
  drive source-mismatch || return $?
  expect_files "$dir/out" || return 1
  drive join-into-missing-parent || return $?
  expect_files "$dir/out"
}

# The same damage with recovery files beside the set (written here by Debian's par2, as any
# tool may): the join rebuilds the segment, restores the file byte for byte, names the segment
# in its notice and leaves the set as it was.
scenario_join_repairs() {
  new_scenario && write_settings 0 0 0 && make_source report.bin 2000000 &&
    python3 "$here/make_set.py" "$dir/in/report.bin" "$dir/in/set" 921600 || return 99
  (cd "$dir/in/set" && sha256sum repo000[123].vlp && cd .. && sha256sum report.bin) \
    >"$dir/in/repo.sha256" && mv "$dir/in/repo.sha256" "$dir/in/set/" &&
    (cd "$dir/in/set" && OMP_WAIT_POLICY=passive par2 create -q -q -r10 repo repo000[123].vlp \
      >/dev/null) || return 99
  printf 'X' | dd of="$dir/in/set/repo0002.vlp" bs=1 seek=1000 conv=notrunc 2>/dev/null &&
    cp "$dir/in/set/repo0002.vlp" "$dir/in/damaged" || return 99
  drive join-repairs || return $?
  expect_files "$dir/out" report.bin || return 1
  expect_same "$dir/in/report.bin" "$dir/out/report.bin" || return 1
  expect_same "$dir/in/damaged" "$dir/in/set/repo0002.vlp"
}

# A set with a description: split from the main window in Named Folder mode, then joined;
# the description window comes first, and "Continue" lets the join go on. The join makes the
# named folder that the window shows.
scenario_description_before_join() {
  new_scenario && write_settings 0 0 2 && make_source notes.txt 1200000 &&
    mkdir -p "$dir/out/restored" || return 99
  drive description-split || return $?
  local first=$dir/out/notes/note0001.vlp
  [ -f "$first" ] || problem "no $first" || return 1
  [ "$(u8_at "$first" 10)" = 1 ] || problem "the header's description flag is not 1" || return 1
  [ "$(text_at "$first" 11 300)" = "Minutes of the spring meeting" ] ||
    problem "the header's description is [$(text_at "$first" 11 300)]" || return 1
  drive description-join || return $?
  expect_same "$dir/in/notes.txt" "$dir/out/restored/notes/notes.txt"
}

# An output folder that exists already: the notice "Directory creation error", nothing
# written, and exit code 0 once the notice is closed.
scenario_directory_creation_error() {
  new_scenario && write_settings 0 0 0 && make_source report.bin 100000 &&
    mkdir "$dir/out/exists" || return 99
  drive directory-creation-error || return $?
  expect_files "$dir/out/exists" || return 1
}

# "Floppy": before every segment after the first the progress window asks "Media Ready?";
# the segment's file appears only after OK. "Floppy" is stored as destination 0.
scenario_removable_media() {
  new_scenario && write_settings 0 0 2 && make_source report.bin 2000000 || return 99
  drive removable-media || return $?
  expect_files "$dir/out/floppy" repo.sha256 repo0001.vlp repo0002.vlp repo0003.vlp || return 1
  expect_set_payloads "$dir/out/floppy" repo "$dir/in/report.bin" || return 1
  expect_settings 0 0 0 "$E2E_IN\\report.bin"
}

# "Cancel" in the progress window while the split copies a large source asks first; Yes stops
# the job, which removes what it wrote, and the process ends with exit code 0 after its notice.
# Then the same at "Media Ready?".
scenario_cancel_progress() {
  new_scenario && write_settings 0 0 0 || return 99
  truncate -s 2000M "$dir/in/big.bin" || return 99  # sparse: quick to read, nothing to store
  drive cancel-progress || return $?
  rm -f "$dir/in/big.bin"
  expect_files "$dir/out" || return 1
  # On removable media the segments of earlier media stay (they may be out of the drive); only
  # the one in work goes.
  make_source report.bin 2000000 || return 99
  drive cancel-media || return $?
  expect_files "$dir/out/floppy" repo0001.vlp
}

# "Cancel" in the main window: exit code is the module handle's value, and the settings are
# saved with the wizard box and the destination as shown, the method as loaded.
scenario_cancel_main_window() {
  new_scenario && write_settings 0 0 0 && make_source report.bin 100000 || return 99
  drive cancel-main-window || return $?
  expect_settings 1 0 2 "$E2E_IN\\report.bin" || return 1
  expect_files "$dir/out" || return 1
}

# A sparse source of 4 GiB + 123,457 bytes in the main window: its size and a raised count.
scenario_large_source() {
  new_scenario && write_settings 0 0 0 && truncate -s 4295090753 "$dir/in/large.bin" || return 99
  drive large-source || return $?
  expect_files "$dir/out" || return 1
}

# Every start writes the shell association, machine-wide and per user; here from a folder whose
# name has blanks.
scenario_registry_after_start() {
  new_scenario "Program Files (e2e)" && write_settings 0 0 0 || return 99
  drive registry-after-start || return $?
  local exe="$E2E_PROG\\Vlip.exe"
  local command="\"$exe\" \"%1\""
  expect_registry 'HKCR\Applications\Vlip.exe\shell' "" UnVlip || return 1
  expect_registry 'HKLM\Software\Applications\Vlip.exe\shell\UnVlip\Command' "" "$command" ||
    return 1
  expect_registry 'HKCR\Applications\Vlip.exe\shell\UnVlip\Command' "" "$command" || return 1
  expect_registry 'HKCR\.vlp' "" Vlip || return 1
  expect_registry 'HKCR\Vlip\shell\UnVlip\Command' "" "$command" || return 1
  expect_registry 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\.vlp' \
    Application Vlip.exe || return 1
  expect_registry 'HKCR\Vlip\DefaultIcon' "" "$exe,2" || return 1
  expect_registry 'HKCR\Applications\Vlip.exe\DefaultIcon' "" "$exe,2" || return 1
  # Added to the eight: the class's default verb and "open", for the shell's own lookups.
  expect_registry 'HKCR\Vlip\shell' "" UnVlip || return 1
  expect_registry 'HKCR\Vlip\shell\open\command' "" "$command" || return 1
  # The class values again in the user's own classes, which need no administrator rights.
  local user='HKCU\Software\Classes'
  expect_registry "$user\Applications\Vlip.exe\shell" "" UnVlip || return 1
  expect_registry "$user\Applications\Vlip.exe\shell\UnVlip\Command" "" "$command" || return 1
  expect_registry "$user\Applications\Vlip.exe\DefaultIcon" "" "$exe,2" || return 1
  expect_registry "$user\.vlp" "" Vlip || return 1
  expect_registry "$user\Vlip\shell" "" UnVlip || return 1
  expect_registry "$user\Vlip\shell\UnVlip\Command" "" "$command" || return 1
  expect_registry "$user\Vlip\shell\open\command" "" "$command" || return 1
  expect_registry "$user\Vlip\DefaultIcon" "" "$exe,2"
}

# A segment opened through the shell, by the command interpreter's "start" in a batch file,
# after a start has registered the association from this scenario's program folder.
scenario_shell_open() {
  new_scenario && write_settings 0 0 0 && make_source report.bin 2000000 &&
    python3 "$here/make_set.py" "$dir/in/report.bin" "$dir/in/set" 921600 &&
    printf 'start "" "%%~1"\r\n' >"$dir/open.bat" || return 99
  export E2E_DIR=$dir_w
  drive shell-open || return $?
  expect_files "$dir/out"
}

# The main window from the keyboard: Tab and the mnemonics, the source staying ready.
scenario_keyboard_main_window() {
  new_scenario && write_settings 0 0 0 && make_source report.bin 100000 || return 99
  drive keyboard-main-window || return $?
  expect_files "$dir/out"
}

# A folder typed into the output field in Named Folder mode, and Enter from inside it: the set
# goes into the named folder that the field shows.
scenario_typed_output_folder() {
  new_scenario && write_settings 0 0 2 && make_source ten.dat 100000 || return 99
  drive typed-output-folder || return $?
  expect_files "$dir/out/ten" ten.0001.vlp ten.sha256 || return 1
  expect_set_payloads "$dir/out/ten" ten. "$dir/in/ten.dat"
}

# The About window opened from the main window and closed again.
scenario_about_window() {
  new_scenario && write_settings 0 0 0 || return 99
  drive about-window
}

# Method "BAT file": raw pieces and UnVlip.bat, which the command interpreter runs to rebuild
# the source.
scenario_batch_file_method() {
  new_scenario && write_settings 0 0 0 && make_source report.bin 2500000 || return 99
  drive batch-file-method || return $?
  local raw=$dir/out/raw
  expect_files "$raw" UnVlip.bat repo.sha256 repo0001.vlp repo0002.vlp repo0003.vlp || return 1
  local wanted='Copy /b repo0001.vlp+repo0002.vlp+repo0003.vlp "report.bin"'
  [ "$(cat "$raw/UnVlip.bat")" = "$wanted" ] && [ "$(size_of "$raw/UnVlip.bat")" = ${#wanted} ] ||
    problem "UnVlip.bat holds [$(cat "$raw/UnVlip.bat")]" || return 1
  cat "$raw"/repo000[123].vlp >"$dir/pieces"
  expect_same "$dir/in/report.bin" "$dir/pieces" || return 1
  expect_settings 0 1 0 "$E2E_IN\\report.bin" || return 1
  (cd "$raw" && wine cmd /c UnVlip.bat >/dev/null 2>&1)
  expect_same "$dir/in/report.bin" "$raw/report.bin"
}

# An enciphered set: split with "Encrypt" (a sealed set), then joined in new processes from a
# segment given as argument 1, which ticks Encrypt itself: an empty string and a wrong one are
# refused with their notices and leave nothing, the right one restores the file. A set of the
# 1.3 cipher, made by the vlip tool, joins with Encrypt ticked by hand in join mode.
scenario_encrypted_round_trip() {
  new_scenario && write_settings 0 0 0 && make_source secret.bin 1500000 &&
    mkdir "$dir/out/restored" "$dir/out/restored13" "$dir/shots" || return 99
  E2E_SHOTS=$(winepath -w "$dir/shots") && export E2E_SHOTS || return 99
  drive encrypted-split || return $?
  local set=$dir/out/set file
  expect_files "$set" secr.sha256 secr0001.vlp secr0002.vlp || return 1
  for file in "$set"/secr000[12].vlp; do
    [ "$(head -c 8 "$file")" = VLIPSEAL ] || problem "$file does not start with VLIPSEAL" || return 1
  done
  # The checksum file that Vlip.exe computed: the segments as stored, nothing of the source.
  (cd "$set" && sha256sum --quiet -c secr.sha256) ||
    problem "sha256sum does not accept the set's checksum file" || return 1
  [ "$(wc -l <"$set/secr.sha256")" -eq 2 ] &&
    ! grep -q "$(sha256sum <"$dir/in/secret.bin" | cut -c1-64)" "$set/secr.sha256" ||
    problem "the checksum file holds more than the segments: $(cat "$set/secr.sha256")" || return 1
  drive wrong-key-join || return $?
  expect_files "$dir/out/restored" || return 1
  drive encrypted-join || return $?
  expect_same "$dir/in/secret.bin" "$dir/out/restored/secret.bin" || return 1
  have_cli || return 0
  printf 'correct horse\n' >"$dir/key"
  expect_cli_join "$set/secr0001.vlp" "$dir/out" "$dir/in/secret.bin" --decrypt \
    --key-file "$dir/key" || return 1
  "$vlip_cli" split "$dir/in/secret.bin" --out "$dir/in/set13" --encrypt-1.3 \
    --key-file "$dir/key" --size 1000 >/dev/null 2>&1 || problem "vlip split --encrypt-1.3 failed" ||
    return 1
  drive cipher13-join || return $?
  expect_same "$dir/in/secret.bin" "$dir/out/restored13/secret.bin"
}

all_scenarios=(split_from_main_window settings_out_of_range join_from_argument missing_first_segment
  join_missing_segment damaged_segment failure_notices join_repairs description_before_join
  directory_creation_error removable_media cancel_progress cancel_main_window large_source
  registry_after_start shell_open keyboard_main_window typed_output_folder about_window batch_file_method encrypted_round_trip
  names_in_other_scripts)
# shellcheck source=wizard.sh
. "$here/wizard.sh"
# shellcheck source=dpi.sh
. "$here/dpi.sh"
# shellcheck source=installer.sh
. "$here/installer.sh"

# --- run -----------------------------------------------------------------------------------

selected=("$@")
[ ${#selected[@]} -gt 0 ] || selected=("${all_scenarios[@]}")
passed=0 failed=0 skipped=0 errors=0
for scenario in "${selected[@]}"; do
  scenario=${scenario//-/_}
  if ! declare -F "scenario_$scenario" >/dev/null; then
    echo "ERROR: $scenario (no such scenario)"
    errors=$((errors + 1))
    continue
  fi
  start=$SECONDS
  output=$("scenario_$scenario" 2>&1)
  status=$?
  took="$((SECONDS - start)) s"
  case $status in
    0) echo "PASS: $scenario ($took)"; passed=$((passed + 1))
       [ "${E2E_KEEP:-0}" = 1 ] || rm -rf "${work:?}/$scenario" ;;
    77) echo "SKIP: $scenario"; skipped=$((skipped + 1)) ;;
    99) echo "ERROR: $scenario (setup failed)"; errors=$((errors + 1)) ;;
    *) echo "FAIL: $scenario ($took)"; failed=$((failed + 1)) ;;
  esac
  [ -z "$output" ] || echo "$output"
  # Nothing of a failed scenario (a program left by a stopped driver) may outlive it.
  [ $status -eq 0 ] || wineserver -k >/dev/null 2>&1
done

echo "$passed passed, $failed failed, $skipped skipped, $errors setup errors"
if [ "${E2E_KEEP:-0}" = 1 ] || [ $((failed + errors)) -gt 0 ]; then
  echo "e2e: work folder kept: $work"
else
  rm -rf "$work"
fi
[ $failed -eq 0 ] || exit 1
[ $errors -eq 0 ] || exit 99
exit 0
