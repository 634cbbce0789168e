#!/usr/bin/env bash
# Run:  bench/run_benchmark.sh [SIZE_MIB=256] [RUNS=9]
#
# Times the codec against cp and lz4 on four kinds of file (random bytes, one byte repeated,
# bitmap-like runs of about 8 bytes, plain text), all page-cached. Each round times every
# command once, in turn, so that all of them see the same machine load; the medians over the
# rounds are reported, with the codec's time as a ratio to cp and to lz4:
#   pack:   runpack pack  vs  cp PLAIN  and  lz4 -1
#   unpack: runpack unpack vs  cp PLAIN  and  lz4 -d
# Files go to bench/out/ (git-ignored) and are deleted at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

size_mib=${1:-256}
runs=${2:-9}
build=build-bench
out=bench/out/run.$$

cmake -S . -B "$build" -DBUILD_GUI=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target runpack_cli make_bench_data >/dev/null
cli=$build/bin/runpack_cli

mkdir -p "$out"
trap 'rm -rf "$out"' EXIT

# Prints "wall cpu" seconds of the command (cpu = user + system), output thrown away; the target
# is removed first. Both are kept: on a shared machine the wall time also holds waiting for a core.
time_one() {
  local target=$1; shift
  rm -f "$target"
  local TIMEFORMAT='%3R %3U %3S'
  { time "$@" >/dev/null; } 2>"$out/time"
  awk '{ printf "%s %.3f\n", $1, $2 + $3 }' "$out/time"
}

# Median of one column of "wall cpu" lines.
median() { awk -v c="$1" '{ print $c }' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-7s %-7s %-5s %8s %8s %8s %8s %8s %12s\n' kind step time runpack cp lz4 'x cp' 'x lz4' packed/plain
for kind in random same bitmap text; do
  plain=$out/$kind.plain
  "$build"/bin/make_bench_data "$kind" "$size_mib" "$plain"
  "$cli" pack "$plain" "$out/$kind.rp" >/dev/null
  lz4 -1 -f -q "$plain" "$out/$kind.lz4"
  cat "$plain" "$out/$kind.rp" "$out/$kind.lz4" >/dev/null  # into the page cache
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
    for column in 1 2; do
      rp=$(median $column <"$out/$step.rp"); cp=$(median $column <"$out/$step.cp"); lz=$(median $column <"$out/$step.lz4")
      awk -v k="$kind" -v s="$step" -v t="$([ $column = 1 ] && echo wall || echo cpu)" \
          -v r="$rp" -v c="$cp" -v l="$lz" -v q="$ratio" 'BEGIN {
        printf "%-7s %-7s %-5s %8.3f %8.3f %8.3f %8.2f %8.2f %12s\n", k, s, t, r, c, l, r / c, r / l, q }'
    done
  done
  rm -f "$plain" "$out/$kind.rp" "$out/$kind.lz4"
done
echo "medians in seconds over $runs rounds of ${size_mib} MiB files; cpu = user + system time"
