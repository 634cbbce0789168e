#!/usr/bin/env bash
# Drives the real runpack on $DISPLAY like a user: types both names, packs, reads the ratio back
# from EditProc, unpacks, sees the error box for a missing file, closes it, and quits with "Konec".
# Then the write failures that would end a process by a signal (a pipe whose reader has gone, a
# file-size limit): each must show its error box, read back with Ctrl+C, and leave the window going.
# Last, long work: a pipe source that gives a little and then nothing. The progress window shows;
# Cancel in it, and then SIGTERM, each stop the work and leave no target; SIGHUP and SIGINT that
# were ignored when the program started leave it alone. Killed outright (SIGKILL), or cut off from
# its display (an X server of the test's own, ended), the program leaves no target and no other
# file in the folder either.
# Usage: runpack_e2e.sh BIN_DIR
set -euo pipefail

bin_dir=${1:?usage: runpack_e2e.sh BIN_DIR}
program="$bin_dir/runpack"
if [ -z "${DISPLAY:-}" ]; then
  echo "runpack_e2e: DISPLAY is not set; this test needs an X display (./test.sh starts Xvfb)" >&2
  exit 1
fi
for tool in xdotool xclip timeout jq; do
  command -v "$tool" >/dev/null || { echo "runpack_e2e: $tool is missing" >&2; exit 1; }
done
[ -x "$program" ] || { echo "runpack_e2e: $program is not built" >&2; exit 1; }
design="$(cd "$(dirname "$0")/../.." && pwd)/runpack/Komprim_Unit.json"
[ -r "$design" ] || { echo "runpack_e2e: the design $design is missing" >&2; exit 1; }

work=$(mktemp -d)
pid=
own_xvfb=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$own_xvfb" ]; then kill "$own_xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "runpack_e2e: FAIL: $*" >&2; exit 1; }

# centre NAME: the centre of the named control from its place in the design, relative to the
# client area (at 96 dpi the form keeps its designed pixels).
centre() {
  local place
  place=$(jq -r --arg name "$1" \
    '.Controls[] | select(.Name == $name) | "\(.Left + (.Width / 2 | floor)) \(.Top + (.Height / 2 | floor))"' \
    "$design")
  [ -n "$place" ] || { echo "runpack_e2e: no control $1 in $design" >&2; exit 1; }
  echo "$place"
}
BUTTON1=$(centre Button1)               # Komprimovat
BUTTON2=$(centre Button2)               # Dekomprimovat
BUTTON3=$(centre Button3)               # Konec
EDIT_PROC=$(centre EditProc)
EDIT_ROZBALENY=$(centre EditRozbaleny)
EDIT_SBALENY=$(centre EditSbaleny)

click() {  # click X Y inside the main window
  # No --sync: this xdotool waits for ever when the pointer already stands there, and one command's
  # move and click reach the server in order.
  xdotool mousemove --window "$window" "$1" "$2" click 1
}
type_into() {  # type_into X Y TEXT: replaces the edit's text
  click "$1" "$2"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 10 -- "$3"
}
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
edit_text() {  # edit_text X Y: the edit's text, copied through the clipboard
  click "$1" "$2"
  xdotool key --clearmodifiers ctrl+a ctrl+c
  clipboard
}
wait_for_edit() {  # wait_for_edit X Y EXPECTED
  local seen
  for _ in $(seq 50); do
    seen=$(edit_text "$1" "$2")
    [ "$seen" = "$3" ] && return 0
  done
  fail "edit at $1,$2 shows '$seen', expected '$3'"
}

# main_window: the packer's window (in $window), once the program just started shows it.
main_window() {
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Komprese dat$' | head -n 1) || fail "no window 'Komprese dat'"
  [ -n "$window" ] || fail "no window 'Komprese dat'"
}
quit_with_konec() {  # "Konec" ends the program, with status 0
  click $BUTTON3
  timeout 15 tail --pid="$pid" -f /dev/null || fail "runpack still runs after Konec"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "runpack exited with $status"
}

cd "$work"
printf 'AAAA' > plain.bin

"$program" &
pid=$!
main_window
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "runpack window $window at $X,$Y size ${WIDTH}x$HEIGHT"

[ "$(edit_text $EDIT_PROC)" = "0" ] || fail "EditProc does not start with 0"

# Pack a file of four equal bytes: 2 packed bytes of 4.
type_into $EDIT_ROZBALENY plain.bin
type_into $EDIT_SBALENY packed.rle
click $BUTTON1
wait_for_edit $EDIT_PROC "50.00 %"
[ "$(od -An -tx1 packed.rle | tr -d ' \n')" = "0441" ] || fail "packed.rle holds $(od -An -tx1 packed.rle)"

# Unpack it again into a new file; EditProc keeps the ratio.
type_into $EDIT_ROZBALENY unpacked.bin
click $BUTTON2
for _ in $(seq 50); do [ "$(cat unpacked.bin 2>/dev/null)" = "AAAA" ] && break; xdotool sleep 0.1; done
[ "$(cat unpacked.bin 2>/dev/null)" = "AAAA" ] || fail "unpacked.bin does not hold AAAA"
wait_for_edit $EDIT_PROC "50.00 %"

# close_error_box EXPECTED: the error box, titled with the program's title (only visible windows:
# Qt's hidden leader window carries the program name too), shows EXPECTED; Enter closes it.
close_error_box() {
  local box text
  box=$(timeout 20 xdotool search --sync --onlyvisible --name '^runpack$' | head -n 1) || fail "no error box titled 'runpack'"
  [ -n "$box" ] || fail "no error box titled 'runpack'"
  xdotool windowfocus --sync "$box"
  printf '' | xclip -selection clipboard
  xdotool key --clearmodifiers ctrl+c
  text=$(clipboard)
  [ "$text" = "$1" ] || fail "the error box says '$text', expected '$1'"
  xdotool key --clearmodifiers Return
  timeout 10 bash -c "while xdotool search --onlyvisible --name '^runpack\$' >/dev/null 2>&1; do sleep 0.05; done" ||
    fail "error box did not close"
}

# A missing source: the error box; EditProc keeps its text.
type_into $EDIT_ROZBALENY missing.bin
click $BUTTON1
close_error_box "File not found."
wait_for_edit $EDIT_PROC "50.00 %"
[ "$(od -An -tx1 packed.rle | tr -d ' \n')" = "0441" ] || fail "the failed packing touched packed.rle"

# A pipe whose reader leaves after one byte: the write fails with EPIPE instead of SIGPIPE.
# Random bytes pack to twice their size, far more than a pipe holds.
head -c 1048576 /dev/urandom > random.bin
mkfifo pipe.rle
head -c 1 pipe.rle > /dev/null &
reader=$!
type_into $EDIT_ROZBALENY random.bin
type_into $EDIT_SBALENY pipe.rle
click $BUTTON1
close_error_box "I/O error 32."
wait "$reader" || true
kill -0 "$pid" 2>/dev/null || fail "runpack died writing to a pipe without a reader"
wait_for_edit $EDIT_PROC "50.00 %"

# "Konec" ends the program.
quit_with_konec

# Under a file-size limit of 100 KiB the write fails with EFBIG ("Disk full") instead of SIGXFSZ,
# and the window goes on: a small file packs afterwards.
(ulimit -f 100 && exec "$program") &
pid=$!
main_window
type_into $EDIT_ROZBALENY random.bin
type_into $EDIT_SBALENY limited.rle
click $BUTTON1
close_error_box "Disk full."
kill -0 "$pid" 2>/dev/null || fail "runpack died at the file-size limit"
type_into $EDIT_ROZBALENY plain.bin
click $BUTTON1
wait_for_edit $EDIT_PROC "50.00 %"
quit_with_konec
# progress_window: the second visible window titled like the packer window, once it shows.
progress_window() {
  local found
  for _ in $(seq 100); do
    found=$(xdotool search --onlyvisible --name '^Komprese dat$' 2>/dev/null | grep -vx "$window" | head -n 1 || true)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.05
  done
  fail "no progress window"
}

mkfifo slow.fifo
exec 3<>slow.fifo # held open here, so the source never ends
printf 'aaaa' >&3
"$program" &
pid=$!
main_window
type_into $EDIT_ROZBALENY slow.fifo
type_into $EDIT_SBALENY slow.rle
click $BUTTON1
progress=$(progress_window)
[ ! -e slow.rle ] || fail "the target has its name before it is whole"
# Cancel is the progress window's one button, and has the focus.
xdotool windowfocus --sync "$progress"
xdotool key --clearmodifiers space
timeout 5 bash -c "while xdotool search --onlyvisible --name '^Komprese dat\$' | grep -vqx '$window'; do sleep 0.05; done" ||
  fail "the progress window stayed after Cancel"
[ ! -e slow.rle ] || fail "Cancel left the target"
kill -0 "$pid" 2>/dev/null || fail "runpack ended on Cancel"
wait_for_edit $EDIT_PROC "0"

printf 'a' >&3
click $BUTTON1
progress_window >/dev/null
[ ! -e slow.rle ] || fail "the target has its name before it is whole"
kill -TERM "$pid"
timeout 5 tail --pid="$pid" -f /dev/null || fail "runpack still runs after SIGTERM"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "runpack exited with $status after SIGTERM"
[ ! -e slow.rle ] || fail "SIGTERM left the target"

# Started with SIGHUP and SIGINT ignored (as nohup and a shell's background job start it), the
# program leaves them ignored during the work too: both come while it waits on the pipe, and the
# work goes on and finishes once the pipe gives the rest.
# Without the script's end of the pipe, so that closing it here ends the source.
(trap '' HUP INT && exec "$program" 3>&-) &
pid=$!
main_window
type_into $EDIT_ROZBALENY slow.fifo
type_into $EDIT_SBALENY ignored.rle
click $BUTTON1
progress_window >/dev/null
# The work's handlers are in place now; SigCgt's bits 0 and 1 are SIGHUP and SIGINT.
caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status")
(( (16#$caught & 3) == 0 )) || fail "runpack catches SIGHUP or SIGINT although it started with them ignored"
kill -HUP "$pid"
kill -INT "$pid"
printf 'aaaa' >&3
exec 3>&-
wait_for_edit $EDIT_PROC "50.00 %"
[ "$(od -An -tx1 ignored.rle | tr -d ' \n')" = "0461" ] || fail "ignored.rle holds $(od -An -tx1 ignored.rle)"
quit_with_konec

# start_packing_stalled TARGET: a new program packs the stalled pipe into TARGET, on $DISPLAY,
# until its progress window shows.
start_packing_stalled() {
  "$program" 3>&- &
  pid=$!
  main_window
  type_into $EDIT_ROZBALENY slow.fifo
  type_into $EDIT_SBALENY "$1"
  click $BUTTON1
  progress_window >/dev/null
}
# gone_without_a_trace TARGET ENTRIES: the program ended, and the folder holds what it held.
gone_without_a_trace() {
  timeout 15 tail --pid="$pid" -f /dev/null || fail "runpack still runs"
  wait "$pid" 2>/dev/null || true
  pid=
  [ ! -e "$1" ] || fail "$1 was left with $(stat -c %s "$1") bytes"
  [ "$(ls -A)" = "$2" ] || fail "a file was left in the folder: $(ls -A)"
}

exec 3<>slow.fifo
printf 'aaaa' >&3
entries=$(ls -A)
start_packing_stalled killed.rle
kill -KILL "$pid"
gone_without_a_trace killed.rle "$entries"

display=
for n in $(seq 150 199); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  display=":$n"
  break
done
[ -n "$display" ] || fail "no free display number for an X server of the test's own"
Xvfb "$display" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset >/dev/null 2>&1 &
own_xvfb=$!
shared_display=$DISPLAY
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "the test's own X server did not start"
start_packing_stalled cut-off.rle
kill "$own_xvfb"
wait "$own_xvfb" 2>/dev/null || true
own_xvfb=
export DISPLAY=$shared_display
gone_without_a_trace cut-off.rle "$entries"
exec 3>&-
echo "runpack_e2e: PASS"
