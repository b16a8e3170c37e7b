#!/usr/bin/env bash
# The checksum file beside a set, checked with the system's own sha256sum, and the joins that it
# stops: a damaged segment, a missing segment, a wrong encryption string (told by a sealed set
# itself), an unusable checksum file. Each stop names what is wrong and leaves no restored file; a set without its checksum
# file joins as before, with a word on standard error; `vlip verify` lists what is wrong. Jobs
# that read one set at the same time do not stop each other.
# Usage: tests/cli/checksum_checks.sh PATH-TO-VLIP
set -uo pipefail
# shellcheck source=checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
vlip=$(realpath "${1:?path to the vlip binary}")
work=$(mktemp -d /tmp/vlip-checksum-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# Digits and line ends only, so that an "X" written over any payload byte changes it.
seq 1 100000 | head -c 300000 >report.doc
printf 'right key\n' >key
printf 'wrong key\n' >other
"$vlip" split report.doc --out plain --size 100 >/dev/null 2>&1 &&
  "$vlip" split report.doc --out secret --size 100 --encrypt --key-file key >/dev/null 2>&1 &&
  "$vlip" split report.doc --out secret13 --size 100 --encrypt-1.3 --key-file key >/dev/null 2>&1 &&
  "$vlip" split report.doc --out raw --size 100 --bat >/dev/null 2>&1 ||
  { echo "setup: the splits failed"; exit 2; }

# A fresh copy of a set, in its own folder.
copy_set() { rm -rf "$2" && cp -r "$1" "$2"; }

# Joins `set` into a new folder `out` and expects exit 1 with exactly `message` on standard
# error and nothing in `out`.
join_stops() {  # set-segment out message [join options...]
  local segment=$1 out=$2 message=$3
  shift 3
  rm -rf "$out" && mkdir "$out"
  "$vlip" join "$segment" --out "$out" "$@" >/dev/null 2>err
  local status=$?
  [ $status -eq 1 ] && [ "$(cat err)" = "$message" ] && [ -z "$(ls -A "$out")" ] ||
    { echo "  status $status, err: $(cat err), left: $(ls -A "$out")"; return 1; }
}

# Joins `set` into a new folder `out` and expects success, nothing on standard error and the
# source's bytes restored.
join_restores() {  # set-segment [join options...]
  local segment=$1
  shift
  rm -rf out && mkdir out &&
    "$vlip" join "$segment" --out out "$@" 2>err >/dev/null &&
    [ ! -s err ] && cmp -s report.doc out/report.doc
}

# Writes an "X" over the byte at `offset` of `file`.
damage() {  # file offset
  printf 'X' | dd of="$1" bs=1 seek="$2" conv=notrunc 2>/dev/null
}

sha256sum_accepts_every_split() {
  local set
  for set in plain secret secret13 raw; do
    (cd "$set" && sha256sum --quiet -c --ignore-missing repo.sha256) || return 1
  done
  # A sealed set's file has the segments as stored, and nothing of the source.
  for set in plain secret13 raw; do [ "$(wc -l <"$set/repo.sha256")" -eq 4 ] || return 1; done
  [ "$(wc -l <secret/repo.sha256)" -eq 3 ] && ! grep -q report.doc secret/repo.sha256 &&
    ! grep -q "$(sha256sum <report.doc | cut -c1-64)" secret/repo.sha256 || return 1
  # The lines are sha256sum's own, in order, LF ends, the source's bytes last.
  (cd plain && sha256sum repo0001.vlp repo0002.vlp repo0003.vlp) >expected &&
    sha256sum report.doc >>expected && cmp -s expected plain/repo.sha256 &&
    # The source's line checks a restored file without Vlip.
    mkdir -p restored && cp report.doc restored/ &&
    (cd restored && sha256sum --quiet -c --ignore-missing ../plain/repo.sha256)
}

damaged_segment_stops_the_join() {
  copy_set plain damaged &&
    damage damaged/repo0002.vlp 5000 &&
    join_stops damaged/repo0001.vlp out "vlip: segment repo0002.vlp is damaged" &&
    damage damaged/repo0003.vlp 9 &&
    join_stops damaged/repo0001.vlp out \
      "vlip: 2 segments are damaged: repo0002.vlp, repo0003.vlp"
}

missing_segment_stops_the_join() {
  copy_set plain missing && rm missing/repo0002.vlp &&
    rm -rf out && mkdir out &&
    ! "$vlip" join missing/repo0001.vlp --out out 2>err >/dev/null &&
    grep -q 'repo0002.vlp' err && [ -z "$(ls -A out)" ]
}

wrong_key_stops_the_join() {
  join_stops secret13/repo0003.vlp out "vlip: the encryption string is wrong: report.doc" \
    --decrypt --key-file other &&
    join_stops secret13/repo0003.vlp out \
      "vlip: restored file does not match: report.doc: the set may be enciphered, or its checksum file is wrong" &&
    join_restores secret13/repo0003.vlp --decrypt --key-file key &&
    join_stops plain/repo0003.vlp out \
      "vlip: the set is not enciphered: report.doc: join it without deciphering" \
      --decrypt --key-file key &&
    # A sealed set tells a wrong string itself, and says that it needs one.
    join_stops secret/repo0003.vlp out "vlip: the encryption string is wrong: secret/repo0001.vlp" \
      --decrypt --key-file other &&
    join_stops secret/repo0003.vlp out \
      "vlip: secret/repo0001.vlp begins an enciphered set (enciphered, AES-256-GCM, Argon2id 256 MiB/3/4): join it with --decrypt and its encryption string" &&
    join_restores secret/repo0003.vlp --decrypt --key-file key
}

unusable_checksum_file_stops_the_join() {
  copy_set plain odd && printf 'not a checksum line\n' >odd/repo.sha256 &&
    join_stops odd/repo0001.vlp out \
      "vlip: checksum file cannot be used: odd/repo.sha256: line 1 is not a SHA-256 line" &&
    copy_set plain other-names && sed -i 's/repo0003.vlp/repo0004.vlp/' other-names/repo.sha256 &&
    join_stops other-names/repo0001.vlp out \
      "vlip: checksum file cannot be used: other-names/repo.sha256: line 3 names a file that is not the set's" &&
    join_restores other-names/repo0001.vlp --no-verify
}

set_without_checksum_file_joins_as_before() {
  copy_set plain old && rm old/repo.sha256 && rm -rf out && mkdir out &&
    "$vlip" join old/repo0002.vlp --out out >/dev/null 2>err &&
    cmp -s report.doc out/report.doc &&
    [ "$(cat err)" = "vlip: warning: the set has no checksum file old/repo.sha256: the restored file was not verified" ] &&
    "$vlip" info old/repo0001.vlp | grep -qx 'Checksum file:  none beside the set'
}

verify_lists_what_is_wrong() {
  "$vlip" verify plain/repo0002.vlp >out.txt 2>err && [ ! -s err ] &&
    grep -qx 'repo0003.vlp: OK' out.txt && grep -q 'cannot be checked' out.txt &&
    copy_set plain broken && rm broken/repo0002.vlp &&
    damage broken/repo0003.vlp 100 &&
    ! "$vlip" verify broken/repo0001.vlp >out.txt 2>err &&
    [ "$(grep -c . out.txt)" -eq 5 ] && grep -qx "Recovery files: none beside the set" out.txt &&
    grep -qx 'repo0001.vlp: OK' out.txt && grep -qx 'repo0002.vlp: missing' out.txt &&
    grep -qx 'repo0003.vlp: damaged' out.txt &&
    [ "$(cat err)" = "vlip: 2 of 3 segments are missing or damaged" ]
}

# Jobs that read one set at the same time: two joins, two verifies and an info, all started
# together on a set large enough for them to overlap. None is in another's way.
readers_of_one_set_all_succeed() {
  local pids=() failed=0 pid
  rm -rf big one two && mkdir one two && truncate -s 120M big.bin &&
    "$vlip" split big.bin --out big --size 10000 >/dev/null 2>&1 || return 1
  "$vlip" join big/big.0005.vlp --out one >/dev/null 2>join1 & pids+=($!)
  "$vlip" verify big/big.0001.vlp >/dev/null 2>verify1 & pids+=($!)
  "$vlip" join big/big.0002.vlp --out two >/dev/null 2>join2 & pids+=($!)
  "$vlip" verify big/big.0003.vlp >/dev/null 2>verify2 & pids+=($!)
  "$vlip" info big/big.0001.vlp >info.txt 2>info.err & pids+=($!)
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  grep -q '^File size:      125829120 bytes' info.txt || failed=1
  cmp -s big.bin one/big.bin && cmp -s big.bin two/big.bin || failed=1
  [ $failed -eq 0 ] || cat join1 verify1 join2 verify2 info.err info.txt
  rm -rf big big.bin one two
  return $failed
}

check "sha256sum -c accepts the checksum file of every split" sha256sum_accepts_every_split
check "a damaged segment stops the join, named" damaged_segment_stops_the_join
check "a missing segment stops the join, named" missing_segment_stops_the_join
check "a wrong or missing encryption string stops the join" wrong_key_stops_the_join
check "an unusable checksum file stops the join; --no-verify joins" \
  unusable_checksum_file_stops_the_join
check "a set without its checksum file joins as before" set_without_checksum_file_joins_as_before
check "verify lists each missing or damaged segment" verify_lists_what_is_wrong
check "joins, verifies and info of one set at the same time all succeed" \
  readers_of_one_set_all_succeed
checks_done
