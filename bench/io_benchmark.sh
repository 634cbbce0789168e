#!/usr/bin/env bash
# Run:  bench/io_benchmark.sh SETTING [SIZES_MIB="64 256"] [RUNS=5] [KINDS="random same bitmap text"]
#                             [PATHS="single overlap"]
#
# Times whole file operations of the codec (pack and unpack, inner loops forced to avx2 so that
# every machine of this kind runs the same ones) on the paths of its file layer that PATHS names
# (single: --single-thread; overlap: --overlap; default: no flag) against the floor of the same
# reads and writes (dd reading the input, dd writing the output's size into a fresh file) and
# against `lz4 -1` / `lz4 -d`, in one of these settings:
#   cached   files on the root file system, in the page cache
#   shm      files in /dev/shm
#   cold     files on the root file system, every cache dropped before each command (needs root)
#   busy     as cached, with one core kept busy by a shell loop for the whole run
#   slow150  as cached, the input read as from a 150 MB/s disk (the slowio preload library)
#   slow40   the same at 40 MB/s, as from a USB stick
# Each round runs every command once, the paths in turn order alternating from round to round, so
# that all see the same machine load; a time is the median over the rounds, a ratio the median of
# the ratios within each round. The load average is printed with the table: other work on the
# machine shows in the times more than in the ratios.
# The tools: runpack_cli and make_bench_data from $BENCH_BIN (by default build-bench/bin, built
# here when missing), the preload library from $SLOWIO (by default build-bench's).
set -euo pipefail
cd "$(dirname "$0")/.."

setting=${1:?setting: cached shm cold busy slow150 slow40}
sizes=${2:-64 256}
runs=${3:-5}
kinds=${4:-random same bitmap text}
paths=${5:-single overlap}
declare -A path_flag=([single]=--single-thread [overlap]=--overlap [default]=)

bin=${BENCH_BIN:-build-bench/bin}
slowio=${SLOWIO:-build-bench/tests/support/slowio.so}
if [[ ! -x $bin/runpack_cli || ! -x $bin/make_bench_data || ! -f $slowio ]]; then
  cmake -S . -B build-bench -DBUILD_GUI=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-bench -j2 --target runpack_cli make_bench_data slowio >/dev/null
fi
cli=$(realpath "$bin/runpack_cli")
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

# Runs a command as the setting wants it: after dropping the caches, or with its input slowed.
# Prints its wall-clock seconds; its output is thrown away.
input=
time_one() {
  local TIMEFORMAT='%3R' bps=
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

# The floor: read the input, write the output's size into a fresh file, in blocks of 1 MiB.
floor() {  # floor INPUT OUTPUT_BYTES TARGET
  dd if="$1" of=/dev/null bs=1M status=none
  rm -f "$3"
  dd if=/dev/zero of="$3" bs=1M count=$(($2 >> 20)) status=none
  if (($2 & 0xFFFFF)); then
    dd if=/dev/zero of="$3" bs=$(($2 & 0xFFFFF)) count=1 oflag=append conv=notrunc status=none
  fi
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
fresh() {  # fresh TARGET COMMAND...: the command with its target removed first
  rm -f "$1"
  shift
  "$@"
}
median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() {  # ratio A B: median over the rounds of a/b
  paste "$1" "$2" | awk '{ print $1 / $2 }' | median
}

echo "setting $setting, $runs rounds, loadavg at start: $(cut -d' ' -f1-3 /proc/loadavg)"
header=$(printf '%-7s %5s %-7s %-8s %8s %8s %8s' kind MiB step path 's' 'x floor' 'x lz4')
for path in $paths; do
  [[ $path == single ]] || header+=$(printf ' %9s' "x single")
done
echo "$header"
for size in $sizes; do
  for kind in $kinds; do
    plain=$dir/$kind.plain
    "$bin"/make_bench_data "$kind" "$size" "$plain"
    "$cli" pack "$plain" "$dir/$kind.rp" >/dev/null
    lz4 -1 -f -q "$plain" "$dir/$kind.lz4"
    sync "$plain" "$dir/$kind.rp" "$dir/$kind.lz4"
    cat "$plain" "$dir/$kind.rp" "$dir/$kind.lz4" >/dev/null
    plain_bytes=$(stat -c %s "$plain")
    packed_bytes=$(stat -c %s "$dir/$kind.rp")
    rm -f "$dir"/*.t
    for ((round = 0; round < runs; round++)); do
      order=$paths
      if ((round % 2)); then
        order=$(echo "$paths" | tr ' ' '\n' | tac | tr '\n' ' ')
      fi
      target=$dir/target
      input=$plain
      time_one floor "$plain" "$packed_bytes" "$target" >>"$dir/floor.pack.t"
      for path in $order; do
        time_one fresh "$target" "$cli" --loops=avx2 ${path_flag[$path]} pack "$plain" "$target" \
          >>"$dir/pack.$path.t"
      done
      time_one fresh "$target" lz4_from "$plain" "$target" -1 >>"$dir/lz4.pack.t"
      input=$dir/$kind.rp
      time_one floor "$dir/$kind.rp" "$plain_bytes" "$target" >>"$dir/floor.unpack.t"
      for path in $order; do
        time_one fresh "$target" "$cli" --loops=avx2 ${path_flag[$path]} unpack "$dir/$kind.rp" "$target" \
          >>"$dir/unpack.$path.t"
      done
      input=$dir/$kind.lz4
      time_one fresh "$target" lz4_from "$dir/$kind.lz4" "$target" -d >>"$dir/lz4.unpack.t"
    done
    for step in pack unpack; do
      for path in $paths; do
        t=$dir/$step.$path.t
        line=$(printf '%-7s %5s %-7s %-8s %8.3f %8.2f %8.2f' "$kind" "$size" "$step" "$path" "$(median <"$t")" \
          "$(ratio "$t" "$dir/floor.$step.t")" "$(ratio "$t" "$dir/lz4.$step.t")")
        if [[ $path != single ]]; then
          line+=$(printf ' %9.3f' "$(ratio "$t" "$dir/$step.single.t")")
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
