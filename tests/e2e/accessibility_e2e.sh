#!/usr/bin/env bash
# Reads the real codegrid, codelist and runpack through AT-SPI as a screen reader does
# (accessibility_e2e.py). It runs in a D-Bus session of its own: that session starts the
# accessibility bus and its registry on demand and takes them down at the end, so nothing depends
# on a bus of the machine. Every wait inside is bounded, and the whole run is cut off after 120 s.
# Usage: accessibility_e2e.sh BIN_DIR [SLOWIO_LIBRARY]
# SLOWIO_LIBRARY: the tests' preload library that makes a file's write fail (slowio.so in the
# build's tests/support by default).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin_dir=${1:?usage: accessibility_e2e.sh BIN_DIR [SLOWIO_LIBRARY]}
slowio=${2:-$bin_dir/../tests/support/slowio.so}
fail() { echo "accessibility_e2e: FAIL: $*" >&2; exit 1; }

# ACCESSIBILITY_E2E_PLATFORM=wayland: on the Wayland display in $WAYLAND_DISPLAY instead
# (wayland_e2e.sh starts a compositor for it), without the X tools.
tools="dbus-run-session timeout"
if [ "${ACCESSIBILITY_E2E_PLATFORM:-xcb}" = wayland ]; then
  [ -n "${WAYLAND_DISPLAY:-}" ] || fail "WAYLAND_DISPLAY is not set; wayland_e2e.sh starts a compositor"
else
  [ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set; this test needs an X display (./test.sh starts Xvfb)"
  tools+=" xdotool"
fi
for tool in $tools; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "the accessibility bus (at-spi2-core) is missing"
# Debian's own Python: python3-pyatspi is installed for it, not for any other python3 on the PATH.
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is missing"
[ -r "$slowio" ] || fail "the preload library $slowio is not built"
for program in codegrid codelist runpack; do
  [ -x "$bin_dir/$program" ] || fail "$bin_dir/$program is not built"
done

exec env -u AT_SPI_BUS_ADDRESS timeout --kill-after=10 120 \
  dbus-run-session -- "$python" "$here/accessibility_e2e.py" "$bin_dir" "$slowio"
