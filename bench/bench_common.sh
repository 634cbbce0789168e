# Sourced by the benchmarks: the floor of an operation, the readying of a timed command, medians
# and ratios, and the files of one kind of data.

# The floor of an operation: io_floor (from the folder $bench_tools) reads the input and writes the
# output's size into a fresh file, in blocks of 1 MiB, as one process like the packer.
floor() {  # floor INPUT OUTPUT_BYTES TARGET
  "$bench_tools"/io_floor "$@"
}

# Readies the machine for the next timed command, untimed: removes its target, then writes and
# removes a file of the size it will write. On a virtual machine that gives the host back the
# memory its guest freed (free page reporting), whichever command first writes more than the one
# before it otherwise pays for the host's faults on every page, seen here as a floor 7 times as
# slow as the same command a moment later; after this every command finds the pages it needs.
settle() {  # settle TARGET BYTES
  rm -f "$1"
  dd if=/dev/zero of="$1.settle" bs=1M count=$((($2 >> 20) + 1)) status=none
  rm -f "$1.settle"
}

# Median of the column of numbers on standard input.
median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Median over the rounds of the ratio a/b within each round: two files of one time per line.
ratio() {
  paste "$1" "$2" | awk '{ print $1 / $2 }' | median
}

# Makes DIR/KIND.plain of SIZE_MIB, its packed form DIR/KIND.rp (by CLI) and DIR/KIND.lz4, on disk
# (when the folder is on one, so that no write-back of them runs during the rounds) and in the page
# cache; sets plain_bytes and packed_bytes.
prepare_kind() {  # prepare_kind MAKE_BENCH_DATA CLI KIND SIZE_MIB DIR
  local plain=$5/$3.plain
  "$1" "$3" "$4" "$plain"
  "$2" pack "$plain" "$5/$3.rp" >/dev/null
  lz4 -1 -f -q "$plain" "$5/$3.lz4"
  sync "$plain" "$5/$3.rp" "$5/$3.lz4"
  cat "$plain" "$5/$3.rp" "$5/$3.lz4" >/dev/null
  plain_bytes=$(stat -c %s "$plain")
  packed_bytes=$(stat -c %s "$5/$3.rp")
}
