# Sourced by the benchmarks: the floor of an operation, fresh targets, medians and ratios, and the
# files of one kind of data.

# The floor of an operation: read its input, write its output's size into a fresh file, in blocks
# of 1 MiB. dd reads through read(), which a preload library that slows a file sees (cat copies
# inside the kernel, which none sees).
floor() {  # floor INPUT OUTPUT_BYTES TARGET
  dd if="$1" of=/dev/null bs=1M status=none
  rm -f "$3"
  dd if=/dev/zero of="$3" bs=1M count=$(($2 >> 20)) status=none
  if (($2 & 0xFFFFF)); then
    dd if=/dev/zero of="$3" bs=$(($2 & 0xFFFFF)) count=1 oflag=append conv=notrunc status=none
  fi
}

fresh() {  # fresh TARGET COMMAND...: the command with its target removed first
  rm -f "$1"
  shift
  "$@"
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
