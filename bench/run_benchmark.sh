#!/usr/bin/env bash
# Run:  bench/run_benchmark.sh [SIZE_MIB=256] [RUNS=9] [KINDS="random same bitmap text"] [LEVELS=all here]
#
# Times the codec on four kinds of page-cached file (random bytes, one byte repeated, bitmap-like
# runs of about 8 bytes, plain text), at every level of inner loops this processor runs (each one
# forced with runpack-cli's benchmark flag --loops), against plain tools doing the same amount of work:
#   null   the codec's own work, output to /dev/null, against `cat PLAIN >/dev/null`
#   floor  a whole operation into a fresh file, against reading its input and writing its output's
#          size into a fresh file in one process (bench/io_floor.cpp)
#   cp     the whole operation against `cp PLAIN`
#   lz4    the whole operation against `lz4 -1` (pack) and `lz4 -d` (unpack)
# Each round times every command once, in turn, so that all of them see the same machine load;
# a ratio is the median over the rounds of the ratio within each round, a time the median.
# Every timed command that writes a file is readied untimed by bench_common.sh's settle: its
# target removed, so each tool writes a fresh one, and the memory it will write into at hand.
# With $BENCH_BIN_B set to the folder of another build's tools (an older commit, a change being
# tried), its runpack-cli runs beside this one in every round, the two in an order alternating by
# round: below each level's row a row "b" with its times and the ratio of each to this build's
# ("x a", in the columns of "x cat" and "x floor").
# Files go to $BENCH_DIR, by default /dev/shm/runpack-bench when that memory file system has room
# for them, else bench/out/ (git-ignored); they are deleted at the end. A memory file system keeps
# disk write-back, which comes and goes with other users of the disk, out of the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/bench_common.sh

size_mib=${1:-256}
runs=${2:-9}
kinds=${3:-random same bitmap text}
levels=${4:-}
build=build-bench

# Room for one round: the plain file, its packed forms (up to twice as large) and a target.
needed_kib=$((size_mib * 1024 * 6))
if [[ -z ${BENCH_DIR:-} ]]; then
  BENCH_DIR=bench/out
  if [[ -d /dev/shm ]] && (($(df -Pk /dev/shm | awk 'NR == 2 { print $4 }') > needed_kib)); then
    BENCH_DIR=/dev/shm/runpack-bench
  fi
fi
out=$BENCH_DIR/run.$$

cmake -S . -B "$build" -DBUILD_GUI=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target runpack-cli make_bench_data io_floor >/dev/null
cli=$build/bin/runpack-cli
bench_tools=$build/bin
declare -A cli_of=([a]=$cli)
paths=a
if [[ -n ${BENCH_BIN_B:-} ]]; then
  cli_of[b]=$BENCH_BIN_B/runpack-cli
  paths="a b"
fi
if [[ -z $levels ]]; then
  levels=$("$cli" --help | sed -n 's/^ *levels here: *//p')
fi

mkdir -p "$out"
trap 'rm -rf "$out"' EXIT
printf 'x' >"$out/one"

# Prints the wall-clock seconds of the command, its output thrown away.
time_one() {
  local TIMEFORMAT='%3R'
  { time "$@" >/dev/null; } 2>&1
}

# The same for a command that writes BYTES into the target, readied first.
time_writing() {  # time_writing BYTES COMMAND...
  settle "$out/target" "$1"
  shift
  time_one "$@"
}

printf '%-7s %-7s %-12s %8s %8s %8s %8s %8s %8s\n' kind step level 'null s' 'x cat' 'file s' 'x floor' 'x cp' \
  'x lz4'
for kind in $kinds; do
  plain=$out/$kind.plain
  prepare_kind "$build"/bin/make_bench_data "$cli" "$kind" "$size_mib" "$out"

  rm -f "$out"/*.t
  for ((round = 0; round < runs; round++)); do
    time_one cat "$plain" >>"$out/cat.t"
    time_writing "$packed_bytes" floor "$plain" "$packed_bytes" "$out/target" >>"$out/floor.pack.t"
    time_writing "$plain_bytes" floor "$out/$kind.rp" "$plain_bytes" "$out/target" >>"$out/floor.unpack.t"
    time_writing "$plain_bytes" cp "$plain" "$out/target" >>"$out/cp.t"
    time_writing "$packed_bytes" lz4 -1 -f -q "$plain" "$out/target" >>"$out/lz4.pack.t"
    time_writing "$plain_bytes" lz4 -d -f -q "$out/$kind.lz4" "$out/target" >>"$out/lz4.unpack.t"
    order=$paths
    if ((round % 2)); then
      order=$(echo "$paths" | tr ' ' '\n' | tac | tr '\n' ' ')
    fi
    for level in $levels; do
      for path in $order; do
        # -q: with /dev/null both the target and standard output, the report would go to standard
        # error, among the times.
        run=("${cli_of[$path]}" -q --loops="$level")
        t=$level.$path.t
        time_one "${run[@]}" pack "$plain" /dev/null >>"$out/null.pack.$t"
        time_writing "$packed_bytes" "${run[@]}" pack "$plain" "$out/target" >>"$out/file.pack.$t"
        time_one "${run[@]}" unpack "$out/$kind.rp" /dev/null >>"$out/null.unpack.$t"
        time_writing "$plain_bytes" "${run[@]}" unpack "$out/$kind.rp" "$out/target" >>"$out/file.unpack.$t"
      done
    done
  done
  rm -f "$out/target"

  for step in pack unpack; do
    for level in $levels; do
      # The level named is the one that ran: the command-line packer tells it with -v.
      ran=$("$cli" -v --loops="$level" pack "$out/one" /dev/null 2>&1 >/dev/null | sed -n 's/.* with the \(.*\) loops$/\1/p')
      t=$step.$level.a.t
      printf '%-7s %-7s %-12s %8.3f %8.2f %8.3f %8.2f %8.2f %8.2f\n' "$kind" "$step" "$ran" \
        "$(median <"$out/null.$t")" "$(ratio "$out/null.$t" "$out/cat.t")" \
        "$(median <"$out/file.$t")" "$(ratio "$out/file.$t" "$out/floor.$step.t")" \
        "$(ratio "$out/file.$t" "$out/cp.t")" "$(ratio "$out/file.$t" "$out/lz4.$step.t")"
      if [[ $paths == "a b" ]]; then
        b=$step.$level.b.t
        printf '%-7s %-7s %-12s %8.3f %8.3f %8.3f %8.3f\n' "$kind" "$step" "b" \
          "$(median <"$out/null.$b")" "$(ratio "$out/null.$b" "$out/null.$t")" \
          "$(median <"$out/file.$b")" "$(ratio "$out/file.$b" "$out/file.$t")"
      fi
    done
  done
  printf '%-7s cat %.3f s, floor pack %.3f s, unpack %.3f s, cp %.3f s; packed/plain %.3f\n' "$kind" \
    "$(median <"$out/cat.t")" "$(median <"$out/floor.pack.t")" "$(median <"$out/floor.unpack.t")" \
    "$(median <"$out/cp.t")" "$(awk -v p="$packed_bytes" -v s="$plain_bytes" 'BEGIN { print p / s }')"
  rm -f "$plain" "$out/$kind.rp" "$out/$kind.lz4" "$out"/*.t
done
echo "medians over $runs rounds of ${size_mib} MiB files in $BENCH_DIR; ratios are medians of per-round ratios"
