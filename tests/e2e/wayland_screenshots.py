#!/usr/bin/python3
"""Screenshots of codegrid, codelist and runpack on the Wayland display in $WAYLAND_DISPLAY, taken
with weston's screenshooter (the compositor started with --debug, a plain background, no panel).

Each program's window, found through AT-SPI, must be drawn whole at the output's scale: the
picture's drawn part (all that is not the background) is at least SCALE times the window's size as
the program reports it, in both directions. A program that drew at scale 1 and left the compositor
to enlarge it would pass this too, but a window drawn in part, or not at all, would not.

Usage (inside a D-Bus session of its own): wayland_screenshots.py BIN_DIR SCALE OUT_DIR
Writes OUT_DIR/PROGRAM-scaleSCALE.png.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import accessibility_e2e as e2e  # noqa: E402
import pyatspi  # noqa: E402


def screenshot(folder):
    """Takes one screenshot into the empty folder and gives its path."""
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    result = subprocess.run(["weston-screenshooter"], cwd=folder, capture_output=True, text=True,
                            timeout=e2e.WAIT_SECONDS)
    e2e.check(result.returncode == 0, f"weston-screenshooter failed: {result.stderr.strip()}")
    taken = [name for name in os.listdir(folder) if name.endswith(".png")]
    e2e.check(len(taken) == 1, f"weston-screenshooter left {taken}")
    return os.path.join(folder, taken[0])


def drawn_size(png):
    """Width and height of what is drawn on the plain background."""
    result = subprocess.run(["convert", png, "-trim", "-format", "%w %h", "info:"], capture_output=True,
                            text=True, timeout=e2e.WAIT_SECONDS, check=True)
    width, height = result.stdout.split()
    return int(width), int(height)


def shoot(path, scale, out_dir, folder):
    name = os.path.basename(path)
    with e2e.Program(path) as program:
        # The application's child is its window, whatever role the form gives it.
        window = e2e.wait_for(f"{name}'s window", lambda: program.app.childCount and program.app.getChildAtIndex(0))
        _, _, width, height = window.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        needed = (scale * width, scale * height)

        def whole():
            png = screenshot(folder)
            drawn = drawn_size(png)
            return (png, drawn) if drawn[0] >= needed[0] and drawn[1] >= needed[1] else None

        png, drawn = e2e.wait_for(f"{name} drawn at least {needed[0]} x {needed[1]}", whole)
        kept = os.path.join(out_dir, f"{name}-scale{scale}.png")
        shutil.copyfile(png, kept)
    print(f"ok: {name}: a {width} x {height} window drawn as {drawn[0]} x {drawn[1]} at scale {scale}: {kept}")


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: wayland_screenshots.py BIN_DIR SCALE OUT_DIR")
    bin_dir, scale, out_dir = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    started = time.monotonic()
    try:
        with tempfile.TemporaryDirectory() as folder:
            for name in ("codegrid", "codelist", "runpack"):
                shoot(os.path.join(bin_dir, name), scale, out_dir, folder)
    except e2e.Failure as failure:
        print(f"wayland_screenshots: FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print(f"wayland_screenshots: PASS ({time.monotonic() - started:.1f} s)")


if __name__ == "__main__":
    main()
