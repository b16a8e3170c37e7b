#!/usr/bin/env bash
# The speed and memory benchmark of `vlip`, against the floor and against what a user would type
# to get the same result without Vlip. Not part of scripts/test: run it by hand, after
# `scripts/build native`, on a machine that is as quiet as it can be:
#
#   bench/benchmark.sh [--vlip PATH] [--runs N] [--size-mb N] [--smoke] [--recovery-only]
#
# (defaults: build/native/cli/vlip, 5 pairs, 1024 MiB; --smoke: 8 MiB, 1 pair, goals shown but
# not judged, for a quick check that the benchmark itself still runs; --recovery-only: the rows
# of the recovery files alone, in about six times the file's size of free space). It needs GNU coreutils,
# /usr/bin/time (package time), openssl and 7zz (package 7zip), and about eight times the file's
# size of free space in $TMPDIR (or /tmp), where it works in a folder of its own and removes it
# at the end.
#
# The floor is `openssl dgst -sha256 FILE` on the same file in the page cache: a split or a join
# that writes or checks the source's SHA-256 line is one sequential pass of the hash over the
# file, which no number of threads can share, so none can beat that command by much.
#
# Each Vlip command is measured in a group with its yardsticks: the floor, the pipeline a user
# would run instead, and any other command it is judged against. A pair is one run of every
# member of the group, back to back, the order reversed from one pair to the next, so that all
# meet the same state of the machine; the ratio of a pair is the Vlip command's time over the
# yardstick's, and the figure judged is the median over the pairs. Before every timed run its
# inputs are read once and pending writes are flushed, and after it its output is removed, all
# untimed, so that every run finds its inputs in the page cache and none pays for another. A
# first round, untimed, checks that every output is right.
#
# Peak memory is the largest resident set (GNU time's %M) of each Vlip command, at the full size
# and at 64 MiB. Goals:
#
#   split (checksum file written)  <= 1.10x the floor; <= 0.50x split -b 921600 + sha256sum of
#                                     the pieces and the source
#   join (verified)                <= 1.10x the floor; <= 0.50x sha256sum -c of the pieces + cat;
#                                     <= 0.80x 7zz x of store-mode volumes (7zz a -mx0 -v900k)
#   verify                         <= 0.35x the floor
#   sealed split (--encrypt)       <= 1.10x the plain split, the key's derivation taken off
#   sealed join (--decrypt)        <= 1.10x the plain join, the key's derivation taken off
#   peak memory                    < 16 MiB for split, join and verify, at 64 MiB and full size;
#                                  for the sealed split and join at most the derivation's memory
#                                  (Argon2id's, 256 MiB) + 16 MiB
#
# The key's derivation (Argon2id at the default cost) is a fixed cost of every sealed job, which
# the size of the file does not change: it is timed on its own line, as a join with a wrong
# string, which stops after the derivation and one chunk, and the sealed goals judge the rest.
#
# Recovery files, on the same file, against par2cmdline (package par2, run with
# OMP_WAIT_POLICY=passive, whose OpenMP threads otherwise spin while they wait) at the same slice
# size and redundancy, on a set of --size 10240 (about 100 segments at 1 GiB) and on the e-mail
# preset's set (1,166 segments), where the Galois-field work is over ten times larger:
#
#   split --recovery 10            <= 1.50x the plain split, at --size 10240;
#                                  <= 0.10x par2 create -r10 -sSLICE of that set, on both sets
#   repair of one lost segment     <= 0.10x par2 repair from the same recovery files, on both
#   peak memory                    <= 256 MiB for split --recovery and repair
#
# The script prints every pair's ratio, the floor, the cores and the machine's load, and exits 1
# while a goal is missed (or an output is wrong), 2 when it cannot run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
vlip=$root/build/native/cli/vlip
runs=5
size_mb=1024
smoke=0
plain=1  # the rows of split, join and verify
while [ $# -gt 0 ]; do
  case "$1" in
    --vlip) vlip=$(realpath "$2"); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --size-mb) size_mb=$2; shift 2 ;;
    --smoke) smoke=1; runs=1; size_mb=8; shift ;;
    --recovery-only) plain=0; shift ;;
    *) echo "usage: bench/benchmark.sh [--vlip PATH] [--runs N] [--size-mb N] [--smoke] [--recovery-only]" >&2
       exit 2 ;;
  esac
done
cannot() { echo "benchmark: $*" >&2; exit 2; }
need() { command -v "$1" >/dev/null || cannot "$1 is needed ($2)"; }
[ -x "$vlip" ] || cannot "$vlip not found (scripts/build native)"
[ -x /usr/bin/time ] || cannot "/usr/bin/time is needed (package time)"
need openssl "package openssl"
need 7zz "package 7zip"
need split coreutils
need sha256sum coreutils
need par2 "package par2"
[ "$runs" -ge 1 ] 2>/dev/null || cannot "--runs takes a number of pairs, at least 1"
[ "$size_mb" -ge 1 ] 2>/dev/null || cannot "--size-mb takes a size in MiB, at least 1"

tmp=${TMPDIR:-/tmp}
free_kb=$(df -Pk "$tmp" | awk 'NR == 2 { print $4 }')
space=$((plain ? 10 : 6))
[ "$free_kb" -gt $((size_mb * 1024 * space)) ] || cannot "$tmp has $((free_kb / 1024)) MiB free, $((size_mb * space)) MiB are needed"
work=$(mktemp -d "$tmp/vlip-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
load() { cut -d' ' -f1-3 /proc/loadavg; }
cores=$(nproc)
echo "benchmark: $size_mb MiB, $runs pairs, $cores cores, load $(load), $vlip"

# The source and the inputs of the joins and their yardsticks, made once.
head -c $((size_mb * 1048576)) /dev/urandom >src.bin
first=none
sealed_first=none
if [ $plain -eq 1 ]; then
  "$vlip" split src.bin --out set >/dev/null 2>&1 || cannot "vlip split failed"
  first=(set/*0001.vlp)
  first=${first[0]}
  printf 'correct horse battery staple\n' >key
  printf 'correct horse battery stapler\n' >wrong-key
  "$vlip" split src.bin --out sealed --encrypt --key-file key >/dev/null 2>&1 ||
    cannot "vlip split --encrypt failed"
  sealed_first=(sealed/*0001.vlp)
  sealed_first=${sealed_first[0]}
  mkdir pieces
  split -a 4 -d -b 921600 src.bin pieces/p
  (cd pieces && sha256sum p*) >pieces.sha256
  7zz a -mx0 -v900k archive.7z src.bin >/dev/null || cannot "7zz a failed"
fi
# The sets with recovery files that the repairs mend, each with one segment (the fifth, or the
# last of a shorter set) kept aside to lose, and the slice size that Vlip chose for each, which
# par2 is given: the first field of the Main packet of the index file.
# The smoke run's 8 MiB make few segments: smaller ones there, and a share that one of them fits.
export OMP_WAIT_POLICY=passive
big_kb=10240 percent=10
[ "$smoke" -eq 0 ] || { big_kb=512 percent=25; }
slice_of() {  # index file
  local at
  at=$(grep -obUaP 'PAR 2.0\x00Main' "$1" | head -1 | cut -d: -f1)
  od -An -t u8 -j $((at + 16)) -N 8 "$1" | tr -d ' '
}
for kind in big email; do
  size_option=()
  [ $kind = email ] || size_option=(--size $big_kb)
  "$vlip" split src.bin --out "rec-$kind" "${size_option[@]}" --recovery $percent >/dev/null 2>&1 ||
    cannot "vlip split --recovery failed"
  segments=("rec-$kind"/*.vlp)
  lost=${segments[4]:-${segments[-1]}}
  cp "$lost" "lost-$kind.vlp"
  printf '%s\n' "$lost" >"lost-$kind"
  slice_of "rec-$kind/src.par2" >"slice-$kind"
done
cat src.bin >/dev/null

# timed STATS COMMAND: runs the shell command under GNU time, which writes its peak resident set
# in KiB to STATS; prints the wall seconds.
timed() {
  local stats=$1 command=$2 start end
  sync
  start=$(date +%s.%N)
  /usr/bin/time -f %M -o "$stats" bash -c "$command" >/dev/null 2>&1 </dev/null ||
    { echo "benchmark: failed: $command" >&2; exit 1; }
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
same_as_source() {
  local file
  for file in "$@"; do
    cmp -s src.bin "$file" || { echo "benchmark: $file differs from the source" >&2; exit 1; }
  done
}

# The members that the groups measure: NAME, the shell command that removes its output (run
# before each of its runs, untimed), and the command itself.
declare -A command_of clean_of reads_of
member() { clean_of[$1]=$2; command_of[$1]=$3; }
# reads NAME PATH...: the files and folders (patterns) that the member reads, which every run of
# it first reads once, untimed, so that they are in the page cache as the floor's file is: a
# kernel may drop pages that were not touched for a while (DAMON's reclaim drops them after a
# minute), and a run that met its input on the disk took up to five times as long.
reads() { local name=$1; shift; reads_of[$name]="$*"; }
warm() {  # patterns
  [ -n "$1" ] || return 0
  # shellcheck disable=SC2086  # the patterns are meant to expand
  find $1 -type f -exec cat {} + >/dev/null 2>&1 || true
}
member floor ":" "openssl dgst -sha256 src.bin"
member "vlip split" "rm -rf out" "'$vlip' split src.bin --out out"
member "split -b + sha256sum" "rm -rf own; mkdir own" \
  "split -a 4 -d -b 921600 src.bin own/p && sha256sum own/p* src.bin >own.sha256"
member "vlip join" "rm -rf restored; mkdir restored" "'$vlip' join $first --out restored"
member "sha256sum -c + cat" "rm -f catted.bin" \
  "(cd pieces && sha256sum -c --quiet ../pieces.sha256) && cat pieces/p* >catted.bin"
member "7zz x" "rm -rf extracted" "7zz x archive.7z.001 -oextracted -y"
member "vlip verify" ":" "'$vlip' verify $first"
member "sealed split" "rm -rf out" "'$vlip' split src.bin --out out --encrypt --key-file key"
member "sealed join" "rm -rf restored; mkdir restored" \
  "'$vlip' join $sealed_first --out restored --decrypt --key-file key"
# Succeeds when the join refuses the wrong string, as it must, before it writes anything.
member "derivation" "rm -rf refused; mkdir refused" \
  "! '$vlip' join $sealed_first --out refused --decrypt --key-file wrong-key && [ -z \"\$(ls refused)\" ]"
member "vlip split 10240" "rm -rf out10" "'$vlip' split src.bin --out out10 --size $big_kb"
reads floor src.bin
reads "vlip split" src.bin
reads "split -b + sha256sum" src.bin
reads "vlip join" set
reads "sha256sum -c + cat" pieces pieces.sha256
reads "7zz x" 'archive.7z.*'
reads "vlip verify" set
reads "sealed split" src.bin
reads "sealed join" sealed
reads derivation sealed
reads "vlip split 10240" src.bin
for kind in big email; do
  reads "vlip split --recovery $kind" src.bin
  reads "par2 create $kind" "rec-$kind"
  reads "vlip repair $kind" "rec-$kind"
  reads "par2 repair $kind" "rec-$kind"
  size_option=""
  [ $kind = email ] || size_option="--size $big_kb"
  lost=$(cat "lost-$kind")
  # par2's own files go beside Vlip's in the same set, under a prefix that Vlip does not take.
  member "vlip split --recovery $kind" "rm -rf rout-$kind" \
    "'$vlip' split src.bin --out rout-$kind $size_option --recovery $percent"
  member "par2 create $kind" "rm -f rec-$kind/theirs*.par2" \
    "cd rec-$kind && par2 create -q -q -r$percent -s$(cat "slice-$kind") theirs ./*.vlp"
  member "vlip repair $kind" "rm -f $lost" "'$vlip' repair $lost"
  member "par2 repair $kind" "rm -f $lost" "cd rec-$kind && par2 repair -q -q src.par2"
done

# What the untimed first round must have made.
check_outputs() {
  case "$1" in
    "vlip split") (cd out && sha256sum -c --quiet --ignore-missing ./*.sha256) >/dev/null &&
      grep '  src.bin$' out/*.sha256 | sha256sum -c --quiet >/dev/null ||
      { echo "benchmark: the split's checksum file does not match its set" >&2; exit 1; } ;;
    "vlip join" | "sealed join") same_as_source restored/src.bin ;;
    "sealed split") (cd out && sha256sum -c --quiet ./*.sha256) >/dev/null &&
      ! grep -q '  src.bin$' out/*.sha256 && [ "$(head -c 8 out/*0001.vlp)" = VLIPSEAL ] ||
      { echo "benchmark: the sealed split's checksum file does not match its set" >&2; exit 1; } ;;
    "sha256sum -c + cat") same_as_source catted.bin ;;
    "7zz x") same_as_source extracted/src.bin ;;
    "vlip repair "* | "par2 repair "*)
      cmp -s "$(cat "lost-${1##* }")" "lost-${1##* }.vlp" ||
        { echo "benchmark: $1 did not rebuild the lost segment" >&2; exit 1; } ;;
  esac
}

declare -A seconds_of peak_of  # by "group|member|pair"; peak by member, in KiB
# group NAME MEMBER...: one untimed round, then `runs` pairs of all members, printed as they go.
group() {
  local name=$1 pair member order
  shift
  local members=("$@")
  for member in "${members[@]}"; do
    eval "${clean_of[$member]}"
    bash -c "${command_of[$member]}" >/dev/null 2>&1 </dev/null ||
      { echo "benchmark: failed: ${command_of[$member]}" >&2; exit 1; }
    check_outputs "$member"
  done
  for ((pair = 1; pair <= runs; pair++)); do
    order=("${members[@]}")
    if ((pair % 2 == 0)); then
      order=()
      for ((i = ${#members[@]} - 1; i >= 0; i--)); do order+=("${members[$i]}"); done
    fi
    for member in "${order[@]}"; do
      eval "${clean_of[$member]}"
      warm "${reads_of[$member]:-}"
      seconds_of[$name|$member|$pair]=$(timed stats "${command_of[$member]}")
      local kb
      kb=$(tail -1 stats)
      [ "${peak_of[$member]:-0}" -ge "$kb" ] || peak_of[$member]=$kb
      # Its output goes at once: outputs kept until their next run filled the page cache beside
      # the inputs, and the system's reclaiming then slowed whichever run came next.
      eval "${clean_of[$member]}"
    done
  done
  for member in "${members[@]}"; do eval "${clean_of[$member]}"; done
}

if [ $plain -eq 1 ]; then
  group split "vlip split" floor "split -b + sha256sum"
  group join "vlip join" floor "sha256sum -c + cat" "7zz x"
  group verify "vlip verify" floor
  group sealed-split "sealed split" "vlip split" derivation
  group sealed-join "sealed join" "vlip join" derivation
fi
group recovery-big "vlip split --recovery big" "vlip split 10240" "par2 create big"
group recovery-email "vlip split --recovery email" "par2 create email"
group repair-big "vlip repair big" "par2 repair big"
group repair-email "vlip repair email" "par2 repair email"

if [ $plain -eq 1 ]; then
  # Peak memory at 64 MiB (the same commands on a smaller file).
  head -c $((64 * 1048576)) /dev/urandom >small.bin
  rm -rf small-set small-restored && mkdir small-restored
  declare -A small_peak_of
  for side in "split|'$vlip' split small.bin --out small-set" \
    "verify|'$vlip' verify small-set/smal0001.vlp" \
    "join|'$vlip' join small-set/smal0001.vlp --out small-restored"; do
    timed stats "${side#*|}" >/dev/null
    small_peak_of["vlip ${side%%|*}"]=$(tail -1 stats)
  done
  same_as_source_small() { cmp -s small.bin small-restored/small.bin; }
  same_as_source_small || { echo "benchmark: the 64 MiB join differs from its source" >&2; exit 1; }
fi

echo
missed=0
# goal GROUP COMMAND YARDSTICK MOST: the median over the pairs of COMMAND's time over
# YARDSTICK's, against MOST.
goal() {
  local group=$1 command=$2 yardstick=$3 most=$4 pair ratios=() times=() ytimes=() verdict=ok
  for ((pair = 1; pair <= runs; pair++)); do
    times+=("${seconds_of[$group|$command|$pair]}")
    ytimes+=("${seconds_of[$group|$yardstick|$pair]}")
    ratios+=("$(ratio "${seconds_of[$group|$command|$pair]}" "${seconds_of[$group|$yardstick|$pair]}")")
  done
  local m t y
  m=$(printf '%s\n' "${ratios[@]}" | median)
  t=$(printf '%s\n' "${times[@]}" | median)
  y=$(printf '%s\n' "${ytimes[@]}" | median)
  if awk -v v="$m" -v g="$most" 'BEGIN { exit !(v > g) }'; then
    verdict=OVER
    [ "$smoke" -eq 1 ] || missed=$((missed + 1))
  fi
  printf '%-28s %7.3f s  %-22s %7.3f s  %6.2fx  <= %sx  %-4s pairs: %s\n' "$command" "$t" \
    "$yardstick" "$y" "$m" "$most" "$verdict" "${ratios[*]}"
}
printf '%-28s %9s  %-22s %9s  %7s  %6s\n' "command" "time" "yardstick" "its time" "ratio" "goal"
if [ $plain -eq 1 ]; then
  goal split "vlip split" floor 1.10
  goal split "vlip split" "split -b + sha256sum" 0.50
  goal join "vlip join" floor 1.10
  goal join "vlip join" "sha256sum -c + cat" 0.50
  goal join "vlip join" "7zz x" 0.80
  goal verify "vlip verify" floor 0.35
  # sealed GROUP COMMAND PLAIN MOST: the median over the pairs of COMMAND's time less the
  # derivation's over PLAIN's, against MOST; the whole time's ratio is shown beside it.
  sealed_goal() {
    local group=$1 command=$2 plain=$3 most=$4 pair net=() whole=() verdict=ok
    for ((pair = 1; pair <= runs; pair++)); do
      local c=${seconds_of[$group|$command|$pair]} p=${seconds_of[$group|$plain|$pair]}
      local d=${seconds_of[$group|derivation|$pair]}
      net+=("$(awk -v c="$c" -v d="$d" -v p="$p" 'BEGIN { printf "%.3f", (c - d) / p }')")
      whole+=("$(ratio "$c" "$p")")
    done
    local m w t y
    m=$(printf '%s\n' "${net[@]}" | median)
    w=$(printf '%s\n' "${whole[@]}" | median)
    t=$(for ((pair = 1; pair <= runs; pair++)); do echo "${seconds_of[$group|$command|$pair]}"; done | median)
    y=$(for ((pair = 1; pair <= runs; pair++)); do echo "${seconds_of[$group|$plain|$pair]}"; done | median)
    if awk -v v="$m" -v g="$most" 'BEGIN { exit !(v > g) }'; then
      verdict=OVER
      [ "$smoke" -eq 1 ] || missed=$((missed + 1))
    fi
    printf '%-12s %7.3f s  %-22s %7.3f s  %6.2fx  <= %sx  %-4s less the derivation (whole %.2fx); pairs: %s\n' \
      "$command" "$t" "$plain" "$y" "$m" "$most" "$verdict" "$w" "${net[*]}"
  }
  sealed_goal sealed-split "sealed split" "vlip split" 1.10
  sealed_goal sealed-join "sealed join" "vlip join" 1.10
  derivation_s=$(for ((pair = 1; pair <= runs; pair++)); do
    for g in sealed-split sealed-join; do echo "${seconds_of[$g|derivation|$pair]}"; done
  done | median)
  printf 'derivation   %7.3f s  Argon2id 256 MiB/3/4 and one chunk (a join refusing a wrong string)\n' \
    "$derivation_s"
fi
goal recovery-big "vlip split --recovery big" "vlip split 10240" 1.50
goal recovery-big "vlip split --recovery big" "par2 create big" 0.10
goal recovery-email "vlip split --recovery email" "par2 create email" 0.10
goal repair-big "vlip repair big" "par2 repair big" 0.10
goal repair-email "vlip repair email" "par2 repair email" 0.10

if [ $plain -eq 1 ]; then
  floor_s=$(for ((pair = 1; pair <= runs; pair++)); do
    for g in split join verify; do echo "${seconds_of[$g|floor|$pair]}"; done
  done | median)
  printf '\nfloor        %7.3f s  openssl dgst -sha256, median of all its runs (%.0f MB/s)\n' \
    "$floor_s" "$(awk -v s="$floor_s" -v mb="$size_mb" 'BEGIN { print mb * 1.048576 / s }')"

  echo
  for command in "vlip split" "vlip join" "vlip verify"; do
    full=${peak_of[$command]}
    small=${small_peak_of[$command]}
    verdict=ok
    if [ "$full" -ge 16384 ] || [ "$small" -ge 16384 ]; then
      verdict=OVER
      [ "$smoke" -eq 1 ] || missed=$((missed + 1))
    fi
    printf 'peak memory  %-12s %5.1f MiB at %d MiB, %5.1f MiB at 64 MiB; goal < 16 MiB: %s\n' \
      "$command" "$(awk -v k="$full" 'BEGIN { print k / 1024 }')" "$size_mb" \
      "$(awk -v k="$small" 'BEGIN { print k / 1024 }')" "$verdict"
  done
  # A sealed job holds Argon2id's memory while it derives the key, and little beside it after.
  sealed_most=$(((256 + 16) * 1024))
  for command in "sealed split" "sealed join"; do
    full=${peak_of[$command]}
    verdict=ok
    if [ "$full" -gt "$sealed_most" ]; then
      verdict=OVER
      [ "$smoke" -eq 1 ] || missed=$((missed + 1))
    fi
    printf 'peak memory  %-12s %5.1f MiB at %d MiB; goal <= 256 + 16 MiB: %s\n' "$command" \
      "$(awk -v k="$full" 'BEGIN { print k / 1024 }')" "$size_mb" "$verdict"
  done
fi
for command in "vlip split --recovery big" "vlip split --recovery email" "vlip repair big" \
  "vlip repair email"; do
  full=${peak_of[$command]}
  verdict=ok
  if [ "$full" -gt 262144 ]; then
    verdict=OVER
    [ "$smoke" -eq 1 ] || missed=$((missed + 1))
  fi
  printf 'peak memory  %-27s %6.1f MiB at %d MiB; goal <= 256 MiB: %s\n' "$command" \
    "$(awk -v k="$full" 'BEGIN { print k / 1024 }')" "$size_mb" "$verdict"
done
echo "cores $cores, load $(load) at the end"
[ "$missed" -eq 0 ] || { echo "benchmark: $missed goals missed" >&2; exit 1; }
