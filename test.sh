#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

# Missing packages come from Debian: apt-get update once, then apt-get install -y (scripts/packages.sh).
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_RELIABILITY_PACKAGES[@]}"

jobs=$(nproc)
werror=OFF
[ -n "${CI:-}" ] && werror=ON

# A display of our own for the end-to-end runs of the real programs; window tests use the offscreen
# platform. -noreset: a server that resets whenever its last client leaves refuses the next one for a
# moment and forgets the X resources a run set.
xvfb_pid=
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
start_xvfb() {
  local n
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then export DISPLAY=":$n"; return 0; fi
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true; xvfb_pid=
  done
  echo "Could not start Xvfb" >&2; exit 1
}
start_xvfb

stage() { echo "== $* (at ${SECONDS} s)"; }
stage "formatting (.clang-format)"
unformatted=$(git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run 2>&1 | sed -n 's/:[0-9]*:[0-9]*: warning:.*//p' | sort -u)
if [ -n "$unformatted" ]; then
  echo "Not formatted (run clang-format -i on them):" >&2
  echo "$unformatted" >&2
  exit 1
fi

# Line tables only: backtraces and sanitizer reports keep file and line, and building takes a
# fifth less time than with full debug information.
line_tables=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

stage "build"
cmake -S . -B build "${line_tables[@]}" -DBUILD_GUI=ON -DBUILD_TESTS=ON -DBUILD_BENCHMARKS=ON -DWERROR="$werror"
cmake --build build -j"$jobs"

stage "tests"
(cd build && ctest --output-on-failure -j"$jobs")

stage "codec and reliability tests under AddressSanitizer, UBSan and LeakSanitizer"
cmake -S . -B build-asan "${line_tables[@]}" -DSANITIZE=address,undefined -DBUILD_GUI=OFF -DBUILD_TESTS=ON -DBUILD_BENCHMARKS=OFF -DWERROR="$werror"
cmake --build build-asan -j"$jobs"
(cd build-asan && ctest --output-on-failure -j"$jobs")

stage "fuzzing, 30 s per target, both at once"
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DBUILD_FUZZERS=ON -DBUILD_GUI=OFF -DBUILD_TESTS=ON -DBUILD_BENCHMARKS=OFF
cmake --build build-fuzz -j"$jobs" --target unpack_fuzzer pack_fuzzer
# Both targets at once, one on each core.
fuzz() {
  local target=$1
  # New inputs go to the build folder; the seeds in fuzz/corpus stay as committed.
  mkdir -p "build-fuzz/corpus/$target" build-fuzz/artifacts
  "build-fuzz/bin/${target}_fuzzer" -max_total_time=30 -rss_limit_mb=1024 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts/$target-" "build-fuzz/corpus/$target" "fuzz/corpus/$target" \
    >"build-fuzz/$target.log" 2>&1
}
declare -A fuzzing
for target in unpack pack; do
  fuzz "$target" &
  fuzzing[$target]=$!
done
for target in unpack pack; do
  if ! wait "${fuzzing[$target]}"; then
    tail -n 60 "build-fuzz/$target.log" >&2
    echo "the $target fuzzer found a fault; the input is in build-fuzz/artifacts" >&2
    exit 1
  fi
  echo "-- $target"
  grep -E '^(stat::|#[0-9]+ +DONE)' "build-fuzz/$target.log"
done
echo "== all passed in ${SECONDS} s"
