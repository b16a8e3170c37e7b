#!/usr/bin/env bash
# The speed and memory benchmark of the engine through `vlip`. Not part of scripts/test: run it
# by hand on an otherwise quiet machine, after `scripts/build native`:
#
#   bench/benchmark.sh [--vlip PATH] [--runs N] [--size-mb N]
#
# (defaults: build/native/cli/vlip, 5 runs, 1024 MiB). It needs GNU coreutils, /usr/bin/time
# (Debian package time) and 7zz (Debian package 7zip), and about seven times the file's size of
# free space in $TMPDIR (or /tmp), where it works in a folder of its own and removes it at the
# end.
#
# On one file of random bytes it times each command of Vlip against a reference that does the
# same work, in pairs: every run times the reference, the Vlip command twice and the reference
# again, so that both meet the same state of the machine and each runs as often first as second,
# and the figure is the median of the per-run ratios of wall time (the goals are about these). The
# median ratio of processor time (user and system) is printed beside it: on a machine that other
# work keeps busy it moves far less than the wall time. Before every timed command its output
# is removed and pending writes are flushed, untimed, so that no command pays for the one before
# it; caches are not dropped. Each pair runs once untimed first, and the outputs of that run are
# compared with the source where they should be it.
#
#   vlip split            against cp of the file
#   vlip split --encrypt  against cp of the file
#   vlip join             against cat of the pieces of `split -b 921600` (same sizes as the set)
#   vlip join --decrypt   against the same cat
#   vlip join             against 7zz x of a store-mode archive in 900 KB volumes
#
# Peak memory is the largest resident set that /usr/bin/time reports for a Vlip command, at the
# full size and at a file of 1/16 the size (it must not grow with the file).
#
# Beside the pairs it measures the floor of every command that writes or checks a checksum file:
# the time of one SHA-256 pass over the file's bytes in memory, at the rate that `openssl speed`
# (package openssl) finds for the same libcrypto that vlip uses. A digest is one sequential pass
# that no number of threads can share, so no split or join that hashes every byte can take less
# time than that; the last column is the Vlip command's median time over it.
#
# Goals: split <= 1.3x cp, enciphered split <= 1.4x cp, join <= 1.1x cat, deciphering join
# <= 1.25x cat, join <= 0.8x 7zz x, peak memory under 16 MiB and the same at both sizes. The
# script exits 1 when a goal is missed, 2 when it cannot run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
vlip=$root/build/native/cli/vlip
runs=5
size_mb=1024
while [ $# -gt 0 ]; do
  case "$1" in
    --vlip) vlip=$(realpath "$2"); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --size-mb) size_mb=$2; shift 2 ;;
    *) echo "usage: bench/benchmark.sh [--vlip PATH] [--runs N] [--size-mb N]" >&2; exit 2 ;;
  esac
done
need() { command -v "$1" >/dev/null || { echo "benchmark: $1 is needed ($2)" >&2; exit 2; }; }
[ -x "$vlip" ] || { echo "benchmark: $vlip not found (scripts/build native)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "benchmark: /usr/bin/time is needed (package time)" >&2; exit 2; }
need 7zz "package 7zip"
need split "coreutils"
need openssl "package openssl"

work=$(mktemp -d "${TMPDIR:-/tmp}/vlip-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "benchmark: $size_mb MiB, $runs paired runs, $(nproc) cores, $vlip"
head -c $((size_mb * 1048576)) /dev/urandom >src.bin
printf 'bench key\n' >key

# The inputs of the joins and of their references, made once.
mkdir pieces
split -a 4 -d -b 921600 src.bin pieces/p
"$vlip" split src.bin --out set >/dev/null 2>&1
"$vlip" split src.bin --out eset --encrypt --key-file key >/dev/null 2>&1
7zz a -mx0 -v900k archive.7z src.bin >/dev/null

# timed STATS COMMAND...: runs the command with /usr/bin/time writing to STATS; prints seconds.
timed() {
  local stats=$1
  shift
  sync
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -v -o "$stats" "$@" >/dev/null 2>&1 </dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }'
}
peak_kb() { awk -F': ' '/Maximum resident set size/ { print $2 }' "$1"; }
# Processor seconds (user and system, the command's children included) from STATS.
cpu_s() { awk -F': ' '/User time|System time/ { t += $2 } END { printf "%.4f", t }' "$1"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A ratio_of cpu_ratio_of peak_of vlip_s ref_s
pairs=()

# same_as_source FILE...: ends the benchmark when a file does not hold the source's bytes.
same_as_source() {
  local file
  for file in "$@"; do
    cmp -s src.bin "$file" || { echo "benchmark: $file differs from the source" >&2; exit 1; }
  done
}

# pair NAME REF-CLEAN REFERENCE VLIP-CLEAN VLIP [CHECK]: each CLEAN (a shell command, untimed)
# removes the output of its side right before that side runs, so that neither command pays for
# evicting the other's output from the page cache; REFERENCE and VLIP are shell commands too.
# CHECK, a shell command, looks at the outputs of both sides after the untimed first run.
pair() {
  local name=$1 ref_clean=$2 reference=$3 vlip_clean=$4 command=$5 check=${6:-}
  local ratios=() cpu_ratios=() vtimes=() rtimes=() top=0
  eval "$ref_clean"
  sh -c "$reference" >/dev/null 2>&1
  eval "$vlip_clean"
  sh -c "$command" >/dev/null 2>&1
  eval "$check"
  eval "$ref_clean"
  eval "$vlip_clean"
  for ((run = 1; run <= runs; run++)); do
    # Reference, Vlip, Vlip, reference: each side runs as often first as second, and a drift of
    # the machine over the four runs weighs on both alike.
    local r1 v1 v2 r2 r v
    r1=$(timed ref.stats sh -c "$reference")
    eval "$ref_clean"
    v1=$(timed vlip.stats sh -c "$command")
    eval "$vlip_clean"
    v2=$(timed vlip.stats sh -c "$command")
    eval "$vlip_clean"
    r2=$(timed ref.stats sh -c "$reference")
    eval "$ref_clean"
    r=$(awk -v a="$r1" -v b="$r2" 'BEGIN { printf "%.4f", (a + b) / 2 }')
    v=$(awk -v a="$v1" -v b="$v2" 'BEGIN { printf "%.4f", (a + b) / 2 }')
    rtimes+=("$r")
    vtimes+=("$v")
    ratios+=("$(awk -v v="$v" -v r="$r" 'BEGIN { printf "%.4f", v / r }')")
    cpu_ratios+=("$(awk -v v="$(cpu_s vlip.stats)" -v r="$(cpu_s ref.stats)" \
      'BEGIN { printf "%.4f", (r > 0 ? v / r : 0) }')")
    local kb
    kb=$(peak_kb vlip.stats)
    [ "$kb" -gt "$top" ] && top=$kb
  done
  ratio_of[$name]=$(printf '%s\n' "${ratios[@]}" | median)
  cpu_ratio_of[$name]=$(printf '%s\n' "${cpu_ratios[@]}" | median)
  vlip_s[$name]=$(printf '%s\n' "${vtimes[@]}" | median)
  ref_s[$name]=$(printf '%s\n' "${rtimes[@]}" | median)
  peak_of[$name]=$top
  pairs+=("$name")
  printf '  %-34s ratios %s\n' "$name" "${ratios[*]}"
}

pair "split / cp" "rm -f copy.bin" "cp src.bin copy.bin" "rm -rf out" \
  "'$vlip' split src.bin --out out"
pair "split --encrypt / cp" "rm -f copy.bin" "cp src.bin copy.bin" "rm -rf out" \
  "'$vlip' split src.bin --out out --encrypt --key-file key"
pair "join / cat" "rm -f catted.bin" "cat pieces/p* >catted.bin" \
  "rm -rf restored; mkdir restored" "'$vlip' join set/src.0001.vlp --out restored" \
  "same_as_source catted.bin restored/src.bin"
pair "join --decrypt / cat" "rm -f catted.bin" "cat pieces/p* >catted.bin" \
  "rm -rf restored; mkdir restored" \
  "'$vlip' join eset/src.0001.vlp --out restored --decrypt --key-file key" \
  "same_as_source catted.bin restored/src.bin"
pair "join / 7zz x" "rm -rf extracted" "7zz x archive.7z.001 -oextracted -y" \
  "rm -rf restored; mkdir restored" "'$vlip' join set/src.0001.vlp --out restored" \
  "same_as_source extracted/src.bin restored/src.bin"

# The floor: the file's size over the hash's own rate, in memory (openssl speed reports
# thousands of bytes per second).
rate_k=$(openssl speed -evp sha256 -bytes 1048576 -seconds 2 2>/dev/null |
  awk '$1 == "sha256" { sub(/k$/, "", $2); print $2 }')
floor_s=$(awk -v k="$rate_k" -v mb="$size_mb" 'BEGIN { printf "%.4f", mb * 1048576 / (k * 1000) }')

# Peak memory at 1/16 of the size, for the same commands.
head -c $((size_mb * 1048576 / 16)) /dev/urandom >small.bin
rm -rf out small restored && mkdir restored
/usr/bin/time -v -o small-split.stats "$vlip" split small.bin --out small --encrypt --key-file key \
  >/dev/null 2>&1
/usr/bin/time -v -o small-join.stats "$vlip" join small/smal0001.vlp --out restored --decrypt \
  --key-file key >/dev/null 2>&1
small_peak=$(($(peak_kb small-split.stats) > $(peak_kb small-join.stats) ?
  $(peak_kb small-split.stats) : $(peak_kb small-join.stats)))

echo
missed=0
verdict=""
judge() {  # value goal: sets verdict to "ok" or "OVER" and counts a miss
  verdict=ok
  if awk -v v="$1" -v g="$2" 'BEGIN { exit !(v > g) }'; then
    verdict=OVER
    missed=$((missed + 1))
  fi
}
declare -A goal=(["split / cp"]=1.3 ["split --encrypt / cp"]=1.4 ["join / cat"]=1.1
  ["join --decrypt / cat"]=1.25 ["join / 7zz x"]=0.8)
printf '%-24s %9s %9s %7s %7s %9s %7s\n' "pair" "vlip s" "ref s" "ratio" "goal" "cpu ratio" \
  "floor"
for name in "${pairs[@]}"; do
  judge "${ratio_of[$name]}" "${goal[$name]}"
  printf '%-24s %9.3f %9.3f %6.2fx %6sx %8.2fx %6.2fx %s\n' "$name" "${vlip_s[$name]}" \
    "${ref_s[$name]}" "${ratio_of[$name]}" "${goal[$name]}" "${cpu_ratio_of[$name]}" \
    "$(awk -v v="${vlip_s[$name]}" -v f="$floor_s" 'BEGIN { print v / f }')" "$verdict"
done
printf '%-24s %9.3f s for one SHA-256 pass over the file in memory (%.0f MB/s)\n' "floor" \
  "$floor_s" "$(awk -v k="$rate_k" 'BEGIN { print k / 1000 }')"
top=0
for name in "${pairs[@]}"; do [ "${peak_of[$name]}" -gt "$top" ] && top=${peak_of[$name]}; done
# Under 16 MiB, and less than 1 MiB more at the full size than at 1/16 of it.
judge $((top >= 16384 || top - small_peak >= 1024)) 0
printf '%-24s %.1f MiB at %d MiB, %.1f MiB at %d MiB; goal < 16 MiB, constant: %s\n' \
  "peak memory" "$(awk -v k="$top" 'BEGIN { print k / 1024 }')" "$size_mb" \
  "$(awk -v k="$small_peak" 'BEGIN { print k / 1024 }')" $((size_mb / 16)) "$verdict"
[ "$missed" -eq 0 ]
