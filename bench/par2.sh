#!/usr/bin/env bash
# The PAR2 library against par2cmdline (Debian's par2), by hand on a quiet machine after
# `scripts/build native`:
#
#   bench/par2.sh [--runs N] [--size-mb N] [--threads N]
#
# (defaults: 3 runs, 1024 MiB, all cores). It needs par2, /usr/bin/time (package time), GNU
# coreutils and about three times the size in free space in $TMPDIR (or /tmp).
#
# First the Galois-field kernels: GB/s of each on one core and of the fastest on all cores.
# Then, on one file of random bytes cut as a split cuts it, into pieces of 10 MiB (about 100)
# and of 921,600 bytes (the e-mail preset's 1,166):
#   create  the library's 10% recovery files, the bytes fed once as a split would (with the
#           slice size of its rule), against `par2 create -r10 -s<that slice size>`;
#   repair  one deleted piece rebuilt by the library against `par2 repair`, each from its own
#           recovery files.
# Each figure is the median of the runs' wall times, with the peak resident set of the runs.
# Goals: at least 10x faster than par2cmdline in both, peak RSS at most 256 MiB. The script
# exits 1 when a goal is missed, 2 when it cannot run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=$root/build/native/bench/vlip_par2_bench
runs=3
size_mb=1024
threads=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --size-mb) size_mb=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    *) echo "usage: bench/par2.sh [--runs N] [--size-mb N] [--threads N]" >&2; exit 2 ;;
  esac
done
[ -x "$bench" ] || { echo "par2 bench: $bench not found (scripts/build native)" >&2; exit 2; }
command -v par2 >/dev/null || { echo "par2 bench: par2 is needed (package par2)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "par2 bench: /usr/bin/time is needed (package time)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vlip-par2-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
head -c $((size_mb << 20)) /dev/urandom >"$work/source"

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Runs a command, appends "seconds peak-KiB" to the file named first.
timed() {
  local into=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/out" 2>&1 || {
    echo "par2 bench: failed: $*" >&2
    cat "$work/out" >&2
    exit 2
  }
  cat "$work/time" >>"$into"
}

echo "cores: $(nproc), threads: $threads, load: $(cut -d' ' -f1-3 /proc/loadavg)"
"$bench" kernels --threads "$threads"

missed=0
for piece in 10485760 921600; do
  set=$work/set-$piece
  mkdir -p "$set"
  (cd "$set" && split -a 4 -d -b "$piece" "$work/source" seg)
  files=$(cd "$set" && ls seg* | tr '\n' ' ')
  count=$(echo "$files" | wc -w)
  lost=$(echo "$files" | awk -v n=$(((count + 1) / 2)) '{ print $n }')
  cp "$set/$lost" "$work/lost"
  rm -f "$work"/{ours,theirs,ours-repair,theirs-repair}
  for run in $(seq "$runs"); do
    rm -f "$set"/*.par2
    timed "$work/ours" "$bench" create --percent 10 --threads "$threads" "$set" $files
    slice=$(sed -n 's/.*slice=\([0-9]*\).*/\1/p' "$work/out")
    line=$(cat "$work/out")
    timed "$work/theirs" bash -c "cd '$set' && OMP_WAIT_POLICY=passive par2 create -q -q -r10 -s$slice p.par2 $files"
    rm "$set/$lost"
    timed "$work/ours-repair" "$bench" repair --threads "$threads" "$set"
    cmp -s "$set/$lost" "$work/lost" || { echo "par2 bench: our repair gave other bytes" >&2; exit 2; }
    rm "$set/$lost"
    timed "$work/theirs-repair" bash -c "cd '$set' && OMP_WAIT_POLICY=passive par2 repair -q -q p.par2"
    cmp -s "$set/$lost" "$work/lost" || { echo "par2 bench: par2 repair gave other bytes" >&2; exit 2; }
    rm -f "$set"/*.1
  done
  for what in create repair; do
    if [ $what = create ]; then a=$work/ours; b=$work/theirs; else a=$work/ours-repair; b=$work/theirs-repair; fi
    ours=$(cut -d' ' -f1 "$a" | median)
    theirs=$(cut -d' ' -f1 "$b" | median)
    rss=$(cut -d' ' -f2 "$a" | sort -g | tail -1)
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.1f", b / a }')
    verdict=ok
    if awk -v r="$ratio" -v m="$rss" 'BEGIN { exit !(r < 10 || m > 262144) }'; then
      verdict=MISSED
      missed=1
    fi
    printf '%-7s %4d pieces of %8d: ours %6.2f s, par2 %7.2f s, %5.1fx faster, peak RSS %4d MiB  %s\n' \
      $what "$count" "$piece" "$ours" "$theirs" "$ratio" $((rss / 1024)) $verdict
  done
  echo "        ($line)"
  rm -rf "$set"
done
exit $missed
