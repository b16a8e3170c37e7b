#!/usr/bin/env bash
# The benchmark of the engine through `vlip`, run by hand (not in CI): on one file of 1 GiB in
# a temporary folder it times, side by side, `vlip split` (EMail preset, 921,600-byte
# segments) against `split -b 921600` of GNU coreutils, `vlip join` against `cat` of the
# pieces, and the enciphered split and join. Each command runs several times and the median
# wall time counts; peak memory is the largest resident set that /usr/bin/time reports. Caches
# are not dropped; pending writes are flushed (untimed) before every run, so that no run pays
# for the one before it. Each command first runs once untimed: the first run of a command that
# follows another one paid two to three times the kernel time of the runs after it (seen for
# cat, vlip join and vlip join --decrypt alike), which is the machine settling, not the command.
#
# Goals: split with headers at most 1.0x split -b; enciphered split at most 1.3x; join at most
# 1.5x cat; enciphered join at most 2x; peak memory constant, under 8 MiB.
#
# Usage: bench/benchmark.sh [--vlip PATH] [--runs N] [--size-mb N]
#   (default: build/native/cli/vlip, 3 runs, 1024 MiB). The temporary folder is under $TMPDIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
vlip=$root/build/native/cli/vlip
runs=3
size_mb=1024
while [ $# -gt 0 ]; do
  case "$1" in
    --vlip) vlip=$(realpath "$2"); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --size-mb) size_mb=$2; shift 2 ;;
    *) echo "usage: bench/benchmark.sh [--vlip PATH] [--runs N] [--size-mb N]" >&2; exit 2 ;;
  esac
done
[ -x "$vlip" ] || { echo "benchmark: $vlip not found (scripts/build native)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "benchmark: /usr/bin/time is needed (package time)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vlip-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "benchmark: $size_mb MiB in $work, $runs runs each, $vlip"
head -c $((size_mb * 1048576)) /dev/urandom >src.bin
printf 'bench key\n' >key

declare -A median peak
names=()

# measure NAME CLEAN-COMMAND COMMAND...: CLEAN-COMMAND (untimed) removes the previous output.
measure() {
  local name=$1 clean=$2
  shift 2
  local times=() top=0
  eval "$clean"
  sync
  "$@" >/dev/null 2>&1
  for _ in $(seq "$runs"); do
    eval "$clean"
    sync
    local start end
    start=$(date +%s.%N)
    /usr/bin/time -v -o stats "$@" >/dev/null
    end=$(date +%s.%N)
    times+=("$(awk "BEGIN {print $end - $start}")")
    local rss
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' stats)
    [ "$rss" -gt "$top" ] && top=$rss
  done
  median[$name]=$(printf '%s\n' "${times[@]}" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
  peak[$name]=$top
  names+=("$name")
  printf '  %-24s %s\n' "$name" "$(printf '%.2f ' "${times[@]}")"
}

measure "split -b 921600" "rm -rf pieces; mkdir pieces" split -a 4 -d -b 921600 src.bin pieces/p
measure "vlip split" "rm -rf set" "$vlip" split src.bin --out set
measure "vlip split --encrypt" "rm -rf eset" "$vlip" split src.bin --out eset --encrypt --key-file key
measure "cat" "rm -f joined.bin" sh -c 'cat pieces/p* >joined.bin'
measure "vlip join" "rm -rf restored; mkdir restored" "$vlip" join set/src.0001.vlp --out restored
measure "vlip join --decrypt" "rm -rf drestored; mkdir drestored" \
  "$vlip" join eset/src.0001.vlp --out drestored --decrypt --key-file key

for file in joined.bin restored/src.bin drestored/src.bin; do
  cmp -s src.bin "$file" || { echo "benchmark: $file differs from the source" >&2; exit 1; }
done

echo
printf '%-24s %10s %10s\n' "command" "median s" "peak MiB"
for name in "${names[@]}"; do
  printf '%-24s %10.2f %10.1f\n' "$name" "${median[$name]}" "$(awk "BEGIN {print ${peak[$name]} / 1024}")"
done

echo
verdicts=0
ratio() {  # name, against, goal
  local value verdict=ok
  value=$(awk "BEGIN {print ${median[$1]} / ${median[$2]}}")
  if awk "BEGIN {exit !($value > $3)}"; then verdict="OVER"; verdicts=$((verdicts + 1)); fi
  printf '%-44s %6.2fx  goal <= %sx  %s\n' "$1 / $2" "$value" "$3" "$verdict"
}
ratio "vlip split" "split -b 921600" 1.0
ratio "vlip split --encrypt" "split -b 921600" 1.3
ratio "vlip join" "cat" 1.5
ratio "vlip join --decrypt" "cat" 2.0
for name in "vlip split" "vlip split --encrypt" "vlip join" "vlip join --decrypt"; do
  verdict=ok
  if [ "${peak[$name]}" -ge 8192 ]; then verdict="OVER"; verdicts=$((verdicts + 1)); fi
  printf '%-44s %6.1f MiB  goal < 8 MiB  %s\n' "peak memory of $name" \
    "$(awk "BEGIN {print ${peak[$name]} / 1024}")" "$verdict"
done
[ "$verdicts" -eq 0 ]
