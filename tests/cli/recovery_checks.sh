#!/usr/bin/env bash
# A set's recovery files: Debian's par2 reads and repairs from the files that `vlip split
# --recovery` writes, `vlip repair` repairs from the files that `par2 create` writes with its
# default options, and a table of damage against the recovery amount for `vlip repair`. A repair
# gives back every segment byte for byte and leaves nothing else; one beyond the recovery data
# is refused with the shortfall and changes nothing.
# Usage: tests/cli/recovery_checks.sh PATH-TO-VLIP
set -uo pipefail
# shellcheck source=checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
vlip=$(realpath "${1:?path to the vlip binary}")
command -v par2 >/dev/null || { echo "par2 is not installed (scripts/setup installs it)"; exit 2; }
# par2cmdline's OpenMP threads spin while they wait, which on a busy machine takes it minutes.
export OMP_WAIT_POLICY=passive
work=$(mktemp -d /tmp/vlip-recovery-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# Six segments of about 100 KB; 20% rebuilds one of them whole, or damage in several. par2's
# default 5% rebuilds one of the 35 segments of 16 KB.
head -c 550000 /dev/urandom >report.doc
printf 'right key\n' >key
"$vlip" split report.doc --out plain --size 100 --recovery 20 >/dev/null 2>&1 &&
  "$vlip" split report.doc --out secret --size 100 --recovery 20 --encrypt --key-file key \
    >/dev/null 2>&1 &&
  "$vlip" split report.doc --out old --size 100 --recovery 20 --encrypt-1.3 --key-file key \
    >/dev/null 2>&1 &&
  "$vlip" split report.doc --out bare --size 16 >/dev/null 2>&1 &&
  (cd bare && par2 create -q -q repo repo0*.vlp >/dev/null) ||
  { echo "setup: the splits failed"; exit 2; }
# The largest volume of the plain set, which holds the most recovery slices.
volume=$(cd plain && ls -S repo.vol* | head -1)

# A fresh copy of a set, in its own folder.
copy_set() { rm -rf "$2" && cp -r "$1" "$2"; }

# Writes 16 bytes of "X" over `file` from `offset` on.
damage() {  # file offset
  printf 'XXXXXXXXXXXXXXXX' | dd of="$1" bs=1 seek="$2" conv=notrunc 2>/dev/null
}

# Every file of set `orig` lies in `copy` byte for byte, and nothing else does; files listed
# after the folders were harmed on purpose where a repair does not mend them (the recovery
# files, the checksum file) and may differ or be missing.
same_set() {  # orig copy [file removed on purpose...]
  local orig=$1 copy=$2 name
  shift 2
  for name in $(ls -A "$orig"); do
    case " $* " in *" $name "*) continue ;; esac
    cmp -s "$orig/$name" "$copy/$name" || { echo "  $name differs or is missing"; return 1; }
  done
  for name in $(ls -A "$copy"); do
    [ -e "$orig/$name" ] || { echo "  $name was left behind"; return 1; }
  done
}

fresh_set_is_correct_for_par2() {
  (cd plain && par2 verify -q repo.par2 >../out.txt 2>&1) &&
    (cd secret && par2 verify -q repo.par2 >../out.txt 2>&1) &&
    (cd old && par2 verify -q repo.par2 >../out.txt 2>&1)
}

par2_repairs_our_set() {
  copy_set plain theirs && rm theirs/repo0004.vlp && damage theirs/repo0002.vlp 30000 &&
    (cd theirs && ! par2 verify -q repo.par2 >/dev/null 2>&1 &&
      par2 repair -q repo.par2 >../out.txt 2>&1) &&
    rm -f theirs/*.1 && same_set plain theirs
}

we_repair_par2s_default_files() {
  copy_set bare ours && rm ours/repo0003.vlp && damage ours/repo0005.vlp 100 &&
    "$vlip" repair ours/repo0001.vlp >out.txt 2>err && [ ! -s err ] &&
    grep -qx 'Rebuilt repo0003.vlp, repo0005.vlp from [0-9,]* recovery slices.' out.txt &&
    same_set bare ours
}

# One row of the damage table: copies `set`, does `harm` to the copy (in its folder), runs
# `vlip repair` on its first segment, and expects every file back byte for byte and nothing
# else; files named after the harm may stay harmed (the recovery files, the checksum file).
repaired() {  # set harm [file removed on purpose...]
  local set=$1 harm=$2
  shift 2
  copy_set "$set" copy && (cd copy && eval "$harm") &&
    "$vlip" repair copy/repo0001.vlp >out.txt 2>err && [ ! -s err ] &&
    grep -q '^Rebuilt ' out.txt && same_set "$set" copy "$@" ||
    { echo "  $harm: $(cat out.txt err)"; return 1; }
}

damage_within_the_recovery_amount_is_repaired() {
  repaired plain 'rm repo0002.vlp' &&
    repaired plain 'truncate -s 40000 repo0003.vlp' &&
    repaired plain 'truncate -s 0 repo0006.vlp' &&
    repaired plain 'damage repo0001.vlp 10; damage repo0003.vlp 50000; damage repo0006.vlp 70000' &&
    repaired plain 'rm repo.par2 repo0005.vlp' repo.par2 &&
    repaired plain "damage $volume \$((\$(stat -c %s $volume) / 2)); truncate -s 9 repo0004.vlp" \
      "$volume" &&
    repaired plain 'rm repo.sha256 repo0002.vlp' repo.sha256 &&
    repaired plain 'rm repo0001.vlp'
}

# A missing first segment takes the set's header with it: the repair is then named by another.
damage_beyond_the_recovery_amount_is_refused() {
  copy_set plain copy && rm copy/repo0002.vlp copy/repo0005.vlp &&
    ! "$vlip" repair copy/repo0001.vlp >out.txt 2>err &&
    grep -Eqx 'vlip: 2 segments damaged, [0-9,]+ slices missing, [0-9,]+ recovery slices available: cannot repair.*' err &&
    grep -q 'repo0002.vlp' err && grep -q 'repo0005.vlp' err &&
    same_set plain copy repo0002.vlp repo0005.vlp && [ ! -e copy/repo0002.vlp ] ||
    { echo "  $(cat out.txt err)"; return 1; }
}

# The ciphertext is covered: no key is asked for or needed, and the repaired set joins; a
# sealed set and one of the 1.3 cipher.
enciphered_set_is_repaired_without_the_key() {
  local set
  for set in secret old; do
    repaired $set 'rm repo0003.vlp; damage repo0005.vlp 4000' </dev/null &&
      rm -rf out && mkdir out &&
      "$vlip" join copy/repo0001.vlp --out out --decrypt --key-file key >/dev/null 2>&1 &&
      cmp -s report.doc out/report.doc || { echo "  $set"; return 1; }
  done
}

an_intact_set_needs_nothing() {
  copy_set plain copy && "$vlip" repair copy/repo0004.vlp >out.txt 2>err && [ ! -s err ] &&
    grep -q 'nothing to repair' out.txt && same_set plain copy &&
    rm copy/repo*.par2 && ! "$vlip" repair copy/repo0004.vlp >/dev/null 2>err &&
    grep -q 'has no recovery files' err
}

# One row of the damage table for the join: copies `set`, does `harm` to the copy and joins it
# (with `options`) into a new folder "out": the file is restored byte for byte, the rebuilt
# segments named in the warning, and the set and the folder hold nothing of the repair.
join_repairs() {  # set harm rebuilt-names [join options...]
  local set=$1 harm=$2 names=$3
  shift 3
  copy_set "$set" copy && (cd copy && eval "$harm") && cp -r copy harmed &&
    rm -rf out && mkdir out &&
    "$vlip" join copy/repo0001.vlp --out out "$@" </dev/null >/dev/null 2>err &&
    cmp -s report.doc out/report.doc && [ "$(ls -A out)" = report.doc ] &&
    grep -q "^vlip: warning: $names w[a-z]* damaged or missing and rebuilt" err &&
    same_set harmed copy && rm -rf harmed ||
    { echo "  $harm: $(cat err)"; rm -rf harmed; return 1; }
}

the_join_repairs_damage_within_the_recovery_amount() {
  join_repairs plain 'rm repo0002.vlp' repo0002.vlp &&
    join_repairs plain 'truncate -s 40000 repo0003.vlp' repo0003.vlp &&
    join_repairs plain 'truncate -s 0 repo0006.vlp' repo0006.vlp &&
    join_repairs plain 'damage repo0001.vlp 700; damage repo0003.vlp 50000; damage repo0006.vlp 7000' \
      'repo0001.vlp, repo0003.vlp and repo0006.vlp' &&
    join_repairs plain 'rm repo.par2 repo0005.vlp' repo0005.vlp &&
    join_repairs plain "damage $volume \$((\$(stat -c %s $volume) / 2)); truncate -s 9 repo0004.vlp" \
      repo0004.vlp &&
    join_repairs plain 'rm repo.sha256; truncate -s 50000 repo0002.vlp' repo0002.vlp &&
    join_repairs secret 'rm repo0003.vlp; damage repo0005.vlp 4000' 'repo0003.vlp and repo0005.vlp' \
      --decrypt --key-file key &&
    join_repairs secret 'damage repo0001.vlp 90000' repo0001.vlp --decrypt --key-file key &&
    join_repairs secret 'damage repo0004.vlp 0' repo0004.vlp --decrypt --key-file key &&
    join_repairs old 'rm repo0003.vlp; damage repo0001.vlp 4000' 'repo0001.vlp and repo0003.vlp' \
      --decrypt --key-file key &&
    join_repairs bare 'rm repo0007.vlp' repo0007.vlp
}

the_join_stops_beyond_it() {
  copy_set plain copy && rm copy/repo0002.vlp && truncate -s 100 copy/repo0005.vlp && cp -r copy harmed &&
    rm -rf out && mkdir out && ! "$vlip" join copy/repo0001.vlp --out out </dev/null >/dev/null 2>err &&
    grep -Eqx 'vlip: 2 segments damaged, [0-9,]+ slices missing, [0-9,]+ recovery slices available: cannot repair: repo0002.vlp, repo0005.vlp' err &&
    [ -z "$(ls -A out)" ] && same_set harmed copy && rm -rf harmed ||
    { echo "  $(cat err) left: $(ls -A out)"; rm -rf harmed; return 1; }
}

# info says how much recovery data there is; verify, when it finds damage, whether the
# recovery data could repair it, or how far it falls short.
verify_and_info_report_the_recovery_data() {
  local amount='Recovery files: [0-9]+, [0-9,]+ recovery slices for the set.s [0-9,]+ slices \(2[0-9]%\)'
  "$vlip" info plain/repo0001.vlp >out.txt && grep -Eqx "$amount" out.txt &&
    "$vlip" info bare/repo0001.vlp | grep -Eq '^Recovery files: 8, [0-9]+ recovery slices for the set.s [0-9,]+ slices' &&
    copy_set plain copy && rm copy/repo.par2 copy/repo.vol* &&
    "$vlip" info copy/repo0001.vlp | grep -qx 'Recovery files: none beside the set' &&
    "$vlip" verify plain/repo0001.vlp >out.txt && grep -Eqx "$amount" out.txt &&
    ! grep -q '^They' out.txt &&
    copy_set plain copy && rm copy/repo0004.vlp && ! "$vlip" verify copy/repo0001.vlp >out.txt &&
    grep -Eqx 'They can repair it: [0-9,]+ slices missing, [0-9,]+ recovery slices available; .*' out.txt &&
    rm copy/repo0002.vlp && ! "$vlip" verify copy/repo0001.vlp >out.txt &&
    grep -Eqx 'They fall short: 2 segments damaged, [0-9,]+ slices missing, [0-9,]+ recovery slices available: cannot repair.' out.txt ||
    { cat out.txt; return 1; }
}

# A set of raw pieces, which verify knows by its checksum file: verify sees that its recovery
# files (which cover UnVlip.bat too) could repair a lost piece, and vlip repair rebuilds it.
raw_pieces_are_verified_and_repaired() {
  rm -rf raw && "$vlip" split report.doc --out raw --size 100 --bat --recovery 20 >/dev/null 2>&1 &&
    copy_set raw copy && rm copy/repo0003.vlp && damage copy/UnVlip.bat 40 &&
    ! "$vlip" verify copy/repo0002.vlp >out.txt &&
    grep -qx 'repo0003.vlp: missing' out.txt && grep -qx 'UnVlip.bat: damaged' out.txt &&
    grep -Eqx 'They can repair it: [0-9,]+ slices missing, [0-9,]+ recovery slices available; .*' out.txt &&
    "$vlip" repair copy/repo0002.vlp >out.txt 2>&1 && same_set raw copy &&
    "$vlip" verify copy/repo0002.vlp >out.txt ||
    { cat out.txt; return 1; }
}

check "par2 verify finds a fresh set correct, sealed and 1.3-enciphered too" fresh_set_is_correct_for_par2
check "par2 repair rebuilds our set byte for byte" par2_repairs_our_set
check "vlip repair rebuilds from par2 create's default files" we_repair_par2s_default_files
check "damage within the recovery amount is repaired by vlip repair" \
  damage_within_the_recovery_amount_is_repaired
check "damage beyond it is refused with the shortfall, changing nothing" \
  damage_beyond_the_recovery_amount_is_refused
check "a sealed and a 1.3-enciphered set are repaired without their key" enciphered_set_is_repaired_without_the_key
check "an intact set needs no repair; a set without recovery files cannot have one" \
  an_intact_set_needs_nothing
check "the join repairs damage within the recovery amount and leaves the set as it was" \
  the_join_repairs_damage_within_the_recovery_amount
check "the join stops beyond it with the shortfall and leaves nothing" the_join_stops_beyond_it
check "verify and info report the recovery data and what it could repair" \
  verify_and_info_report_the_recovery_data
check "verify and repair of a set of raw pieces and its UnVlip.bat" \
  raw_pieces_are_verified_and_repaired
checks_done
