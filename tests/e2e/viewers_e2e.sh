#!/usr/bin/env bash
# Starts the real codegrid and codelist on $DISPLAY, finds each window by its title, checks its
# size, that a screenshot is not blank and that the grid lines are where the design puts them,
# then closes the window and checks that the program ends. Then the same at 144 dpi (the
# resolution a desktop sets for a 150 % scale), where the whole design grows by one factor.
#   viewers_e2e.sh [bin-folder]    (default: build/bin of this checkout)
# Screenshots are kept in $E2E_SHOT_DIR when it is set.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../../build/bin}

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set: the viewers need an X display (test.sh starts Xvfb)"
for tool in xdotool import convert; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

work=$(mktemp -d)
shots=${E2E_SHOT_DIR:-$work}
mkdir -p "$shots"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# pixel IMAGE X Y -> "r,g,b"
pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)],%[fx:int(255*p{'"$2"','"$3"'}.g)],%[fx:int(255*p{'"$2"','"$3"'}.b)]' info:
}

# check_viewer PROGRAM TITLE-REGEX WIDTH HEIGHT BLACK-X BLACK-Y SILVER-X SILVER-Y
# The pixel places are in window coordinates: a line right of a label cell and one between two
# ordinary cells. The program runs at the display's resolution, or at $dpi when that is set.
check_viewer() {
  local program=$1 title=$2 width=$3 height=$4
  local shot="$shots/$program${dpi:+-$dpi}.png"
  [ -x "$bin/$program" ] || fail "$bin/$program is not built"

  env ${dpi:+QT_FONT_DPI=$dpi} "$bin/$program" >"$work/$program.log" 2>&1 &
  pid=$!
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "$title" | head -n 1) \
    || fail "$program: no window titled /$title/ within 20 s"

  local geometry
  geometry=$(xdotool getwindowgeometry "$id" | sed -n 's/.*Geometry: //p')
  [ "$geometry" = "${width}x${height}" ] || fail "$program: window is $geometry, designed ${width}x${height}"

  # The window is mapped before its first frame is drawn: wait (bounded) for the grid to appear.
  local colours=0 tries
  for tries in $(seq 50); do
    import -window "$id" "$shot" 2>/dev/null || true
    [ -s "$shot" ] && colours=$(convert "$shot" -format '%k' info:)
    [ "$colours" -ge 8 ] && break
    sleep 0.2
  done
  [ "$colours" -ge 8 ] || fail "$program: the screenshot is blank ($colours colours)"

  local black silver
  black=$(pixel "$shot" "$5" "$6")
  silver=$(pixel "$shot" "$7" "$8")
  [ "$black" = "0,0,0" ] || fail "$program: pixel $5,$6 is $black, expected the black line after a label cell"
  [ "$silver" = "192,192,192" ] || fail "$program: pixel $7,$8 is $silver, expected the silver line between cells"

  # No window manager runs under a bare Xvfb, so nothing would act on a close request: cut the
  # window's client off the display, which ends a Qt program, and make sure it does end.
  xdotool windowkill "$id"
  local waited
  for waited in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$program did not end within 10 s after its window was closed"
  fi
  wait "$pid" 2>/dev/null || true
  pid=
  echo "ok: $program ($geometry, $colours colours, lines at their places; screenshot $shot)"
}

# s VALUE: a design value as it comes out at $dpi. There the stand-in font's text height is 20
# pixels (13 at 96 dpi), so everything grows by 20/13, rounded; the grid's border stays 2 pixels.
s() {
  if [ -n "${dpi:-}" ]; then echo $(((2 * $1 * 20 + 13) / 26)); else echo "$1"; fi
}

for dpi in '' 144; do
  # The grid sits at its design place inside the window, its cells from 2 pixels inside its edge.
  # codegrid: grid at 8,4; 41-pixel columns and 23-pixel rows, each with its line.
  check_viewer codegrid '^ASCII tabulka str' "$(s 478)" "$(s 666)" $(($(s 8) + 2 + $(s 41) - 1)) \
    $(($(s 4) + 2 + 5 * $(s 23) + $(s 10))) $(($(s 8) + 2 + 3 * $(s 41) - 1)) $(($(s 4) + 2 + 5 * $(s 23) + $(s 10)))
  # codelist: grid at 16,24; 65-pixel columns and 25-pixel rows, each with its line.
  check_viewer codelist '^ASCII tabulka$' "$(s 188)" "$(s 640)" $(($(s 16) + 2 + $(s 65) - 1)) \
    $(($(s 24) + 2 + 3 * $(s 25) + $(s 10))) $(($(s 16) + 2 + 2 * $(s 65) - 1)) $(($(s 24) + 2 + 3 * $(s 25) + $(s 10)))
done
