#!/usr/bin/env bash
# The slow-I/O preload library does what its tests and the benchmark count on: the chosen call
# fails with the chosen errno after its delay, having written or read nothing; the ready file
# comes before that delay ends; other files pass untouched; a rate slows the file down.
# Run: slowio_test.sh PATH/slowio.so
set -euo pipefail
shim=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
fail() { echo "FAIL: $*" >&2; exit 1; }
head -c 1000000 /dev/urandom >src

# The 3rd write fails with EIO after 400 ms; two blocks of 64 KiB are in the file.
rm -f ready
start=$(date +%s%N)
if SLOWIO_FILE=dst SLOWIO_FAIL_WRITE=3 SLOWIO_ERRNO=5 SLOWIO_FAIL_DELAY_MS=400 SLOWIO_READY=ready \
  LD_PRELOAD=$shim dd if=src of=dst bs=64k status=none 2>err; then
  fail "the failing write did not fail"
fi
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
grep -q 'Input/output error' err || fail "wrong error: $(cat err)"
[[ $(stat -c %s dst) -eq 131072 ]] || fail "target holds $(stat -c %s dst) bytes, not 2 blocks"
cmp -s dst <(head -c 131072 src) || fail "target is not the first 2 blocks"
[[ -e ready ]] || fail "no ready file"
((elapsed_ms >= 400)) || fail "no delay before the failure (${elapsed_ms} ms)"

# The default errno is ENOSPC; a read fails the same way; other files are not followed.
if SLOWIO_FILE=dst SLOWIO_FAIL_WRITE=1 LD_PRELOAD=$shim dd if=src of=dst bs=64k status=none 2>err; then
  fail "the first write did not fail"
fi
grep -q 'No space left on device' err || fail "default errno: $(cat err)"
[[ $(stat -c %s dst) -eq 0 ]] || fail "a failing first write stored bytes"
if SLOWIO_FILE=src SLOWIO_FAIL_READ=2 LD_PRELOAD=$shim dd if=src of=dst bs=64k status=none 2>err; then
  fail "the second read did not fail"
fi
[[ $(stat -c %s dst) -eq 65536 ]] || fail "a failing read: target holds $(stat -c %s dst) bytes"
SLOWIO_FILE=other SLOWIO_FAIL_WRITE=1 SLOWIO_FAIL_READ=1 LD_PRELOAD=$shim dd if=src of=dst bs=64k status=none ||
  fail "a file not chosen was touched"
cmp -s src dst || fail "copy of a file not chosen differs"

# 1 MB at 4 MB/s takes at least 250 ms, read through a descriptor inherited as standard input.
start=$(date +%s%N)
SLOWIO_FILE=src SLOWIO_BPS=4000000 LD_PRELOAD=$shim dd of=dst bs=64k status=none <src
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
((elapsed_ms >= 250)) || fail "1 MB at 4 MB/s took only ${elapsed_ms} ms"
echo "slowio: all checks passed"
