#!/usr/bin/env bash
# The AT-SPI run (accessibility_e2e.sh) again on Wayland: the programs on Qt's Wayland platform
# under weston's headless backend, at output scale 1 and then 2, each scale in a compositor of its
# own that this script starts and stops by its process id, and with no X display at all. At each
# scale it then takes a screenshot of every program through weston's screenshooter and checks that
# the window is drawn whole at the output's scale (wayland_screenshots.py).
# Usage: wayland_e2e.sh BIN_DIR [SLOWIO_LIBRARY]
# Screenshots are kept in $E2E_SHOT_DIR when it is set (PROGRAM-scaleN.png).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin_dir=${1:?usage: wayland_e2e.sh BIN_DIR [SLOWIO_LIBRARY]}
slowio=${2:-$bin_dir/../tests/support/slowio.so}
fail() { echo "wayland_e2e: FAIL: $*" >&2; exit 1; }

for tool in weston weston-screenshooter convert dbus-run-session timeout; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null ||
  fail "Qt's Wayland platform (qt6-wayland) is missing"

# mktemp makes the folder private, as a Wayland runtime folder must be.
work=$(mktemp -d)
shots=${E2E_SHOT_DIR:-$work/shots}
mkdir -p "$shots"
weston_pid=
stop_weston() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
    weston_pid=
  fi
}
trap 'stop_weston; rm -rf "$work"' EXIT

# A plain background, no panel and no on-screen keyboard: the screenshots hold the window alone.
cat >"$work/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff336699
[input-method]
path=
EOF

# --debug lets a client take screenshots; the socket lives in this run's own runtime folder.
start_weston() {  # start_weston SCALE
  socket=wayland-e2e-$1
  XDG_RUNTIME_DIR=$work weston --config="$work/weston.ini" --backend=headless-backend.so --use-pixman \
    --socket="$socket" --width=1280 --height=1024 --scale="$1" --debug >"$work/weston-$1.log" 2>&1 &
  weston_pid=$!
  for _ in $(seq 100); do
    [ -S "$work/$socket" ] && return 0
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$work/weston-$1.log" >&2
  fail "weston did not start at scale $1"
}

for scale in 1 2; do
  started=$SECONDS
  echo "-- Wayland, weston's headless backend at scale $scale"
  start_weston "$scale"
  on_wayland=(env -u DISPLAY XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY="$socket" ACCESSIBILITY_E2E_PLATFORM=wayland)
  "${on_wayland[@]}" bash "$here/accessibility_e2e.sh" "$bin_dir" "$slowio" ||
    fail "the AT-SPI run failed on Wayland at scale $scale"
  "${on_wayland[@]}" timeout --kill-after=10 120 dbus-run-session -- \
    /usr/bin/python3 "$here/wayland_screenshots.py" "$bin_dir" "$scale" "$shots" ||
    fail "the screenshots failed on Wayland at scale $scale"
  stop_weston
  echo "scale $scale: passed in $((SECONDS - started)) s"
done
echo "wayland_e2e: PASS"
