#!/usr/bin/env bash
# runpack-cli as a user's shell runs it: packing and unpacking at every level of inner loops, the
# usual packers' conventions (usage, existing targets, - and -c, terminals, -q and -v, --), where
# the report goes, the refusals whatever the ends and the file each message names, a target made
# while the work runs, two writers of one name, SIGKILL, a closed standard output, stop signals
# (and ignored ones), and with the I/O shim (an LD_PRELOAD library that makes one file's reads or
# writes slow, or fail after a delay) a stop that meets a failure, a stopped hard-linked target and
# a source that grows while it is read.
#   cli_test.sh RUNPACK_CLI [SLOWIO_LIBRARY]
set -euo pipefail
cli=$(realpath "${1:?usage: cli_test.sh RUNPACK_CLI [SLOWIO_LIBRARY]}")
slowio=${2:+$(realpath "$2")}
# A sanitized build wants its runtime first among the libraries; the shim comes before it.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
work=$(mktemp -d)
# A run left behind by a failing row is ended with the script.
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
fail() {
  echo "cli_test: FAIL: $*" >&2
  exit 1
}
# run ARGS...: the packer with standard output in out and standard error in err; sets status.
run() {
  status=0
  "$cli" "$@" >out 2>err || status=$?
}
pairs() { od -An -v -tx1 "$1" | tr -d ' \n'; }
# signal_and_wait SIGNAL PID: sends the signal to a run in the background and waits for its end;
# sets status.
signal_and_wait() {
  kill -s "$1" "$2"
  status=0
  wait "$2" || status=$?
}
# wait_for COMMAND...: until the condition holds, 10 s at most.
wait_for() {
  local _
  for _ in $(seq 200); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# 300 x 'a' then 'b': pairs (255,a)(45,a)(1,b), 6 bytes of 301.
{ head -c 300 /dev/zero | tr '\0' 'a'; printf 'b'; } >plain
expected_pairs=ff612d610162

# Every level this processor runs packs to the expected pairs and unpacks to the plain file; the
# report, which scripts read in exactly this form, leaves the level to -v (the benchmark reads it).
levels=$("$cli" --help | sed -n "s/^ *levels here: *//p")
[ -n "$levels" ] || fail "no levels listed"
for level in $levels; do
  rm -f packed again
  run -v --loops="$level" pack plain packed
  [ "$status.$(cat out)" = "0.6 301  1.99 %" ] || fail "pack at $level: $status, '$(cat out)'"
  grep -q " with the $level loops$" err || fail "pack at $level: -v said '$(cat err)'"
  [ "$(pairs packed)" = $expected_pairs ] || fail "pairs at $level"
  run -v --loops="$level" unpack packed again
  [ "$status.$(cat out)" = "0." ] || fail "unpack at $level: $status, '$(cat out)'"
  grep -q " with the $level loops$" err || fail "unpack at $level: -v said '$(cat err)'"
  cmp -s plain again || fail "round trip at $level"
done
best=${levels##* }

# The command line itself. Each row: status | where the text is (out or err) | the text (grep -E) |
# the arguments. Nothing is written where a run ends with status 2; help and version leave
# standard error empty.
printf 'x' >-v
command_line_rows() {
while IFS='|' read -r want where text args; do
  rm -f x v.p
  read -ra argv <<<"$args"
  run "${argv[@]}"
  [ "$status" -eq "$want" ] || fail "'$args' gave status $status, not $want"
  grep -Eq -- "$text" "$where" || fail "'$args' did not put '$text' on std$where: '$(cat out err)'"
  if [ "$want" -eq 2 ]; then
    [ ! -e x ] && [ ! -e v.p ] || fail "'$args' wrote a file"
    grep -q "^runpack-cli: " err || fail "'$args': the message does not name the program"
  fi
  if [ "$want" -eq 0 ] && [ "$where" = out ]; then
    [ ! -s err ] || fail "'$args' said on standard error: $(cat err)"
  fi
done
}
command_line_rows <<'ROWS'
0|out|^Usage: runpack-cli |--help
0|out|^Usage: runpack-cli |-h
0|out|^runpack-cli [0-9]+\.[0-9]+\.[0-9]+$|--version
0|out|^runpack-cli [0-9]+\.[0-9]+\.[0-9]+$|-V
2|err|unknown option '--bogus'|--bogus pack plain x
2|err|unknown option '-x'|-x pack plain x
2|err|no inner loops called 'fastest'|--loops=fastest pack plain x
2|err|neither pack nor unpack|squash plain x
2|err|a SOURCE and a TARGET|pack plain
2|err|a SOURCE and no TARGET|-c pack plain x
2|err|a SOURCE and a TARGET|pack -v v.p
0|out|^2 1 |pack -- -v v.p
0|out|^2 1 |-- pack -v v.p
ROWS

# An existing regular file is kept unless -f or --force; devices and pipes are written as before.
printf 'precious' >kept
run pack plain kept
[ "$status" -eq 1 ] || fail "an existing target gave status $status, not 1"
grep -q "^runpack-cli: kept: already exists" err || fail "no message for an existing target: $(cat err)"
[ "$(cat kept)" = precious ] || fail "an existing target was touched"
for force in -f --force; do
  printf 'precious' >kept
  run "$force" pack plain kept
  [ "$status" -eq 0 ] && [ "$(pairs kept)" = $expected_pairs ] || fail "$force did not overwrite: $status"
done
run pack plain /dev/null
[ "$status" -eq 0 ] || fail "/dev/null as target gave status $status"
mkfifo fifo
cat fifo >from-fifo &
reader=$!
run pack plain fifo
wait "$reader"
[ "$status" -eq 0 ] && [ "$(pairs from-fifo)" = $expected_pairs ] || fail "a pipe as target: $status"

# -q drops the report, -v adds a line on standard error, and without a terminal there is no
# progress line unless asked for.
# Each row: arguments | standard output | a text on standard error (empty: nothing said there).
while IFS='|' read -r args want said; do
  rm -f t
  read -ra argv <<<"$args"
  run "${argv[@]}" pack plain t
  [ "$status" -eq 0 ] && [ "$(pairs t)" = $expected_pairs ] || fail "'$args': $status"
  [ "$(cat out)" = "$want" ] || fail "'$args' printed '$(cat out)'"
  if [ -z "$said" ]; then
    [ ! -s err ] || fail "'$args' said on standard error: $(cat err)"
  else
    grep -Fq -- "$said" err || fail "'$args' did not say '$said': $(cat err)"
  fi
done <<ROWS
|6 301  1.99 %|
-q||
-v|6 301  1.99 %|runpack-cli: packed plain (301 bytes read) into t with the $best loops
--progress|6 301  1.99 %|0.0 of 0.0 MiB (100 %)
-q --progress||
ROWS

# Standard input and output. Where the data goes to standard output (-, -c or /dev/stdout), it
# alone goes there and the report goes to standard error; a file opened
# for appending is appended to. Each row: arguments (PACKED: the packed file) | what is
# expected in the file that standard output is | the report on standard error.
printf '%b' '\xff\x61\x2d\x61\x01\x62' >packed
head -c 1048576 /dev/urandom >random # packs to about twice its size: several writes, more than a pipe holds
while IFS='|' read -r args want report; do
  read -ra argv <<<"${args//PACKED/packed}"
  printf 'head' >target
  status=0
  "$cli" "${argv[@]}" <plain >>target 2>err || status=$?
  [ "$status" -eq 0 ] || fail "'$args' gave status $status: $(cat err)"
  [ "$(cat err)" = "$report" ] || fail "'$args' reported '$(cat err)'"
  [ "$(pairs target)" = "$(printf 'head' | od -An -v -tx1 | tr -d ' \n')$want" ] || fail "'$args' wrote $(pairs target)"
done <<ROWS
-c pack plain|$expected_pairs|6 301  1.99 %
--stdout pack plain|$expected_pairs|6 301  1.99 %
pack - -|$expected_pairs|6 301  1.99 %
pack plain /dev/stdout|$expected_pairs|6 301  1.99 %
-c unpack PACKED|$(pairs plain)|
unpack PACKED /dev/stdout|$(pairs plain)|
ROWS
rm -f t
run pack - t <plain
[ "$status" -eq 0 ] && [ "$(pairs t)" = $expected_pairs ] || fail "standard input as source: $status"
[ "$(cat out)" = "6 301  1.99 %" ] || fail "standard input as source printed '$(cat out)'"
rm -f t
# shellcheck disable=SC2002 # a pipe, not a file, on standard input
cat packed | "$cli" unpack - t 2>err | cat >out || fail "a pipe on standard input: $(cat err)"
cmp -s plain t || fail "unpacking from a pipe on standard input"

# Refusals, whatever the ends: one file at both (by name, standard input or output), an existing
# file reached through standard output or a symbolic link without -f, a closed standard output
# named. Each row: the command line (CLI: the packer) | the message (grep -E) | the file that must
# be left as it was. Each message names the file it concerns; nothing is made in the folder.
printf 'precious' >precious
while IFS='|' read -r line text kept; do
  cp plain big
  cp precious out.rp
  ln -sfn nowhere dang
  cp "$kept" before
  entries=$(ls -A)
  status=0
  bash -c "${line//CLI/\"$cli\"}" 2>err || status=$?
  [ "$status" -eq 1 ] || fail "'$line' gave status $status, not 1: $(cat err)"
  grep -Eq -- "$text" err || fail "'$line' did not say '$text': $(cat err)"
  cmp -s before "$kept" || fail "'$line' changed $kept"
  [ "$(ls -A)" = "$entries" ] || fail "'$line' left $(ls -A) in the folder"
done <<'ROWS'
CLI -c pack big >>big|^runpack-cli: standard output: Source and target are the same file|big
CLI -c pack big 1<>big|^runpack-cli: standard output: Source and target are the same file|big
CLI pack - - <big >>big|^runpack-cli: standard output: Source and target are the same file|big
CLI pack big /dev/stdout >>big|^runpack-cli: standard output: Source and target are the same file|big
CLI pack plain out.rp 1<>out.rp|^runpack-cli: out.rp: already exists \(-f overwrites it\)$|out.rp
CLI pack plain out.rp >>out.rp|^runpack-cli: out.rp: already exists|out.rp
CLI pack plain dang|^runpack-cli: dang: already exists|plain
CLI pack missing out.rp|^runpack-cli: missing: File not found \(code 2\)$|out.rp
CLI -c pack . >/dev/null|^runpack-cli: \.: File access denied|plain
CLI -q pack plain /dev/stdout >&-|^runpack-cli: standard output is closed|plain
ROWS
[ ! -e nowhere ] || fail "a symbolic link to nowhere made the file it names"

# Standard input is read from where it stands, also into a named target.
printf 'first\nsecond\n' >lines
rm -f rest rest.plain
(
  read -r _
  "$cli" -q pack - rest
) <lines || fail "packing the rest of standard input"
"$cli" -q unpack rest rest.plain || fail "unpacking the rest of standard input"
[ "$(cat rest.plain)" = second ] || fail "standard input was read from its start: $(cat rest.plain)"

# A socket on standard input is read where it stands, as a pipe is.
rm -f from-socket
python3 - "$cli" <<'PY' || fail "a socket on standard input"
import socket, subprocess, sys
ours, theirs = socket.socketpair()
ours.sendall(b"aaab")
ours.shutdown(socket.SHUT_WR)
sys.exit(subprocess.run([sys.argv[1], "-q", "pack", "-", "from-socket"], stdin=theirs).returncode)
PY
[ "$(pairs from-socket)" = 03610162 ] || fail "a socket on standard input packed to $(pairs from-socket)"

# A target that appears while the work runs is kept all the same, and of two runs that write one
# new name, the first to finish wins and the other is refused: the name unpacks to its input.
# Each run reads a pipe held open here; its first progress line says that it is under way.
mkfifo late-in first-in second-in
exec 6<>late-in 7<>first-in 8<>second-in
rm -f late.rp both.rp
printf 'aaaa' >&6
"$cli" --progress pack - late.rp <late-in >/dev/null 2>late.err 6>&- 7>&- 8>&- &
late=$!
printf 'bbbb' >&7
"$cli" --progress pack - both.rp <first-in >/dev/null 2>first.err 6>&- 7>&- 8>&- &
first=$!
printf 'cccc' >&8
"$cli" --progress pack - both.rp <second-in >/dev/null 2>second.err 6>&- 7>&- 8>&- &
second=$!
for started in late.err first.err second.err; do
  wait_for grep -q MiB "$started" || fail "$started: the work never started"
done
echo PRECIOUS >late.rp
exec 6>&- 7>&-
status=0
wait "$late" || status=$?
# The progress line is erased with carriage returns before the message: each piece on a line.
[ "$status" -eq 1 ] && tr '\r' '\n' <late.err | grep -q "^runpack-cli: late.rp: already exists" || fail "a late target: status $status, $(cat late.err)"
[ "$(cat late.rp)" = PRECIOUS ] || fail "a target made while the work ran was overwritten"
status=0
wait "$first" || status=$?
[ "$status" -eq 0 ] || fail "the first of two writers: status $status, $(cat first.err)"
exec 8>&-
status=0
wait "$second" || status=$?
[ "$status" -eq 1 ] && tr '\r' '\n' <second.err | grep -q "^runpack-cli: both.rp: already exists" || fail "the second of two writers: status $status, $(cat second.err)"
[ "$("$cli" -c unpack both.rp 2>/dev/null)" = bbbb ] || fail "two writers left $(pairs both.rp)"

# Killed outright (SIGKILL, as a crash or the out-of-memory killer ends it) during the work: no
# target and nothing else is left in the folder.
mkfifo killed-in
exec 6<>killed-in
printf 'aaaa' >&6
rm -f killed.rp
: >killed.err
entries=$(ls -A)
"$cli" --progress pack killed-in killed.rp >/dev/null 2>killed.err 6>&- &
pid=$!
wait_for grep -q MiB killed.err || fail "SIGKILL: the work never started"
kill -s KILL "$pid"
{ wait "$pid"; } 2>/dev/null || true
exec 6>&-
[ ! -e killed.rp ] || fail "SIGKILL left the target"
[ "$(ls -A)" = "$entries" ] || fail "SIGKILL left a file in the folder"

# A closed standard output is said to be one, and nothing is done; with -q it is not needed.
# A report lost to a full device is a failure too.
for args in "pack plain t" "-c pack plain"; do
  rm -f t
  status=0
  read -ra argv <<<"$args"
  "$cli" "${argv[@]}" >&- 2>err || status=$?
  [ "$status" -eq 1 ] || fail "'$args' to a closed standard output gave status $status"
  grep -q "^runpack-cli: standard output is closed" err || fail "'$args': $(cat err)"
  [ ! -e t ] || fail "'$args' to a closed standard output still packed"
done
status=0
"$cli" -q pack plain t >&- || status=$?
[ "$status" -eq 0 ] && [ "$(pairs t)" = $expected_pairs ] || fail "-q with a closed standard output: $status"
status=0
"$cli" pack plain full >/dev/full 2>err || status=$?
[ "$status" -eq 1 ] || fail "a report to /dev/full gave status $status, not 1"
grep -q "could not be written" err || fail "no message for a report to /dev/full"

# A terminal gets no packed data unless forced, and shows the progress line by default (unless
# -q). script(1) gives the run a terminal; its exit status is the run's.
if script -qec true /dev/null >/dev/null 2>&1; then
  # Each row: arguments | status | a text on the terminal (grep -E) | one that must not be there
  # (either may be empty).
  while IFS='|' read -r args want text absent; do
    rm -f t
    status=0
    script -qec "'$cli' ${args//PLAIN/plain}" /dev/null >terminal 2>&1 </dev/null || status=$?
    [ "$status" -eq "$want" ] || fail "'$args' on a terminal gave status $status: $(cat terminal)"
    if [ -n "$text" ]; then
      grep -Eq -- "$text" terminal || fail "'$args' on a terminal: no '$text' in $(cat -v terminal)"
    fi
    if [ -n "$absent" ]; then
      ! grep -Eq -- "$absent" terminal || fail "'$args' on a terminal showed '$absent'"
    fi
  done <<'ROWS'
-c pack PLAIN|1|runpack-cli: standard output: packed data is not written to a terminal|
-c pack - <PLAIN|1|runpack-cli: standard output: packed data is not written to a terminal|
pack PLAIN /dev/tty|1|runpack-cli: /dev/tty: packed data is not written to a terminal|
-f -c pack PLAIN|0|6 301  1\.99 %|
-c unpack packed|0|a{300}b|
pack PLAIN t|0|\(100 %\)|
-q pack PLAIN t|0||MiB
--no-progress pack PLAIN t|0|6 301|MiB
ROWS
else
  echo "cli_test: SKIP terminal rows: script(1) can give no terminal here"
fi

# Without a controlling terminal /dev/tty cannot be opened, and waiting changes nothing: the open
# fails at once, unlike that of a pipe that waits for its reader.
status=0
setsid timeout 60 "$cli" -f pack plain /dev/tty </dev/null >/dev/null 2>err || status=$?
[ "$status" -eq 1 ] && grep -q "^runpack-cli: /dev/tty: " err || fail "/dev/tty without a terminal: status $status, $(cat err)"

# Stop signals while the source (a pipe that a writer holds open) delivers nothing: the work stops
# with 128 + the signal's number, says so, and the unfinished target is gone. Background jobs
# get job control, so that SIGINT is not ignored for them as it is in a script.
mkfifo pipe
exec 3<>pipe
printf 'aaaa' >&3
set -m
for signal in TERM INT HUP; do
  rm -f stopped
  entries=$(ls -A)
  "$cli" --progress pack pipe stopped >/dev/null 2>err &
  pid=$!
  wait_for grep -q MiB err || fail "SIG$signal: the work never started"
  signal_and_wait "$signal" "$pid"
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" -eq "$expected" ] || fail "SIG$signal gave status $status, not $expected"
  [ ! -e stopped ] || fail "SIG$signal left the target"
  [ "$(ls -A)" = "$entries" ] || fail "SIG$signal left a file in the folder"
  tr '\r' '\n' <err | grep -q "^runpack-cli: Stopped$" || fail "SIG$signal: nothing said on standard error"
  printf 'a' >&3 # the next run has data to start on
done

# The same while standard input delivers nothing, or standard output (a pipe whose reader reads
# nothing) takes no more. The first progress line, after the first read, says that the handlers
# are in place.
mkfifo stall-in stall-out
exec 4<>stall-in 5<>stall-out
for end in input output; do
  : >err
  if [ $end = input ]; then
    printf 'aaaa' >&4 # a first block, then nothing
    "$cli" --progress -c pack - <stall-in >/dev/null 2>err &
  else
    "$cli" --progress -c pack random >stall-out 2>err &
  fi
  pid=$!
  wait_for grep -q MiB err || fail "stalled standard $end: the work never started"
  signal_and_wait TERM "$pid"
  [ "$status" -eq 143 ] && grep -q "Stopped" err || fail "stalled standard $end: status $status, $(cat err)"
done
exec 4>&- 5>&-

# A signal ignored when the program started (nohup, a shell's background job) stays ignored: the
# run goes on to the end of its source. The signal is pending before the source ends, so a
# handler would run before the end is read.
for signal in INT HUP; do
  rm -f kept-on
  (
    trap '' "$signal"
    exec "$cli" --progress pack pipe kept-on >/dev/null 2>err 3>&-
  ) &
  pid=$!
  wait_for grep -q MiB err || fail "ignored SIG$signal: the work never started"
  kill -s "$signal" "$pid"
  exec 3>&- # the source ends
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "an ignored SIG$signal gave status $status: $(cat err)"
  [ -s kept-on ] || fail "an ignored SIG$signal: no target"
  exec 3<>pipe
  printf 'a' >&3
done
exec 3>&-
set +m

# A value given to an option that takes none is refused, naming the option as typed.
command_line_rows <<'ROWS'
2|err|^runpack-cli: option '--progress' doesn't allow an argument$|--progress=1 pack plain x
2|err|^runpack-cli: option '--quiet' doesn't allow an argument$|--quiet=1 pack plain x
2|err|^runpack-cli: option '--verb' doesn't allow an argument$|--verb=yes pack plain x
ROWS

# An endless source streams, and the reader's exit ends the work quietly, as with the usual
# packers: status 141 (SIGPIPE) or 1, nothing said. Each row: the arguments | a file whose first
# 100 bytes the reader gets.
printf '\xff\x00%.0s' $(seq 50) >zero-pairs
"$cli" -q pack random random.rp
while IFS='|' read -r args first; do
  read -ra argv <<<"$args"
  rm -f status
  { timeout 60 "$cli" "${argv[@]}" 2>err || echo "$?" >status; } | head -c 100 >got
  status=$(cat status 2>/dev/null || echo 0)
  [ "$status" -eq 141 ] || [ "$status" -eq 1 ] || fail "'$args' into a reader that leaves gave status $status"
  [ ! -s err ] || fail "'$args' into a reader that leaves said: $(cat err)"
  cmp -s got <(head -c 100 "$first") || fail "'$args' gave the reader $(pairs got)"
done <<'ROWS'
-c pack /dev/zero|zero-pairs
-c pack random|random.rp
-c unpack random.rp|random
ROWS

# What is printed on success, as with the usual packers: after unpacking nothing, the level of inner
# loops only with -v; an empty file packs to an empty file and unpacks from one. Each row: the
# arguments (T the target; with -c standard output is) | the file the target must equal | the
# report on standard output | what standard error holds.
: >empty
while IFS='|' read -r args same report said; do
  rm -f T
  read -ra argv <<<"$args"
  run "${argv[@]}"
  data=T
  if [[ " $args " = *" -c "* ]]; then
    data=out
    report=
  fi
  [ "$status" -eq 0 ] || fail "'$args' gave status $status: $(cat err)"
  cmp -s "$data" "$same" || fail "'$args' did not give $same but $(pairs "$data")"
  [ "$data" = out ] || [ "$(cat out)" = "$report" ] || fail "'$args' printed '$(cat out)'"
  [ "$(cat err)" = "$said" ] || fail "'$args' said '$(cat err)' on standard error"
done <<'ROWS'
pack empty T|empty|0 0  0.00 %|
unpack empty T|empty||
-c pack empty|empty||0 0  0.00 %
-c unpack empty|empty||
unpack packed T|plain||
-c unpack packed|plain||
ROWS

# The progress line says 100 % once and is erased at the end, leaving no line behind.
rm -f t
run --progress pack plain t
[ "$(tr '\r' '\n' <err | grep -c '(100 %)')" -eq 1 ] || fail "the progress line said 100 % other than once: $(cat -v err)"
[ "$(wc -l <err)" -eq 0 ] && [ "$(tail -c 1 err | od -An -c | tr -d ' ')" = '\r' ] ||
  fail "the progress line was not erased: $(cat -v err)"

if [ -z "$slowio" ]; then
  echo "cli_test: SKIP slow and failing I/O rows: no I/O shim given"
  echo "cli_test: PASS ($levels)"
  exit 0
fi

# A write that stores nothing and gives no reason is a full disk, said of the target.
rm -f "$work/t"
status=0
env LD_PRELOAD="$slowio" SLOWIO_FILE="$work/t" SLOWIO_FAIL_WRITE=1 SLOWIO_ERRNO=0 "$cli" -q pack "$work/random" "$work/t" \
  2>err || status=$?
[ "$status" -eq 1 ] && grep -q "^runpack-cli: $work/t: Disk full" err || fail "a write that stored nothing: status $status, $(cat err)"
[ ! -e "$work/t" ] || fail "a write that stored nothing left the target"

set -m
# A stop that meets a failure ends as stopped: SIGTERM while a read or write waits and then fails
# (disk full); a new target never gets its name, standard output is left as it is.
# Each row: the shim's variables (TARGET: the target's name) | arguments | whether a target file
# named TARGET is to be gone.
while IFS='|' read -r vars args gone; do
  rm -f ready t out
  read -ra env_vars <<<"${vars//TARGET/t}"
  read -ra argv <<<"$args"
  env LD_PRELOAD="$slowio" SLOWIO_READY="$work/ready" SLOWIO_FAIL_DELAY_MS=1500 "${env_vars[@]}" \
    "$cli" "${argv[@]}" >>out 2>err &
  pid=$!
  wait_for test -e ready || fail "'$vars $args': the failing call never came"
  signal_and_wait TERM "$pid"
  [ "$status" -eq 143 ] || fail "'$vars $args': a stop that met a failure gave status $status: $(cat err)"
  grep -q "^runpack-cli: Stopped$" err || fail "'$vars $args': not said to be stopped: $(cat err)"
  if [ "$gone" = yes ]; then
    [ ! -e t ] || fail "'$vars $args': the target is left with $(stat -c %s t) bytes"
  fi
done <<ROWS
SLOWIO_FILE=$work/t SLOWIO_FAIL_WRITE=2|pack $work/random $work/t|yes
SLOWIO_FILE=$work/random SLOWIO_FAIL_READ=3|pack $work/random $work/t|yes
SLOWIO_FILE=$work/out SLOWIO_FAIL_WRITE=2|-c pack $work/random|no
ROWS

# A stopped target with another link leaves both names as they were, however much was written.
printf 'precious\n' >linked
ln linked other-name
LD_PRELOAD="$slowio" SLOWIO_FILE="$work/other-name" SLOWIO_BPS=1048576 SLOWIO_READY="$work/ready" \
  SLOWIO_FAIL_WRITE=4 SLOWIO_FAIL_DELAY_MS=5000 "$cli" -f pack "$work/random" "$work/other-name" >/dev/null 2>err &
pid=$!
wait_for test -e ready || fail "hard link: the packing never reached its fourth write"
signal_and_wait TERM "$pid"
[ "$status" -eq 143 ] || fail "hard link: status $status, not 143"
[ "$(cat linked).$(cat other-name)" = precious.precious ] || fail "hard link: the names hold $(stat -c %s linked other-name) bytes"
set +m

# Where the file system has no files of no name, a dot-named temporary file beside the target
# takes its place, with the same outcomes: a new name, a kept file, a replaced one whose other
# link keeps the old content, and a stop during a write that leaves no temporary file behind.
printf 'precious' >kept-too
ln -f kept-too kept-link
rm -f fresh ready
entries=$(ls -A)
while IFS='|' read -r args want; do
  status=0
  env LD_PRELOAD="$slowio" SLOWIO_NO_TMPFILE=1 "$cli" -q $args 2>err || status=$?
  [ "$status" -eq "$want" ] || fail "without files of no name, '$args' gave status $status: $(cat err)"
done <<'ROWS'
pack plain fresh|0
pack plain kept-too|1
-f pack plain kept-link|0
ROWS
[ "$(pairs fresh).$(pairs kept-link)" = "$expected_pairs.$expected_pairs" ] || fail "without files of no name: wrong pairs"
[ "$(cat kept-too)" = precious ] || fail "without files of no name, the other link lost its content"
[ "$(ls -A | LC_ALL=C sort)" = "$(printf '%s\n' $entries fresh | LC_ALL=C sort)" ] ||
  fail "without files of no name, the folder holds $(ls -A)"
set -m
env LD_PRELOAD="$slowio" SLOWIO_NO_TMPFILE=1 SLOWIO_FILE="$work/slow-target" SLOWIO_READY="$work/ready" \
  SLOWIO_FAIL_WRITE=2 SLOWIO_FAIL_DELAY_MS=5000 "$cli" -q pack "$work/random" "$work/slow-target" 2>err &
pid=$!
wait_for test -e ready || fail "without files of no name: the second write never came"
signal_and_wait TERM "$pid"
set +m
[ "$status" -eq 143 ] || fail "without files of no name, a stop gave status $status: $(cat err)"
[ "$(ls -A | LC_ALL=C sort)" = "$(printf '%s\n' $entries fresh ready | LC_ALL=C sort)" ] || fail "a stop left $(ls -A)"

# The progress line never passes 100 %, even for a source that grows while it is read (reads of
# 64 KiB taking 1/4 s each, 64 KiB added every 1/10 s).
head -c 65536 /dev/urandom >growing
(for _ in 1 2 3 4 5 6 7 8; do
  sleep 0.1
  head -c 65536 /dev/urandom >>growing
done) &
grower=$!
LD_PRELOAD="$slowio" SLOWIO_FILE="$work/growing" SLOWIO_BPS=262144 "$cli" --progress pack "$work/growing" t >out 2>err
wait "$grower"
plain_read=$(cut -d' ' -f2 out)
[ "$plain_read" -gt 65536 ] || fail "growing source: only $plain_read bytes read, the source did not grow meanwhile"
highest=$(tr '\r' '\n' <err | sed -n 's/.*(\([0-9]*\) %)$/\1/p' | sort -n | tail -1)
[ -n "$highest" ] && [ "$highest" -le 100 ] || fail "growing source: the progress line showed ${highest:-no} %"

echo "cli_test: PASS ($levels)"
