#!/usr/bin/env bash
# Starts the real codegrid and codelist on $DISPLAY, finds each window by its title, checks its
# size, that a screenshot is not blank and that the grid lines are where the design puts them,
# then closes the window and checks that the program ends. Then the same at 144 dpi (the
# resolution a desktop sets for a 150 % scale), where the whole design grows by one factor and a
# window taller than the screen is cut to it. Last, on displays of its own with a window manager,
# at 144 dpi set as a desktop sets it (Xft.dpi): the code grid's window, frame included, lies within
# a 1920x1080 and a 1366x768 screen, and the grid's last row can be scrolled into view.
#   viewers_e2e.sh [bin-folder]    (default: build/bin of this checkout)
# Screenshots are kept in $E2E_SHOT_DIR when it is set. The displays of its own are free ones that
# Xvfb picks, or $E2E_DISPLAYS (for example ":131 :132"), one for each screen.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../../build/bin}

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set: the viewers need an X display (test.sh starts Xvfb)"
for tool in xdotool import convert Xvfb openbox xrdb xprop xwininfo xdpyinfo; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

work=$(mktemp -d)
shots=${E2E_SHOT_DIR:-$work}
mkdir -p "$shots"
pid=
wm_pid=
xvfb_pid=
cleanup() {
  local p
  for p in "$pid" "$wm_pid" "$xvfb_pid"; do
    [ -n "$p" ] && kill "$p" 2>/dev/null || true
  done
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

  # No window manager, so no frame: the window is its outer size, cut to the screen's.
  local geometry screen_width screen_height
  read -r screen_width screen_height < <(xdotool getdisplaygeometry)
  width=$((width < screen_width ? width : screen_width))
  height=$((height < screen_height ? height : screen_height))
  geometry=$(xdotool getwindowgeometry "$id" | sed -n 's/.*Geometry: //p')
  [ "$geometry" = "${width}x${height}" ] || fail "$program: window is $geometry, expected ${width}x${height}"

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

  end_program "$program" "$id"
  echo "ok: $program ($geometry, $colours colours, lines at their places; screenshot $shot)"
}

# end_program PROGRAM WINDOW: no window manager may act on a close request, so cut the window's
# client off the display, which ends a Qt program, and make sure it does end.
end_program() {
  xdotool windowkill "$2"
  local waited
  for waited in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$1 did not end within 10 s after its window was closed"
  fi
  wait "$pid" 2>/dev/null || true
  pid=
}

# pixels IMAGE X -> the column X of the image, one "r,g,b" a line from the top.
pixels() {
  convert "$1" -crop "1x100000+$2+0" -depth 8 txt:- | sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# check_fits_screen WIDTHxHEIGHT DPI [DISPLAY]: the code grid on a display of its own, with openbox
# and Xft.dpi as a desktop sets them. The window, frame included, must lie within the screen, moved
# no further than it must from its designed place (189, 106); after scrolling the form to its end
# the grid's last row must be in view: its line below the label cell is the lowest black one in
# the label column, with the blank strip of the grid below it instead of another label cell.
check_fits_screen() {
  local size=$1 dpi=$2 display=${3:-} shot="$shots/codegrid-$dpi-dpi-$1.png"
  local screen_width=${size%x*} screen_height=${size#*x}
  if [ -n "$display" ]; then
    Xvfb "$display" -screen 0 "${size}x24" -dpi "$dpi" -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
  else
    Xvfb -displayfd 3 -screen 0 "${size}x24" -dpi "$dpi" -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    local tries
    for tries in $(seq 50); do
      [ -s "$work/display" ] && break
      sleep 0.1
    done
    display=:$(head -n 1 "$work/display")
  fi
  local tries
  for tries in $(seq 50); do
    xdpyinfo -display "$display" >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdpyinfo -display "$display" >/dev/null 2>&1 || fail "Xvfb on $display did not start"
  echo "Xft.dpi: $dpi" | DISPLAY=$display xrdb -merge
  DISPLAY=$display openbox >/dev/null 2>&1 &
  wm_pid=$!
  for tries in $(seq 50); do
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done

  DISPLAY=$display "$bin/codegrid" >"$work/codegrid-fit.log" 2>&1 &
  pid=$!
  local id
  id=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name '^ASCII tabulka str' | head -n 1) \
    || fail "codegrid on $size: no window within 20 s"

  # The form fits its client to the frame once the window manager has framed it: wait (bounded)
  # until the outer size stops changing.
  local left=0 right=0 top=0 bottom=0 x y width height last=
  for tries in $(seq 50); do
    read -r left right top bottom < <(DISPLAY=$display xprop -id "$id" _NET_FRAME_EXTENTS |
      sed -n 's/.*= *//p' | tr -d ',') || true
    x=$(DISPLAY=$display xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(DISPLAY=$display xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
    width=$(DISPLAY=$display xwininfo -id "$id" | sed -n 's/^ *Width: *//p')
    height=$(DISPLAY=$display xwininfo -id "$id" | sed -n 's/^ *Height: *//p')
    [ -n "${left:-}" ] && [ "$last" = "$x $y $width $height $left $top" ] && break
    last="$x $y $width $height ${left:-} $top"
    sleep 0.2
  done
  [ -n "${left:-}" ] || fail "codegrid on $size: the window manager gave no frame"
  local outer_x=$((x - left)) outer_y=$((y - top))
  local outer_width=$((width + left + right)) outer_height=$((height + top + bottom))
  local outer="${outer_width}x${outer_height}+${outer_x}+${outer_y}"
  [ "$outer_x" -ge 0 ] && [ "$outer_y" -ge 0 ] && [ $((outer_x + outer_width)) -le "$screen_width" ] &&
    [ $((outer_y + outer_height)) -le "$screen_height" ] || fail "codegrid on $size: window $outer is off the screen"
  local want_x=$((189 + outer_width <= screen_width ? 189 : screen_width - outer_width))
  local want_y=$((106 + outer_height <= screen_height ? 106 : screen_height - outer_height))
  [ "$outer_x,$outer_y" = "$want_x,$want_y" ] || fail "codegrid on $size: window at $outer_x,$outer_y, expected $want_x,$want_y"

  # The wheel over the grid, which has nothing of its own to scroll, scrolls the form.
  DISPLAY=$display xdotool mousemove --window "$id" $((width / 2)) $((height / 2)) click --repeat 40 --delay 10 5
  local colours=0 lines=
  for tries in $(seq 50); do
    DISPLAY=$display import -window "$id" "$work/window.png" 2>/dev/null || true
    [ -s "$work/window.png" ] && colours=$(convert "$work/window.png" -format '%k' info:)
    [ "$colours" -ge 8 ] && lines=$(pixels "$work/window.png" $(($(s 8) + 2 + $(s 41) / 2)) | grep -n '^0,0,0$' | tail -n 1)
    [ -n "$lines" ] && break
    sleep 0.2
  done
  [ -n "$lines" ] || fail "codegrid on $size: no grid line in the label column"
  local line_y=$((${lines%%:*} - 1))
  local ordinary below
  ordinary=$(pixel "$work/window.png" $(($(s 8) + 2 + $(s 41) + $(s 41) / 2)) "$line_y")
  below=$(pixel "$work/window.png" $(($(s 8) + 2 + $(s 41) / 2)) $((line_y + 2)))
  [ "$ordinary" = "192,192,192" ] && [ "$below" = "255,255,255" ] ||
    fail "codegrid on $size: the last row is not in view (lowest label line at $line_y: $ordinary beside, $below below)"
  DISPLAY=$display import -window root "$shot"

  DISPLAY=$display end_program codegrid "$id"
  kill "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
  wm_pid=
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
  echo "ok: codegrid at $dpi dpi on $size: window $outer within the screen, last row in view at $line_y (screenshot $shot)"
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

dpi=144
read -r -a own_displays <<<"${E2E_DISPLAYS:-}"
check_fits_screen 1920x1080 144 "${own_displays[0]:-}"
check_fits_screen 1366x768 144 "${own_displays[1]:-}"
