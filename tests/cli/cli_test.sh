#!/usr/bin/env bash
# The benchmark's command-line front to the codec: at every level of inner loops this processor
# runs, on each path of the file layer, a file packs to the expected pairs and unpacks to itself,
# and the level is named in what it prints; an unknown level is refused.
#   cli_test.sh RUNPACK_CLI
set -euo pipefail
cli=${1:?usage: cli_test.sh RUNPACK_CLI}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "cli_test: FAIL: $*" >&2; exit 1; }

# 300 x 'a' then 'b': pairs (255,a)(45,a)(1,b), 6 bytes of 301.
{ head -c 300 /dev/zero | tr '\0' 'a'; printf 'b'; } > "$work/plain"
levels=$("$cli" --help 2>&1 | sed -n "s/^ *levels here: *//p" || true)
[ -n "$levels" ] || fail "no levels listed"
for level in $levels; do
  for path in --single-thread --overlap ""; do
    run=("$cli" --loops="$level" $path)
    out=$("${run[@]}" pack "$work/plain" "$work/packed")
    [ "$out" = "6 301  1.99 % $level" ] || fail "pack at $level $path printed '$out'"
    [ "$(od -An -tx1 "$work/packed" | tr -d ' \n')" = "ff612d610162" ] || fail "pairs at $level $path"
    out=$("${run[@]}" unpack "$work/packed" "$work/again")
    [ "$out" = "$level" ] || fail "unpack at $level $path printed '$out'"
    cmp -s "$work/plain" "$work/again" || fail "round trip at $level $path"
  done
done
status=0
"$cli" --loops=fastest pack "$work/plain" "$work/x" 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "an unknown level gave status $status, not 2"
[ ! -e "$work/x" ] || fail "an unknown level still packed"
# A report lost to a full device is a failure, said on standard error.
status=0
"$cli" pack "$work/plain" "$work/full" >/dev/full 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "a report to /dev/full gave status $status, not 1"
grep -q "could not be written" "$work/err" || fail "no message for a report to /dev/full"

# SIGTERM or SIGINT while the source (a pipe that a writer holds open) delivers nothing: the work
# stops with 128 + the signal's number and the unfinished target is gone.
mkfifo "$work/pipe"
exec 3<>"$work/pipe"
printf 'aaaa' >&3
for signal in TERM INT; do
  rm -f "$work/stopped"
  "$cli" pack "$work/pipe" "$work/stopped" >/dev/null 2>"$work/err" &
  pid=$!
  for _ in $(seq 100); do [ -e "$work/stopped" ] && break; sleep 0.05; done
  [ -e "$work/stopped" ] || fail "SIG$signal: the target never appeared"
  kill -s "$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" -eq "$expected" ] || fail "SIG$signal gave status $status, not $expected"
  [ ! -e "$work/stopped" ] || fail "SIG$signal left the target"
  grep -q "Stopped" "$work/err" || fail "SIG$signal: nothing said on standard error"
  printf 'a' >&3 # the next run has data to start on
done
exec 3>&-
echo "cli_test: PASS ($levels)"
