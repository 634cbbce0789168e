#!/usr/bin/env bash
# Run:  bench/io_benchmark.sh SETTING [SIZES_MIB="64 256"] [RUNS=5] [KINDS="random same bitmap text"]
#
# Times whole file operations of the codec (pack and unpack, inner loops forced to avx2 so that
# every machine of this kind runs the same ones) against the floor of the same reads and writes
# (bench/io_floor.cpp: the input read, the output's size written into a fresh file, in one process)
# and against `lz4 -1` / `lz4 -d`, in one of these settings:
#   cached   files on the root file system, in the page cache
#   shm      files in /dev/shm
#   cold     files on the root file system, every cache dropped before each command (needs root)
#   busy     as cached, with one core kept busy by a shell loop for the whole run
#   slow150  as cached, the input read as from a 150 MB/s disk (the slowio preload library)
#   slow40   the same at 40 MB/s, as from a USB stick
# Each round runs every command once, the two builds (when two) in an order alternating by round, so
# that all see the same machine load; a time is the median over the rounds, a ratio the median of
# the ratios within each round. Before each command, untimed, its target is removed and the memory
# it will write into readied (bench_common.sh's settle). The load average is printed with the
# table: other work on the machine shows in the times more than in the ratios.
# The tools: the command-line front, make_bench_data and io_floor from $BENCH_BIN (by default
# build-bench/bin, built here when missing), the preload library from $SLOWIO (by default
# build-bench's). With $BENCH_BIN_B set to the folder of another build's tools (an older commit,
# a change being tried), its front runs beside the first in every round: rows "b", with the ratio
# of its time to the first one's ("x a").
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/bench_common.sh

setting=${1:?setting: cached shm cold busy slow150 slow40}
sizes=${2:-64 256}
runs=${3:-5}
kinds=${4:-random same bitmap text}

bin=${BENCH_BIN:-build-bench/bin}
slowio=${SLOWIO:-build-bench/tests/support/slowio.so}
# The front's name as it is built, whichever it is.
front() {  # front BIN_FOLDER
  local name
  for name in runpack-cli runpack_cli; do
    if [[ -x $1/$name ]]; then
      realpath "$1/$name"
      return
    fi
  done
}
if [[ -z $(front "$bin") || ! -x $bin/make_bench_data || ! -x $bin/io_floor || ! -f $slowio ]]; then
  cmake -S . -B build-bench -DBUILD_GUI=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-bench -j2 >/dev/null
fi
bench_tools=$bin
declare -A cli=([a]=$(front "$bin"))
paths=a
if [[ -n ${BENCH_BIN_B:-} ]]; then
  cli[b]=$(front "$BENCH_BIN_B")
  paths="a b"
fi
slowio=$(realpath "$slowio")

case $setting in
  shm) dir=/dev/shm/runpack-io.$$ ;;
  cached | cold | busy | slow150 | slow40) dir=$PWD/bench/out/io.$$ ;;
  *) echo "unknown setting $setting" >&2; exit 2 ;;
esac
mkdir -p "$dir"
busy_pid=
cleanup() {
  if [[ -n $busy_pid ]]; then
    kill "$busy_pid"
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
if [[ $setting == busy ]]; then
  sh -c 'while :; do :; done' &
  busy_pid=$!
fi

# Runs a command that writes BYTES into $target as the setting wants it: readied (settle), after
# dropping the caches, or with its input slowed. Prints its wall-clock seconds; its output is
# thrown away.
input=
time_one() {  # time_one BYTES COMMAND...
  local TIMEFORMAT='%3R' bps=
  settle "$target" "$1"
  shift
  case $setting in
    cold) sync; echo 3 >/proc/sys/vm/drop_caches ;;
    slow150) bps=150000000 ;;
    slow40) bps=40000000 ;;
  esac
  (
    if [[ -n $bps ]]; then
      export LD_PRELOAD=$slowio SLOWIO_FILE=$input SLOWIO_BPS=$bps
    fi
    { time "$@" >/dev/null; } 2>&1
  )
}

# lz4 reads through the C library's own calls, which no preload library sees, so on a slow device
# it is given its input through a pipe from dd, whose reads are slowed.
lz4_from() {  # lz4_from INPUT TARGET LZ4_OPTION
  if [[ $setting == slow* ]]; then
    dd if="$1" bs=1M status=none | lz4 "$3" -q -c >"$2"
  else
    lz4 "$3" -f -q "$1" "$2"
  fi
}

echo "setting $setting, $runs rounds, loadavg at start: $(cut -d' ' -f1-3 /proc/loadavg)"
header=$(printf '%-7s %5s %-7s %-8s %8s %8s %8s' kind MiB step run 's' 'x floor' 'x lz4')
if [[ $paths == "a b" ]]; then
  header+=$(printf ' %9s' "x a")
fi
echo "$header"
for size in $sizes; do
  for kind in $kinds; do
    plain=$dir/$kind.plain
    prepare_kind "$bin"/make_bench_data "${cli[a]}" "$kind" "$size" "$dir"
    rm -f "$dir"/*.t
    for ((round = 0; round < runs; round++)); do
      order=$paths
      if ((round % 2)); then
        order=$(echo "$paths" | tr ' ' '\n' | tac | tr '\n' ' ')
      fi
      target=$dir/target
      input=$plain
      time_one "$packed_bytes" floor "$plain" "$packed_bytes" "$target" >>"$dir/floor.pack.t"
      for path in $order; do
        time_one "$packed_bytes" "${cli[$path]}" --loops=avx2 pack "$plain" "$target" >>"$dir/pack.$path.t"
      done
      time_one "$packed_bytes" lz4_from "$plain" "$target" -1 >>"$dir/lz4.pack.t"
      input=$dir/$kind.rp
      time_one "$plain_bytes" floor "$dir/$kind.rp" "$plain_bytes" "$target" >>"$dir/floor.unpack.t"
      for path in $order; do
        time_one "$plain_bytes" "${cli[$path]}" --loops=avx2 unpack "$dir/$kind.rp" "$target" \
          >>"$dir/unpack.$path.t"
      done
      input=$dir/$kind.lz4
      time_one "$plain_bytes" lz4_from "$dir/$kind.lz4" "$target" -d >>"$dir/lz4.unpack.t"
    done
    for step in pack unpack; do
      for path in $paths; do
        t=$dir/$step.$path.t
        line=$(printf '%-7s %5s %-7s %-8s %8.3f %8.2f %8.2f' "$kind" "$size" "$step" "$path" "$(median <"$t")" \
          "$(ratio "$t" "$dir/floor.$step.t")" "$(ratio "$t" "$dir/lz4.$step.t")")
        if [[ $path != a ]]; then
          line+=$(printf ' %9.3f' "$(ratio "$t" "$dir/$step.a.t")")
        fi
        echo "$line"
      done
      printf '%-7s %5s %-7s %-8s %8.3f\n' "$kind" "$size" "$step" floor "$(median <"$dir/floor.$step.t")"
      printf '%-7s %5s %-7s %-8s %8.3f\n' "$kind" "$size" "$step" lz4 "$(median <"$dir/lz4.$step.t")"
    done
    rm -f "$plain" "$dir/$kind.rp" "$dir/$kind.lz4" "$dir"/*.t "$dir/target"
  done
done
echo "loadavg at end: $(cut -d' ' -f1-3 /proc/loadavg)"
