#!/usr/bin/env bash
# Run:  bench/run_benchmark.sh [SIZE_MIB=256] [RUNS=9] [KINDS="random same bitmap text"]
#
# Times the codec against cp and lz4 on four kinds of file (random bytes, one byte repeated,
# bitmap-like runs of about 8 bytes, plain text), all page-cached. Each round times every
# command once, in turn, so that all of them see the same machine load; the median and the
# minimum over the rounds are reported, with the codec's time as a ratio to cp and to lz4:
#   pack:   runpack pack  vs  cp PLAIN  and  lz4 -1
#   unpack: runpack unpack vs  cp PLAIN  and  lz4 -d
# Every timed command first removes its target, so that each tool writes a fresh file.
# Files go to $BENCH_DIR, by default /dev/shm/runpack-bench when that memory file system has room
# for them, else bench/out/ (git-ignored); they are deleted at the end. A memory file system keeps
# disk write-back, which comes and goes with other users of the disk, out of the figures.
set -euo pipefail
cd "$(dirname "$0")/.."

size_mib=${1:-256}
runs=${2:-9}
kinds=${3:-random same bitmap text}
build=build-bench

# Room for one round: the plain file, its packed forms (up to twice as large) and a target.
needed_kib=$((size_mib * 1024 * 6))
if [[ -z ${BENCH_DIR:-} ]]; then
  BENCH_DIR=bench/out
  if [[ -d /dev/shm ]] && (( $(df -Pk /dev/shm | awk 'NR == 2 { print $4 }') > needed_kib )); then
    BENCH_DIR=/dev/shm/runpack-bench
  fi
fi
out=$BENCH_DIR/run.$$

cmake -S . -B "$build" -DBUILD_GUI=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target runpack_cli make_bench_data >/dev/null
cli=$build/bin/runpack_cli

mkdir -p "$out"
trap 'rm -rf "$out"' EXIT

# Prints the wall-clock seconds of the command, its output thrown away; the target is removed first.
time_one() {
  local target=$1; shift
  rm -f "$target"
  local TIMEFORMAT='%3R'
  { time "$@" >/dev/null; } 2>&1
}

# The median or the minimum of a column of numbers. The minimum shows the cost of the work itself
# on a busy machine (other users, and virtual machines where newly used memory is slow to touch).
statistic() {
  sort -g | awk -v s="$1" '{ v[NR] = $1 }
    END { print s == "min" ? v[1] : (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

printf '%-7s %-7s %-6s %8s %8s %8s %8s %8s %12s\n' kind step of runpack cp lz4 'x cp' 'x lz4' packed/plain
for kind in $kinds; do
  plain=$out/$kind.plain
  "$build"/bin/make_bench_data "$kind" "$size_mib" "$plain"
  "$cli" pack "$plain" "$out/$kind.rp" >/dev/null
  lz4 -1 -f -q "$plain" "$out/$kind.lz4"
  # On disk (when the folder is on one), so that no write-back of them runs during the rounds,
  # and in the page cache.
  sync "$plain" "$out/$kind.rp" "$out/$kind.lz4"
  cat "$plain" "$out/$kind.rp" "$out/$kind.lz4" >/dev/null
  ratio=$(awk -v p="$(stat -c %s "$out/$kind.rp")" -v s="$(stat -c %s "$plain")" 'BEGIN { printf "%.3f", p / s }')

  for f in pack.rp pack.cp pack.lz4 unpack.rp unpack.cp unpack.lz4; do : >"$out/$f"; done
  for ((round = 0; round < runs; round++)); do
    time_one "$out/t" cp "$plain" "$out/t" >>"$out/pack.cp"
    time_one "$out/t" "$cli" pack "$plain" "$out/t" >>"$out/pack.rp"
    time_one "$out/t" lz4 -1 -f -q "$plain" "$out/t" >>"$out/pack.lz4"
    time_one "$out/t" "$cli" unpack "$out/$kind.rp" "$out/t" >>"$out/unpack.rp"
    time_one "$out/t" lz4 -d -f -q "$out/$kind.lz4" "$out/t" >>"$out/unpack.lz4"
    time_one "$out/t" cp "$plain" "$out/t" >>"$out/unpack.cp"
  done
  rm -f "$out/t"
  for step in pack unpack; do
    for stat in median min; do
      rp=$(statistic $stat <"$out/$step.rp"); cp=$(statistic $stat <"$out/$step.cp"); lz=$(statistic $stat <"$out/$step.lz4")
      awk -v k="$kind" -v s="$step" -v t="$stat" -v r="$rp" -v c="$cp" -v l="$lz" -v q="$ratio" 'BEGIN {
        printf "%-7s %-7s %-6s %8.3f %8.3f %8.3f %8.2f %8.2f %12s\n", k, s, t, r, c, l, r / c, r / l, q }'
    done
  done
  rm -f "$plain" "$out/$kind.rp" "$out/$kind.lz4"
done
echo "wall-clock seconds over $runs rounds of ${size_mib} MiB files in $BENCH_DIR"
