#!/usr/bin/env bash
# Each program started with no display named, and with one that does not answer, on Qt's own
# choice of platform: it must end at once with a failure (not a signal), and say why in one line
# on standard error that names the display it tried.
#   no_display.sh [bin-folder]    (default: build/bin of this checkout)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../../build/bin}

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# check PROGRAM DISPLAY-OR-EMPTY EXPECTED-IN-THE-LINE
check() {
  local program=$1 display=$2 expected=$3 status=0 lines
  local -a settings=(-u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DISPLAY)
  [ -n "$display" ] && settings+=("DISPLAY=$display")
  env "${settings[@]}" timeout 20 "$bin/$program" >"$work/out" 2>"$work/err" </dev/null || status=$?
  local case="$program with DISPLAY=${display:-(unset)}"
  [ "$status" -ne 0 ] || fail "$case: exit status 0"
  [ "$status" -lt 124 ] || fail "$case: ended by status $status (timeout or signal): $(cat "$work/err")"
  lines=$(wc -l <"$work/err")
  [ "$lines" -eq 1 ] || fail "$case: $lines lines on standard error: $(cat "$work/err")"
  grep -qF -- "$program: " "$work/err" || fail "$case: the line does not name the program: $(cat "$work/err")"
  grep -qF -- "$expected" "$work/err" || fail "$case: the line does not name $expected: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$case: wrote to standard output: $(cat "$work/out")"
  echo "ok: $case (status $status): $(cat "$work/err")"
}

for program in runpack codegrid codelist; do
  check "$program" "" "DISPLAY is not set"
  check "$program" ":9999" ":9999"
done
