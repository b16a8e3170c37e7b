# The setup wizard's end-to-end scenarios. Sourced by run.sh, whose helpers they use; each
# scenario starts without a settings file, as a first start does, so the wizard opens.

# A split set up wholly in the wizard, then a join of that set through the wizard with a
# segment as argument; the restored file is the source, byte for byte.
scenario_wizard_split_and_join() {
  new_scenario && make_source report.bin 2500000 && mkdir "$dir/out/restored" || return 99
  drive wizard-split || return $?
  local set=$dir/out/set
  expect_files "$set" repo.sha256 repo0001.vlp repo0002.vlp || return 1
  local sizes
  sizes="$(size_of "$set/repo0001.vlp") $(size_of "$set/repo0002.vlp")"
  # Sealed: the first segment file is no larger than a plain Floppy segment (639 + 1,433,600),
  # its record and tags counted; the second holds the rest, 16 bytes of tag a chunk.
  [ "$sizes" = "1434239 1067082" ] || problem "segment sizes $sizes" || return 1
  [ "$(head -c 8 "$set/repo0002.vlp")" = VLIPSEAL ] || problem "not a sealed set" || return 1
  [ "$(u16_at "$set/repo0001.vlp" 8)" = 2 ] || problem "the header's count is not 2" || return 1
  [ "$(u8_at "$set/repo0001.vlp" 10)" = 1 ] || problem "the header's description flag" || return 1
  [ "$(text_at "$set/repo0001.vlp" 11 300)" = "Minutes of the spring meeting" ] ||
    problem "the header's description is [$(text_at "$set/repo0001.vlp" 11 300)]" || return 1
  ! expect_set_payloads "$set" repo "$dir/in/report.bin" >/dev/null ||
    problem "the payloads are stored in plain" || return 1
  # A finished wizard runs the job without saving the settings.
  [ ! -f "$prog/dVlip.dat" ] || problem "the finished wizard wrote dVlip.dat" || return 1

  drive wizard-join || return $?
  expect_files "$dir/out/restored" report.bin || return 1
  expect_same "$dir/in/report.bin" "$dir/out/restored/report.bin"
}

# Cancel with "Don't Show Wizard Again": the main window's Cancel saves wizardAtStart 0.
scenario_wizard_cancel() {
  new_scenario && make_source report.bin 100000 || return 99
  drive wizard-cancel || return $?
  expect_settings 0 0 2 "$E2E_IN\\report.bin" || return 1
  expect_files "$dir/out" || return 1
}

# A lone segment (its first segment is missing) as the argument: one notice for one attempt.
scenario_wizard_lone_segment() {
  new_scenario && make_source report.bin 2000000 &&
    python3 "$here/make_set.py" "$dir/in/report.bin" "$dir/in/set" 921600 &&
    rm "$dir/in/set/repo0001.vlp" || return 99
  drive wizard-lone-segment || return $?
  expect_files "$dir/out"
}

all_scenarios+=(wizard_split_and_join wizard_cancel wizard_lone_segment)
