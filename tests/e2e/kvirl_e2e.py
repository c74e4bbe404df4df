#!/usr/bin/python3
"""End-to-end test of the real kvirl program on its own X server.

    kvirl_e2e.py PATH_TO_KVIRL

Starts a private Xvfb, runs kvirl on it as a desktop session would, and drives it with real
input events through xdotool: it slows the animation to 120 ms with the keyboard, turns the
pyramid right and left with mouse clicks, with Space and with Enter, and closes the window the
way a window manager does. The direction is judged from the pictures the display image shows,
grabbed over and over through one Xlib connection. Exits 0 when every check holds; otherwise
prints what went wrong and exits 1.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

try:
    from Xlib import X, display as xdisplay, error as xerror
    from Xlib.protocol import event as xevent
except ImportError:
    sys.exit("kvirl_e2e: python3-xlib is missing (scripts/install-deps installs it)")

from processes import ProcessError, end_with_parent, run_quietly, stop_process
from x_server import XServer

WINDOW_TITLE = "Квирл"
# The window class that the desktop entry's StartupWMClass names, so that a desktop ties the
# running window to the entry and its icon.
WINDOW_CLASS = "Kvirl"
# The name the program is started under. Qt would make a window class of it ("Kvirl-e2e") if
# the program gave none of its own; the instance name follows it, as X11 programs do.
PROGRAM_NAME = "kvirl-e2e"

# Places in the window's client area, in pixels, as the window lays out its controls.
DISPLAY_AREA = (8, 8, 182, 163)  # x, y, width, height of the display image at its largest
LABEL_AREA = (192, 0, 33, 17)  # the period label, up to the client area's right edge
BACKGROUND_POINT = (2, 2)  # bare window background, left of and above the display
LEFT_BUTTON_CENTRE = (16 + 73 // 2, 184 + 25 // 2)  # "Влево"
RIGHT_BUTTON_CENTRE = (112 + 73 // 2, 184 + 25 // 2)  # "Вправо"

START_PERIOD_MS = 80
SLOWEST_PERIOD_MS = 120

# Colours of the frame pictures as the 24-bit server hands them back (blue, green, red, pad).
RED = b"\x00\x00\xff"
BLUE = b"\xff\x00\x00"
BLACK = b"\x00\x00\x00"
GREY = b"\xc0\xc0\xc0"
INK_NAMES = {RED: "red", BLUE: "blue", BLACK: "black", GREY: "grey"}

# Each frame is known by the colours of its face columns. These points lie well inside the
# columns, above (y 60) and below (y 100) the equator, at the same x in every frame; in the
# picture's own coordinates.
SAMPLE_POINTS = [(x, y) for y in (60, 100) for x in (36, 75, 105, 145)]
A_COLUMNS = ["red", "blue", "blue", "red"]
B_COLUMNS = ["blue", "red", "blue", "red"]
C_COLUMNS = ["blue", "red", "red", "blue"]  # A with red and blue exchanged
D_COLUMNS = ["red", "blue", "red", "blue"]  # B with red and blue exchanged
FRAME_SIGNATURES = {
    "A": A_COLUMNS * 2,
    "B": B_COLUMNS * 2,
    "C": C_COLUMNS * 2,
    "D": D_COLUMNS * 2,
}
# The order in which the faces travel to the right; leftward is the same cycle backwards.
RIGHTWARD_ORDER = "ABCD"
# B, C and D have one more row than A; it is black under the left half of the picture.
EXTRA_ROW = 162
EXTRA_ROW_LAST_BLACK = 90

# A change between two grabs only counts as one step of the animation when the grabs were this
# close together: a stall of this test longer than that could hide frames, and three hidden
# frames would look like one step the other way.
MAX_GAP_FOR_A_STEP_S = 0.05
# Grabbing without a pause would take the CPU away from the program on a small machine.
GRAB_PAUSE_S = 0.005
# How many single steps show a direction beyond doubt.
STEPS_TO_SHOW_DIRECTION = 8
# After a click or key press, the program may still take a tick or two in the old direction
# before it reads the input; a handful more means the input did nothing.
STEPS_ALLOWED_BEFORE_A_SWITCH = 4

# Generous limits, for a loaded machine; nothing is judged by how fast it goes.
WINDOW_TIMEOUT_S = 30
LABEL_TIMEOUT_S = 10
DIRECTION_TIMEOUT_S = 30
EXIT_TIMEOUT_S = 10

# Lines on kvirl's standard error that are about the machine, not the program, and so allowed.
# Debian 12 gives none once XDG_RUNTIME_DIR is set (without it Qt says "QStandardPaths:
# XDG_RUNTIME_DIR not set, ..."); a prefix added here needs the reason beside it.
HARMLESS_STDERR_PREFIXES = ()


class TestFailure(Exception):
    """A check of the program's behaviour did not hold."""


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def log(message):
    print(f"kvirl_e2e: {message}", flush=True)


# ---------------------------------------------------------------------------------------------
# The program and its window


def start_kvirl(program, server, work_dir):
    env = server.client_environment()
    # A desktop session gives every program a private runtime directory; Qt complains without.
    runtime_dir = os.path.join(work_dir, "runtime")
    os.mkdir(runtime_dir, 0o700)
    env["XDG_RUNTIME_DIR"] = runtime_dir
    # The program must find the X server by itself, as it does on a desktop.
    for variable in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY"):
        env.pop(variable, None)
    stdout_path = os.path.join(work_dir, "kvirl.stdout")
    stderr_path = os.path.join(work_dir, "kvirl.stderr")
    with open(stdout_path, "w") as stdout, open(stderr_path, "w") as stderr:
        process = subprocess.Popen([PROGRAM_NAME], executable=program, env=env,
                                   stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr,
                                   preexec_fn=end_with_parent)
    return process, stdout_path, stderr_path


def viewable_top_level_windows(screen):
    """The windows mapped on the screen: with no window manager, the children of the root."""
    windows = []
    for child in screen.root.query_tree().children:
        try:
            if child.get_attributes().map_state == X.IsViewable:
                windows.append(child)
        except xerror.BadWindow:
            pass  # gone while we looked
    return windows


def window_title(connection, window):
    # Qt sets the title as UTF-8 in _NET_WM_NAME; the old WM_NAME cannot carry Cyrillic.
    try:
        value = window.get_full_property(connection.intern_atom("_NET_WM_NAME"), 0)
    except xerror.BadWindow:
        return None
    return value.value.decode("utf-8", "replace") if value else None


def find_main_window(connection, process):
    deadline = time.monotonic() + WINDOW_TIMEOUT_S
    while time.monotonic() < deadline:
        check(process.poll() is None, f"kvirl exited with {process.returncode} before its "
              "window appeared")
        screen = connection.screen()
        matches = [w for w in viewable_top_level_windows(screen)
                   if window_title(connection, w) == WINDOW_TITLE]
        if matches:
            check(len(matches) == 1, f"{len(matches)} windows are called {WINDOW_TITLE}")
            return matches[0]
        time.sleep(0.05)
    raise TestFailure(f"no window called {WINDOW_TITLE} appeared")


def describe_windows(connection, windows):
    return ", ".join(f"{w.id:#x} {window_title(connection, w)!r}" for w in windows) or "none"


# ---------------------------------------------------------------------------------------------
# Input


class Input:
    """Real input events through xdotool (XTEST), as a user's keyboard and mouse make them."""

    def __init__(self, server, window):
        self.env = server.client_environment()
        self.window = str(window.id)

    def xdotool(self, *arguments):
        run_quietly(["xdotool", *arguments], env=self.env)

    def focus_window(self):
        # With no window manager nothing gives the window the keyboard, so do what one would.
        self.xdotool("windowfocus", "--sync", self.window)

    def click(self, point):
        x, y = point
        self.xdotool("mousemove", "--sync", "--window", self.window, str(x), str(y))
        self.xdotool("click", "1")

    def key(self, name):
        self.xdotool("key", name)


# ---------------------------------------------------------------------------------------------
# What the window shows


class Screen:
    """Reads the window's pixels through one long-lived Xlib connection."""

    def __init__(self, connection, window):
        self.connection = connection
        self.window = window
        # Each frame's pixels the first time it was seen: it must look the same every time.
        self.known_pictures = {}
        # The window's own colour, read once the window is sure to be painted.
        self.background = None

    def grab(self, area):
        x, y, width, height = area
        return self.window.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data

    def grab_label(self):
        return self.grab(LABEL_AREA)

    def grab_frame(self, blank_allowed=False):
        """The frame the display shows now, "A" to "D"; None, where allowed, while it shows
        nothing yet."""
        picture = self.grab(DISPLAY_AREA)
        frame = self.classify(picture)
        if frame is None:
            check(blank_allowed, "the display went blank")
            return None
        first_seen = self.known_pictures.setdefault(frame, picture)
        check(picture == first_seen, f"picture {frame} looks different from the first time")
        return frame

    def classify(self, picture):
        inks = [ink_at(picture, point) for point in SAMPLE_POINTS]
        if all(ink == inks[0] for ink in inks):
            # One colour all over: the window is not painted yet (the server shows black), or
            # the display has no picture yet and shows the window's background.
            return None
        for frame, signature in FRAME_SIGNATURES.items():
            if inks == signature:
                self.check_extra_row(picture, frame)
                return frame
        raise TestFailure(f"the display shows none of the four frames; face colours {inks}")

    def check_extra_row(self, picture, frame):
        row = [pixel_at(picture, (x, EXTRA_ROW)) for x in range(DISPLAY_AREA[2])]
        if frame == "A":
            if self.background is None:
                x, y = BACKGROUND_POINT
                self.background = self.grab((x, y, 1, 1))[:3]
            # A is a row shorter: the display's last row then shows the window behind it.
            check(all(p == self.background for p in row),
                  "the row below picture A does not show the window's background")
        else:
            expected = [BLACK] * (EXTRA_ROW_LAST_BLACK + 1)
            expected += [GREY] * (DISPLAY_AREA[2] - len(expected))
            check(row == expected, f"the bottom row of picture {frame} is not half black")


def pixel_at(picture, point):
    x, y = point
    offset = (y * DISPLAY_AREA[2] + x) * 4
    return picture[offset:offset + 3]


def ink_at(picture, point):
    pixel = pixel_at(picture, point)
    return INK_NAMES.get(pixel, "#" + pixel[::-1].hex())


def step_between(old, new):
    """+1 for one step rightward (A→B…D→A), -1 for one step leftward, 0 for anything else."""
    distance = (RIGHTWARD_ORDER.index(new) - RIGHTWARD_ORDER.index(old)) % 4
    return {1: +1, 3: -1}.get(distance, 0)


def direction_name(step):
    return "rightward" if step > 0 else "leftward"


def wait_for_first_frame(screen):
    deadline = time.monotonic() + WINDOW_TIMEOUT_S
    while time.monotonic() < deadline:
        frame = screen.grab_frame(blank_allowed=True)
        if frame is not None:
            return frame
        time.sleep(GRAB_PAUSE_S)
    raise TestFailure("the display never showed a picture")


def expect_direction(screen, expected_step, what, steps_allowed_before=0):
    """Watches the display until it has turned STEPS_TO_SHOW_DIRECTION single steps the
    expected way. Steps the other way are allowed only before the first expected one, and only
    as many as the program may take before it reads the input that turned it."""
    old_frame, old_grab_started = screen.grab_frame(), time.monotonic()
    frames_seen, change_times = [old_frame], []
    steps_before, steps_after = 0, 0
    deadline = time.monotonic() + DIRECTION_TIMEOUT_S
    while steps_after < STEPS_TO_SHOW_DIRECTION:
        check(time.monotonic() < deadline,
              f"{what}: {steps_after} steps {direction_name(expected_step)} in "
              f"{DIRECTION_TIMEOUT_S} s; frames seen {''.join(frames_seen)}")
        time.sleep(GRAB_PAUSE_S)
        grab_started = time.monotonic()
        frame = screen.grab_frame()
        grab_finished = time.monotonic()
        if frame == old_frame:
            old_grab_started = grab_started
            continue
        frames_seen.append(frame)
        change_times.append(grab_finished)
        # The two pictures were taken somewhere between the start of the one grab and the end
        # of the other.
        close_enough = grab_finished - old_grab_started <= MAX_GAP_FOR_A_STEP_S
        step = step_between(old_frame, frame) if close_enough else 0
        if step == expected_step:
            steps_after += 1
        elif step != 0:
            check(steps_after == 0, f"{what}: a step {direction_name(step)} ({old_frame}→"
                  f"{frame}) after going {direction_name(expected_step)}; frames seen "
                  f"{''.join(frames_seen)}")
            steps_before += 1
            check(steps_before <= steps_allowed_before,
                  f"{what}: still going {direction_name(step)}; frames seen "
                  f"{''.join(frames_seen)}")
        old_frame, old_grab_started = frame, grab_started
    period_ms = 1000 * (change_times[-1] - change_times[0]) / (len(change_times) - 1)
    log(f"{what}: {direction_name(expected_step)}, frames {''.join(frames_seen)}, "
        f"about {period_ms:.0f} ms a frame")


def is_uniform(pixels):
    """True for an area of one colour: an empty label, say."""
    return len({pixels[i:i + 3] for i in range(0, len(pixels), 4)}) == 1


def wait_for_label(screen, is_wanted, what):
    deadline = time.monotonic() + LABEL_TIMEOUT_S
    while time.monotonic() < deadline:
        label = screen.grab_label()
        if is_wanted(label):
            return label
        time.sleep(GRAB_PAUSE_S)
    raise TestFailure(f"the period label {what} (waited {LABEL_TIMEOUT_S} s)")


def wait_for_label_change(screen, old_label, what):
    return wait_for_label(screen, lambda now: now != old_label, what)


# ---------------------------------------------------------------------------------------------
# The scenario


def slow_down_to_slowest(screen, keys):
    """Tab to the scroll bar and step it down to its end with the arrow key, one step at a
    time: the label, which shows the period from the next tick on, must change at every step,
    and once the bar is at its end neither Down nor End may move it further."""
    # The label is empty until the first tick, and may be painted a moment after the display.
    label = wait_for_label(screen, lambda now: not is_uniform(now), "stayed empty")
    keys.key("Tab")
    for period in range(START_PERIOD_MS + 1, SLOWEST_PERIOD_MS + 1):
        keys.key("Down")
        label = wait_for_label_change(screen, label, f"did not change after Down to {period} ms")
    slowest_label = label
    keys.key("Down")
    keys.key("End")
    # One step up must show a new period, and one step down the slowest again; had Down or End
    # gone past the end, the label could not come back to the slowest period's picture.
    keys.key("Up")
    wait_for_label_change(screen, slowest_label, "did not change after Up")
    keys.key("Down")
    wait_for_label(screen, lambda now: now == slowest_label,
                   f"did not come back to its picture at {SLOWEST_PERIOD_MS} ms after Down, End, "
                   "Up, Down: the bar did not stop there")
    log(f"the label changed at each of the {SLOWEST_PERIOD_MS - START_PERIOD_MS} steps to "
        f"{SLOWEST_PERIOD_MS} ms and the bar stops there")


def close_as_window_manager_does(connection, window):
    """Sends WM_DELETE_WINDOW, which a window manager sends when the user closes a window."""
    wm_protocols = connection.intern_atom("WM_PROTOCOLS")
    wm_delete_window = connection.intern_atom("WM_DELETE_WINDOW")
    protocols = window.get_wm_protocols() or []
    # A window manager only asks windows that take part in the protocol.
    check(wm_delete_window in protocols, "the window does not take WM_DELETE_WINDOW")
    message = xevent.ClientMessage(window=window, client_type=wm_protocols,
                                   data=(32, [wm_delete_window, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    connection.sync()


def wait_for_exit(process, connection, main_window):
    """Waits for kvirl to end, failing at once should any other window show up meanwhile (a
    message box, say)."""
    deadline = time.monotonic() + EXIT_TIMEOUT_S
    while process.poll() is None:
        others = [w for w in viewable_top_level_windows(connection.screen()) if w != main_window]
        check(not others, f"a window appeared after the close: "
              f"{describe_windows(connection, others)}")
        check(time.monotonic() < deadline,
              f"kvirl did not exit within {EXIT_TIMEOUT_S} s after the close")
        time.sleep(0.02)
    return process.returncode


def check_output(stdout_path, stderr_path):
    with open(stdout_path) as stdout:
        printed = stdout.read()
    check(printed == "", f"kvirl printed on standard output: {printed!r}")
    with open(stderr_path) as stderr:
        lines = stderr.read().splitlines()
    harmless = [line for line in lines if line.startswith(HARMLESS_STDERR_PREFIXES)]
    for line in harmless:
        log(f"harmless line on standard error: {line}")
    others = [line for line in lines if line not in harmless]
    check(not others, "kvirl wrote on standard error:\n  " + "\n  ".join(others))


def run_scenario(program, work_dir):
    server = XServer(work_dir)
    kvirl = None
    try:
        log(f"Xvfb on display {server.name}")
        kvirl, stdout_path, stderr_path = start_kvirl(program, server, work_dir)
        # This test is a client of the server too, and finds its cookie the same way.
        os.environ["XAUTHORITY"] = server.client_auth
        connection = xdisplay.Display(server.name)
        window = find_main_window(connection, kvirl)
        wm_class = window.get_wm_class()
        check(wm_class == (PROGRAM_NAME, WINDOW_CLASS),
              f"the window's class is {wm_class}, not ({PROGRAM_NAME!r}, {WINDOW_CLASS!r})")
        screen = Screen(connection, window)
        keys_and_mouse = Input(server, window)

        log(f"first frame seen: {wait_for_first_frame(screen)}")
        keys_and_mouse.focus_window()
        slow_down_to_slowest(screen, keys_and_mouse)
        expect_direction(screen, -1, "at start")

        keys_and_mouse.click(RIGHT_BUTTON_CENTRE)
        expect_direction(screen, +1, "after a click on Вправо", STEPS_ALLOWED_BEFORE_A_SWITCH)
        keys_and_mouse.click(LEFT_BUTTON_CENTRE)
        expect_direction(screen, -1, "after a click on Влево", STEPS_ALLOWED_BEFORE_A_SWITCH)

        # The click left the focus on Влево; the tab order goes on to the scroll bar, Вправо
        # and round to Влево.
        keys_and_mouse.key("Tab")
        keys_and_mouse.key("Tab")
        keys_and_mouse.key("space")
        expect_direction(screen, +1, "after Tab, Tab, Space", STEPS_ALLOWED_BEFORE_A_SWITCH)
        keys_and_mouse.key("Tab")
        keys_and_mouse.key("Return")
        expect_direction(screen, -1, "after Tab, Enter", STEPS_ALLOWED_BEFORE_A_SWITCH)

        others = [w for w in viewable_top_level_windows(connection.screen()) if w != window]
        check(not others, f"other windows are open: {describe_windows(connection, others)}")
        close_as_window_manager_does(connection, window)
        status = wait_for_exit(kvirl, connection, window)
        check(status == 0, f"kvirl exited with status {status} after the close")
        log("the close ended kvirl with status 0")
        connection.close()
        check_output(stdout_path, stderr_path)
    finally:
        if kvirl is not None:
            stop_process(kvirl)
        server.stop()


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} PATH_TO_KVIRL")
    program = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "xauth", "xdotool"):
        if shutil.which(tool) is None:
            sys.exit(f"kvirl_e2e: {tool} is missing (scripts/install-deps installs it)")
    work_dir = tempfile.mkdtemp(prefix="kvirl-e2e-")
    try:
        run_scenario(program, work_dir)
    except Exception as failure:
        if not isinstance(failure, (TestFailure, ProcessError)):
            traceback.print_exc()
        print(f"kvirl_e2e: FAILED: {failure}", file=sys.stderr)
        show_file(os.path.join(work_dir, "kvirl.stderr"), "kvirl's standard error")
        show_file(os.path.join(work_dir, "xvfb.log"), "Xvfb's log")
        return 1
    finally:
        shutil.rmtree(work_dir, ignore_errors=True)
    log("passed")
    return 0


def show_file(path, what):
    if os.path.exists(path) and os.path.getsize(path) > 0:
        with open(path) as file:
            print(f"--- {what}:\n{file.read()}---", file=sys.stderr)


if __name__ == "__main__":
    sys.exit(main())
