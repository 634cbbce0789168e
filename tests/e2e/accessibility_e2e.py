#!/usr/bin/python3
"""Reads the real programs through AT-SPI as a screen reader does.

codegrid and codelist: finds the table, reads its name (the window's caption), its size, a cell's
name, description and headers, asks where label cells stand and asks about places outside the
table (each gets an empty answer and the program answers the next question), gives the window the
keyboard focus, presses keys and hears the focus move from cell to cell (focus events naming each
character and its code) while the focused state follows. runpack: every edit is named by its
label, every button by its caption, and a failed packing shows an alert carrying its message, which
the alert's OK button closes; a press of Dekomprimovat in the last moments of a pack runs nothing;
during a pack the edits refuse a new text (and say they are read-only), and take it after. Each
program's window is a frame named by its caption, the progress window a dialog.

Usage (inside a D-Bus session of its own, on an X display): accessibility_e2e.py BIN_DIR SLOWIO_LIBRARY
Every wait is bounded; the programs started are ended on the way out.
With ACCESSIBILITY_E2E_PLATFORM=wayland the programs run on Qt's Wayland platform instead, and the
run says what the platform's design leaves out there.
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

WAIT_SECONDS = 15
# Qt speaks to AT-SPI only when it is switched on, which a session without a desktop does not do.
PLATFORM = os.environ.get("ACCESSIBILITY_E2E_PLATFORM", "xcb")
PROGRAM_ENV = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM=PLATFORM)
# A Wayland client cannot activate its own window, place it or send input to it (only the
# compositor may), so what the X run does through xdotool is left out there, and said so.
ON_WAYLAND = PLATFORM == "wayland"


def not_on_wayland(what):
    print(f"on Wayland, by the platform's design: {what}")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def pump_events():
    """Delivers the AT-SPI events that have arrived to the listeners."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe):
    """probe() until it gives something true, at most WAIT_SECONDS; events keep arriving meanwhile."""
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        pump_events()
        try:
            found = probe()
        except Exception:  # an object may vanish or not answer yet while a window comes up
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise Failure(f"no {what} within {WAIT_SECONDS} s")
        time.sleep(0.05)


class FocusLog:
    """The focus events heard: each the name and role of what took the focus. Qt asks which events
    are listened to when it starts, so the log is made before the programs."""

    def __init__(self):
        self.heard = []
        pyatspi.Registry.registerEventListener(self._on_focus, "focus:")

    def _on_focus(self, event):
        try:
            self.heard.append((event.source.name, event.source.getRole()))
        except Exception:
            self.heard.append(("<gone>", None))

    def cell_names(self):
        return [name for name, role in self.heard if role == pyatspi.ROLE_TABLE_CELL]


class Program:
    """A program started with AT-SPI on, its application object, ended when left."""

    def __init__(self, path, env=None):
        self.process = subprocess.Popen([path], env=env or PROGRAM_ENV)
        try:
            self.app = wait_for(f"application of {os.path.basename(path)}", self._find_app)
        except BaseException:
            self.end()
            raise

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def find(self, what, predicate):
        return wait_for(what, lambda: pyatspi.findDescendant(self.app, predicate))

    def find_all(self, predicate):
        return pyatspi.findAllDescendants(self.app, predicate)

    def control(self, role, name):
        """The program's control of the role and name, once it shows."""
        return self.find(name, lambda o: o.getRole() == role and o.name == name)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.end()

    def end(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def xdotool(*args):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=WAIT_SECONDS)
    check(result.returncode == 0, f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
    return result.stdout


def focus_window(title_regex):
    """Gives the window the keyboard focus (no window manager runs to do it)."""
    window = xdotool("search", "--sync", "--onlyvisible", "--name", title_regex).split()[0]
    xdotool("windowfocus", "--sync", window)


def check_frame(program, program_name, title):
    """The program's window is a frame named by its caption, as screen readers announce windows."""
    window = program.find(f"{program_name}'s window", lambda o: o.getRole() != pyatspi.ROLE_INVALID
                          and o.parent is not None and o.parent.getRole() == pyatspi.ROLE_APPLICATION)
    check(window.getRole() == pyatspi.ROLE_FRAME and window.name == title,
          f"{program_name}: the window is a {window.getRoleName()} named {window.name!r}")


def is_focused(cell):
    return cell.getState().contains(pyatspi.STATE_FOCUSED)


# Questions about places outside a table, and their answers: no, nothing, no place. Qt's bridge
# reports success for the extents at an index whenever the table gives it a cell, so the answer
# that says "nowhere" is the invalid cell's: row and column -1, no extent, not selected.
OUTSIDE_QUESTIONS = {
    "codegrid": [("isSelected", (-1, 0), False), ("isSelected", (0, 11), False),
                 ("getRowExtentAt", (-1, 0), 0), ("getColumnExtentAt", (0, 10000), 0),
                 ("getRowColumnExtentsAtIndex", (10000,), (True, -1, -1, 0, 0, False))],
    "codelist": [("isSelected", (256, 1), False), ("getRowExtentAt", (256, 0), 0),
                 ("getRowColumnExtentsAtIndex", (512,), (True, -1, -1, 0, 0, False))],
}


def answer_of(table, question, arguments):
    answer = getattr(table, question)(*arguments)
    return tuple(answer) if question == "getRowColumnExtentsAtIndex" else answer


def check_viewer(focus, path, title_regex, table_name, size, named_cells, headers, first_current, moves, at_index):
    """table_name: what the table is called; size: (rows, columns); named_cells: [(row, column, name, description)]; headers: the
    names of the first named cell's column and row headers, None where it has none; first_current: (row, column) of the
    cell that is current when the window opens; moves: [(key, (row, column) of the new current cell,
    its name)]; at_index: [(child index of a label cell, its (row, column))]."""
    started = time.monotonic()
    program_name = os.path.basename(path)
    with Program(path) as program:
        table_object = program.find("table", lambda o: o.getRole() == pyatspi.ROLE_TABLE)
        check_frame(program, program_name, table_name)
        check(table_object.name == table_name,
              f"{program_name}: the table is named {table_object.name!r}, expected {table_name!r}")
        table = table_object.queryTable()
        check((table.nRows, table.nColumns) == size,
              f"{program_name}: table is {table.nRows} x {table.nColumns}, expected {size[0]} x {size[1]}")
        for row, column, name, description in named_cells:
            cell = table.getAccessibleAt(row, column)
            check(cell.getRole() == pyatspi.ROLE_TABLE_CELL,
                  f"{program_name}: ({row}, {column}) is a {cell.getRoleName()}")
            check(cell.name == name, f"{program_name}: cell ({row}, {column}) is named {cell.name!r}, expected {name!r}")
            check(cell.description == description,
                  f"{program_name}: cell ({row}, {column}) is described as {cell.description!r}, expected {description!r}")
        row, column, name, description = named_cells[0]
        seen_headers = tuple(header.name if header else None
                             for header in (table.getColumnHeader(column), table.getRowHeader(row)))
        check(seen_headers == headers, f"{program_name}: ({row}, {column}) is headed by {seen_headers}")
        for index, place in at_index:
            seen = (table.getRowAtIndex(index), table.getColumnAtIndex(index))
            check(seen == place, f"{program_name}: child {index} stands at {seen}, expected {place}")
        for question, arguments, expected in OUTSIDE_QUESTIONS[program_name]:
            asked = f"{question}{arguments}"
            try:
                answer = answer_of(table, question, arguments)
            except Exception as error:
                raise Failure(f"{program_name}: {asked} got no answer ({error}); "
                              f"the program {'ended' if program.process.poll() is not None else 'lives'}")
            check(answer == expected, f"{program_name}: {asked} answered {answer!r}, expected {expected!r}")
            check(program.process.poll() is None and table.nRows == size[0],
                  f"{program_name}: no answer after {asked}")

        # Activated, the window gives the grid the keyboard focus, and the grid its current cell.
        if ON_WAYLAND:
            not_on_wayland(f"{program_name}: no keyboard focus and no key moves (a client cannot activate its "
                           "window or send it keys, and the headless compositor has no keyboard)")
            moves = []
        else:
            focus_window(title_regex)
            previous = table.getAccessibleAt(*first_current)
            wait_for(f"{program_name}: cell {first_current} focused when the window is activated",
                     lambda: is_focused(previous))
        for key, (to_row, to_column), heard in moves:
            focus.heard.clear()
            xdotool("key", "--clearmodifiers", key)
            wait_for(f"{program_name}: focus event naming {heard!r} after {key}", lambda: heard in focus.cell_names())
            target = table.getAccessibleAt(to_row, to_column)
            wait_for(f"{program_name}: cell ({to_row}, {to_column}) focused after {key}", lambda: is_focused(target))
            check(not is_focused(previous), f"{program_name}: {previous.name!r} is still focused after {key}")
            check(focus.cell_names() == [heard], f"{program_name}: after {key} heard {focus.cell_names()}")
            previous = target
    print(f"ok: {program_name}: {size[0]} x {size[1]} table {table_name!r}, {name!r} ({description}), headers {headers}, "
          f"label cells at {[place for _, place in at_index]}, {len(OUTSIDE_QUESTIONS[program_name])} questions "
          f"outside answered, heard {[move[2] for move in moves]} ({time.monotonic() - started:.1f} s)")


def check_packer(path):
    started = time.monotonic()
    with Program(path) as program:
        program.find("runpack's buttons", lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        check_frame(program, "runpack", "Komprese dat")
        names = {role: sorted(o.name for o in program.find_all(lambda o, r=role: o.getRole() == r))
                 for role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LABEL)}
        check(names[pyatspi.ROLE_TEXT] == ["Kompr. poměr", "Rozbalený soubor", "Sbalený soubor"],
              f"runpack: the edits are named {names[pyatspi.ROLE_TEXT]}")
        check(names[pyatspi.ROLE_PUSH_BUTTON] == ["Dekomprimovat", "Komprimovat", "Konec", "procházet", "procházet"],
              f"runpack: the buttons are named {names[pyatspi.ROLE_PUSH_BUTTON]}")
        check(names[pyatspi.ROLE_LABEL] == ["Kompr. poměr", "Rozbalený soubor", "Sbalený soubor"],
              f"runpack: the labels are named {names[pyatspi.ROLE_LABEL]}")

        # Packing with no names fails: the error box comes up as an alert that carries its text.
        pack = program.control(pyatspi.ROLE_PUSH_BUTTON, "Komprimovat")
        if ON_WAYLAND:
            not_on_wayland("runpack: Komprimovat pressed through AT-SPI, not clicked (a client neither moves the "
                           "pointer nor knows where the compositor put its window)")
            pack.queryAction().doAction(0)
        else:
            x, y, width, height = pack.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            # No --sync: this xdotool waits for ever when the pointer already stands there (a test
            # before may have clicked the same place), and one command's move and click reach the
            # server in order.
            xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")
        alert = program.find("alert", lambda o: o.getRole() == pyatspi.ROLE_ALERT)
        shown = [o.name for o in pyatspi.findAllDescendants(alert, lambda o: o.getRole() == pyatspi.ROLE_LABEL)
                 if o.name]
        said = alert.description
        check(alert.name == "runpack", f"runpack: the alert is named {alert.name!r}")
        check(said != "" and shown == [said], f"runpack: the alert says {said!r}, its box shows {shown}")
        ok = pyatspi.findDescendant(alert, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        ok.queryAction().doAction(0)
        wait_for("runpack: the alert closed",
                 lambda: pyatspi.findDescendant(program.app, lambda o: o.getRole() == pyatspi.ROLE_ALERT
                                                and o.getState().contains(pyatspi.STATE_SHOWING)) is None)
    print(f"ok: runpack: edits {names[pyatspi.ROLE_TEXT]}, buttons and labels named, "
          f"alert {said!r} ({time.monotonic() - started:.1f} s)")


def check_late_press(path, slowio):
    """An assistive tool's press clicks a tenth of a second after it presses. Dekomprimovat pressed
    as the pack's failing write begins, 20 ms before the work ends (the slowio preload library makes
    the packed file's first write fail after 20 ms and tells when it begins), must run nothing: one
    alert for the failed pack, and the plain file untouched."""
    started = time.monotonic()
    with tempfile.TemporaryDirectory() as work:
        plain = os.path.join(work, "plain.bin")
        packed = os.path.join(work, "packed.rle")
        ready = os.path.join(work, "ready")
        content = b"A" * 4096
        with open(plain, "wb") as file:
            file.write(content)
        env = dict(PROGRAM_ENV, LD_PRELOAD=slowio, SLOWIO_FILE=packed, SLOWIO_FAIL_WRITE="1",
                   SLOWIO_FAIL_DELAY_MS="20", SLOWIO_READY=ready)
        with Program(path, env) as program:
            program.control(pyatspi.ROLE_TEXT, "Rozbalený soubor").queryEditableText().setTextContents(plain)
            program.control(pyatspi.ROLE_TEXT, "Sbalený soubor").queryEditableText().setTextContents(packed)
            unpack = program.control(pyatspi.ROLE_PUSH_BUTTON, "Dekomprimovat").queryAction()
            program.control(pyatspi.ROLE_PUSH_BUTTON, "Komprimovat").queryAction().doAction(0)
            deadline = time.monotonic() + WAIT_SECONDS
            while not os.path.exists(ready):
                check(time.monotonic() < deadline, f"runpack: the pack's write did not begin within {WAIT_SECONDS} s")
                time.sleep(0.001)
            try:
                unpack.doAction(0)
            except GLib.GError:
                # A disabled button offers no press action, and Qt's bridge answers one with an error.
                pass
            alert = program.find("alert", lambda o: o.getRole() == pyatspi.ROLE_ALERT)
            said = alert.description
            check(said == "Disk full.", f"runpack: the failed pack's alert says {said!r}")
            pyatspi.findDescendant(alert, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON).queryAction().doAction(0)

            def late_unpack():
                with open(plain, "rb") as file:
                    changed = file.read() != content
                alerts = program.find_all(lambda o: o.getRole() == pyatspi.ROLE_ALERT
                                          and o.getState().contains(pyatspi.STATE_SHOWING) and o.description != said)
                return changed or alerts
            # The click would come a tenth of a second after the press: a second is ample.
            deadline = time.monotonic() + 1
            while time.monotonic() < deadline:
                pump_events()
                check(not late_unpack(), "runpack: Dekomprimovat, pressed as the pack ended, ran afterwards")
                time.sleep(0.02)
    print(f"ok: runpack: a press of Dekomprimovat 20 ms before the pack failed ran nothing "
          f"({time.monotonic() - started:.1f} s)")


def check_names_kept_during_work(path, slowio):
    """A pack whose first write stalls for 1.5 s and then fails (slowio): meanwhile an assistive
    tool's new text for an edit is refused, the edits say they are read-only, and the progress
    window is a dialog; once the failure's alert is closed, the edit takes the same new text."""
    started = time.monotonic()
    with tempfile.TemporaryDirectory() as work:
        plain = os.path.join(work, "plain.bin")
        packed = os.path.join(work, "packed.rle")
        other = os.path.join(work, "other.bin")
        ready = os.path.join(work, "ready")
        with open(plain, "wb") as file:
            file.write(b"A" * 4096)
        env = dict(PROGRAM_ENV, LD_PRELOAD=slowio, SLOWIO_FILE=packed, SLOWIO_FAIL_WRITE="1",
                   SLOWIO_FAIL_DELAY_MS="1500", SLOWIO_READY=ready)
        with Program(path, env) as program:
            source = program.control(pyatspi.ROLE_TEXT, "Rozbalený soubor")
            target = program.control(pyatspi.ROLE_TEXT, "Sbalený soubor")

            def text_of(edit):
                return edit.queryText().getText(0, -1)
            source.queryEditableText().setTextContents(plain)
            target.queryEditableText().setTextContents(packed)
            program.control(pyatspi.ROLE_PUSH_BUTTON, "Komprimovat").queryAction().doAction(0)
            wait_for("runpack: the pack's stalled write", lambda: os.path.exists(ready))
            progress = program.find("progress window", lambda o: o.getRole() == pyatspi.ROLE_DIALOG)
            check(progress.name == "Komprese dat", f"runpack: the progress window is named {progress.name!r}")
            source.queryEditableText().setTextContents(other)
            during = text_of(source)
            read_only = source.getState().contains(pyatspi.STATE_READ_ONLY)
            check(during == plain, f"runpack: during the pack an assistive tool changed the name to {during!r}")
            check(read_only, "runpack: during the pack the edit does not say it is read-only")
            alert = program.find("alert", lambda o: o.getRole() == pyatspi.ROLE_ALERT)
            check(alert.description == "Disk full.", f"runpack: the stalled pack's alert says {alert.description!r}")
            pyatspi.findDescendant(alert, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON).queryAction().doAction(0)
            wait_for("runpack: the edit editable again", lambda: source.getState().contains(pyatspi.STATE_EDITABLE))
            source.queryEditableText().setTextContents(other)
            check(text_of(source) == other, f"runpack: after the pack the edit shows {text_of(source)!r}")
    print(f"ok: runpack: during a pack the edits refused a new name and said they were read-only, the progress "
          f"window was a dialog; after it the name was taken ({time.monotonic() - started:.1f} s)")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: accessibility_e2e.py BIN_DIR SLOWIO_LIBRARY")
    bin_dir, slowio = sys.argv[1], sys.argv[2]
    started = time.monotonic()
    focus = FocusLog()
    try:
        check_viewer(focus, os.path.join(bin_dir, "codegrid"), "^ASCII tabulka str",
                     "ASCII tabulka stránky Win codepage 852", (27, 11),
                     [(7, 6, "A, 65", "U+0041 LATIN CAPITAL LETTER A")], ("5", "60"), (1, 1),
                     [("Right", (1, 2), "SOH, 1"), ("End", (1, 10), "HT, 9"), ("Down", (2, 10), "DC3, 19")],
                     [(11, (1, 0)), (22, (2, 0)), (6, (0, 6))])
        check_viewer(focus, os.path.join(bin_dir, "codelist"), "^ASCII tabulka$", "ASCII tabulka", (256, 2),
                     [(65, 1, "A, 65", "U+0041 LATIN CAPITAL LETTER A"),
                      (129, 1, "unassigned, 129", "U+0081 (unassigned in code page 1250)")], (None, "65"), (0, 1),
                     [("Down", (1, 1), "SOH, 1"), ("ctrl+End", (255, 1), "˙, 255")],
                     [(0, (0, 0)), (256, (128, 0))])
        check_packer(os.path.join(bin_dir, "runpack"))
        check_late_press(os.path.join(bin_dir, "runpack"), slowio)
        check_names_kept_during_work(os.path.join(bin_dir, "runpack"), slowio)
    except Failure as failure:
        print(f"accessibility_e2e: FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print(f"accessibility_e2e: PASS ({time.monotonic() - started:.1f} s)")


if __name__ == "__main__":
    main()
