# The windows at 96, 144 and 192 DPI (100%, 150% and 200% scaling), one screenshot of each
# window and wizard page at each, for a person to look at: they are kept, as PNG files, in
# BUILD_FOLDER/e2e-screenshots/DPI/ (the scenario's output names the folder). Sourced by run.sh,
# whose helpers it uses; the DPI is set with vlip_set_dpi (scripts/wine-env.sh).

shots_root=$build/e2e-screenshots
screens=(main-window about notice description progress-finished progress-media progress-stop
  wizard-file wizard-method wizard-destination wizard-options)

# One DPI: a virtual desktop of the same size in inches as at 96 DPI (1024 by 768 pixels there),
# the two scripts, then the screenshots as PNG files.
screens_at_dpi() {
  local dpi=$1 shots=$shots_root/$1 screen
  rm -rf "$shots" && mkdir -p "$shots" "$dir/shots-$dpi" || return 99
  E2E_SHOTS=$(winepath -w "$dir/shots-$dpi") || return 99
  export E2E_SHOTS E2E_DPI=$dpi
  vlip_set_dpi "$dpi" || return 99
  local desktop_name=vlip-e2e-$$-$dpi desktop_size=$((1024 * dpi / 96))x$((768 * dpi / 96))
  rm -rf "$dir/out" && mkdir "$dir/out" && write_settings 0 0 0 || return 99
  drive dpi-windows || return $?
  rm -f "$prog/dVlip.dat" && write_settings 1 0 0 || return 99
  drive dpi-wizard || return $?
  for screen in "${screens[@]}"; do
    convert "$dir/shots-$dpi/$screen.bmp" "$shots/$screen.png" ||
      problem "no screenshot $screen at $dpi DPI" || return 1
  done
}

# The width of a screenshot in pixels.
width_of() { identify -format %w "$1" 2>/dev/null; }

scenario_windows_at_dpi() {
  command -v convert >/dev/null || { echo "    (ImageMagick's convert is missing)"; return 77; }
  new_scenario && make_source report.bin 2500000 && make_source notes.txt 300000 &&
    python3 "$here/make_set.py" "$dir/in/report.bin" "$dir/in/lone" 921600 &&
    rm "$dir/in/lone/repo0001.vlp" || return 99
  export E2E_DESCRIPTION="Minutes of the spring meeting, with the budget for the summer and the \
list of those who travel to the autumn fair, which the description window wraps at its words."
  python3 "$here/make_set.py" "$dir/in/notes.txt" "$dir/in/set" 150000 "$E2E_DESCRIPTION" ||
    return 99
  local dpi status=0
  for dpi in 96 144 192; do
    screens_at_dpi "$dpi" || { status=$?; break; }
  done
  vlip_set_dpi 96
  [ $status -eq 0 ] || return $status
  # The windows grow with the DPI: a window laid out in fixed pixels would keep its width.
  local screen narrow wide
  for screen in main-window wizard-file; do
    narrow=$(width_of "$shots_root/96/$screen.png") wide=$(width_of "$shots_root/192/$screen.png")
    [ -n "$narrow" ] && [ -n "$wide" ] && [ $((wide * 10)) -ge $((narrow * 17)) ] &&
      [ $((wide * 10)) -le $((narrow * 23)) ] ||
      problem "$screen is $narrow pixels wide at 96 DPI and $wide at 192" || return 1
  done
  echo "    screenshots in $shots_root"
}

all_scenarios+=(windows_at_dpi)
