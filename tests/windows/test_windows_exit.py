"""How the Windows program ends when a control operation fails, checked under Wine.

The exit probe (tests/app/ExitProbe.cpp) puts the real window together with one view operation
refused, and fails as the program fails. It runs here in a Wine prefix of this module's own,
made afresh, with a private X server (Xvfb) as the screen:

- on the offscreen and minimal platforms, where nobody could dismiss a message box, every
  failing operation ends the probe with status 1 and one line on standard error that names it;
- on the windows platform, the one Windows users get, a message box over the window names the
  operation: its text is copied with Ctrl+C, as a Windows message box allows, and read from the
  X clipboard, which Wine shares with Windows'. The probe waits on the box; once Return has
  dismissed it, it ends with status 1. A failure while the window is being put together and one
  from the running event loop are both checked.

Wine passes no QT_* variable from Linux into the program, so the platform is chosen with
-platform.

No wait here has a time of its own, since none of the checks is about time: each lasts until
what it waits for comes, or until the probe ends without it, however busy the machine. A probe
that hangs is ended by the module's limit in CTest (tests/windows/CMakeLists.txt), and the last
step logged says where it hung. A key that may be lost (Ctrl+C or Return sent to a box Wine has
just mapped) is given again while its effect has not come; given twice, it does no harm.
"""

import logging
import subprocess
import time

import pytest
from Xlib import X, Xatom, error as xerror

from kvirl_window import window_title
from processes import ProcessError, run_quietly, stop_process

logger = logging.getLogger(__name__)

WINDOW_TITLE = "Квирл"
OPERATIONS = ("SetDisplayPicture", "SetPeriodText", "SetTimerPeriod", "GetSpeedValue")
HEADLESS_PLATFORMS = ("offscreen", "minimal")
# SetDisplayPicture fails while the window is put together, before the event loop runs;
# GetSpeedValue once the loop runs, on the scroll step the probe makes then.
BOX_OPERATIONS = ("SetDisplayPicture", "GetSpeedValue")

# How long a key is given to take effect before it is given again.
KEY_AGAIN_S = 3
# How often a look for what is awaited is made.
LOOK_EVERY_S = 0.1


def failure_line(operation):
    """What the probe says on standard error, as the Linux program does."""
    return f"kvirl: fatal error: {operation}: refused by the test"


def start(prefix, probe, *arguments):
    return prefix.start(probe, arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                        text=True)


def error_lines(stderr_text):
    # Windows programs end their lines with CR LF.
    return stderr_text.replace("\r\n", "\n").splitlines()


def finish(process, what):
    """The probe's status and standard error once it has ended."""
    logger.info(f"{what}: waiting for the probe to end")
    _, stderr = process.communicate()
    return process.returncode, error_lines(stderr)


@pytest.mark.parametrize("platform", HEADLESS_PLATFORMS)
@pytest.mark.parametrize("operation", OPERATIONS)
def test_failure_ends_the_probe_where_nobody_sees_the_screen(wine_prefix, exit_probe, platform,
                                                             operation):
    what = f"{operation} refused on {platform}"
    started = time.monotonic()
    status, lines = finish(start(wine_prefix, exit_probe, "-platform", platform, operation), what)
    assert status == 1, f"{what}: status {status}, not 1"
    assert lines == [failure_line(operation)], \
        f"{what}: standard error was {lines!r}, not {[failure_line(operation)]!r}"
    logger.info(f"{what}: status 1, {lines[0]!r}, in {time.monotonic() - started:.1f} s")


# ---------------------------------------------------------------------------------------------
# The message box on the windows platform


def is_dialog_over_a_window(connection, window):
    """Wine marks a window that another owns, as a message box is owned by the window it is
    shown over, as a dialog transient for its owner."""
    kinds = window.get_full_property(connection.intern_atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM)
    dialog = connection.intern_atom("_NET_WM_WINDOW_TYPE_DIALOG")
    return (kinds is not None and dialog in kinds.value
            and window.get_wm_transient_for() is not None)


def ended_without(process, what, awaited):
    status, lines = finish(process, what)
    return AssertionError(f"{what}: the probe ended with status {status} before {awaited}; "
                          f"standard error: {lines!r}")


def wait_for_box(connection, server, process, what):
    """The message box: a window called as the program's window, which xdotool finds, shown as
    a dialog over another."""
    logger.info(f"{what}: waiting for the message box")
    while True:
        if process.poll() is not None:
            raise ended_without(process, what, "a message box was seen")
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                f"^{WINDOW_TITLE}$"], env=server.client_environment(),
                               capture_output=True, text=True)
        boxes = []
        for window_id in found.stdout.split():
            window = connection.create_resource_object("window", int(window_id))
            try:
                if (window_title(connection, window) == WINDOW_TITLE
                        and is_dialog_over_a_window(connection, window)):
                    boxes.append(window)
            except xerror.BadWindow:
                pass  # gone while we looked
        if boxes:
            assert len(boxes) == 1, f"{what}: {len(boxes)} message boxes"
            return boxes[0]
        time.sleep(LOOK_EVERY_S)


class Clipboard:
    """The X clipboard, through a window of this test's own: taken first, so that nothing left
    in it from before is read, and read, as UTF-8, once somebody else has taken it."""

    def __init__(self, connection):
        self.connection = connection
        self.window = connection.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.clipboard = connection.intern_atom("CLIPBOARD")

    def take(self):
        self.window.set_selection_owner(self.clipboard, X.CurrentTime)
        self.connection.sync()

    def read(self, owner_alive):
        """The text another client has put in the clipboard since take(), or None; the answer
        is awaited for as long as `owner_alive()` holds."""
        if self.connection.get_selection_owner(self.clipboard) in (self.window, X.NONE):
            return None
        landing = self.connection.intern_atom("KVIRL_CLIPBOARD")
        self.window.convert_selection(self.clipboard, self.connection.intern_atom("UTF8_STRING"),
                                      landing, X.CurrentTime)
        self.connection.flush()
        while owner_alive():
            if not self.connection.pending_events():
                time.sleep(0.02)
                continue
            event = self.connection.next_event()
            if event.type == X.SelectionNotify and event.requestor == self.window:
                if event.property == X.NONE:
                    return None
                value = self.window.get_full_property(landing, X.AnyPropertyType)
                return value.value.decode("utf-8") if value else None
        return None

    def close(self):
        self.window.destroy()


def give_key(server, box, key):
    run_quietly(["xdotool", "windowfocus", "--sync", str(box.id)],
                env=server.client_environment())
    run_quietly(["xdotool", "key", key], env=server.client_environment())


def box_text(connection, server, box, process, what):
    """What the box says. Qt's message box copies, on Ctrl+C, its title, text and buttons
    between lines of dashes, as Windows' own message boxes do."""
    logger.info(f"{what}: copying the box's text")
    clipboard = Clipboard(connection)
    try:
        clipboard.take()
        attempts = 0
        while process.poll() is None:
            # Under Wine the copy takes a while to reach the X clipboard, and keys sent to a box
            # just mapped may be lost; so they are given again until the copy arrives.
            attempts += 1
            give_key(server, box, "ctrl+c")
            given = time.monotonic()
            while process.poll() is None and time.monotonic() < given + KEY_AGAIN_S:
                copied = clipboard.read(lambda: process.poll() is None)
                if copied is not None:
                    logger.info(f"copied after {attempts} Ctrl+C")
                    return [part.strip() for part in copied.split("---------------------------")
                            if part.strip()]
                time.sleep(LOOK_EVERY_S)
    finally:
        clipboard.close()
    raise ended_without(process, what, "the box's text reached the clipboard")


def dismiss(connection, server, box, process):
    """Return, as a person dismisses the box, given again while the box is still there."""
    while process.poll() is None and window_title(connection, box) is not None:
        try:
            give_key(server, box, "Return")
        except ProcessError:
            if window_title(connection, box) is not None:
                raise
            return  # closed by the Return before
        try:
            process.wait(timeout=KEY_AGAIN_S)
        except subprocess.TimeoutExpired:
            pass


@pytest.mark.parametrize("operation", BOX_OPERATIONS)
def test_failure_shows_a_message_box_on_the_windows_platform(wine_prefix, exit_probe, x_server,
                                                             xlib_connection, operation):
    server, connection = x_server, xlib_connection
    what = f"{operation} refused on the windows platform"
    process = start(wine_prefix, exit_probe, operation)
    try:
        box = wait_for_box(connection, server, process, what)
        parts = box_text(connection, server, box, process, what)
        assert len(parts) == 3, \
            f"{what}: the box copied {parts!r}, not a title, a text and buttons"
        title, text, _ = parts
        assert title == WINDOW_TITLE, f"{what}: the box's title is {title!r}"
        assert text == f"Неустранимая ошибка: {operation}: refused by the test", \
            f"{what}: the box says {text!r}"
        assert process.poll() is None, f"{what}: the probe ended while its box was shown"
        logger.info(f"{what}: box {box.id:#x} {title!r} says {text!r}")
        dismiss(connection, server, box, process)
        status, lines = finish(process, what)
    finally:
        stop_process(process)
    assert status == 1, f"{what}: status {status} after the box was dismissed, not 1"
    assert lines == [failure_line(operation)], f"{what}: standard error was {lines!r}"
    logger.info(f"{what}: Return dismissed the box, status 1")
