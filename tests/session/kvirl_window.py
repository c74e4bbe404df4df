"""The program's window as a client of its X server sees and drives it, whichever system the
program was built for: Kvirl on Linux, or Kvirl.exe under Wine, whose windows are X windows too.

Finds the window by its caption, reads the display's pictures and the label from screen grabs
through one Xlib connection, presses keys and clicks through xdotool (XTEST, as a user's keyboard
and mouse make them), and closes the window as a window manager does. The scenario that both
end-to-end tests run is here too, in its three parts: `slow_down_to_slowest`,
`turn_with_buttons_and_keys` and `close_and_expect_status_0`.
"""

import logging
import shutil
import statistics
import time

from Xlib import X, error as xerror
from Xlib.protocol import event as xevent

from processes import ProcessError, run_quietly

logger = logging.getLogger(__name__)

WINDOW_TITLE = "Квирл"
CLIENT_AREA = (225, 221)

# Places in the window's client area, in pixels, as the window lays out its controls.
DISPLAY_AREA = (8, 8, 182, 163)  # x, y, width, height of the display image at its largest
LABEL_AREA = (192, 0, 33, 17)  # the period label, up to the client area's right edge
BACKGROUND_POINT = (2, 2)  # bare window background, left of and above the display
LEFT_BUTTON_AREA = (16, 184, 73, 25)  # "Влево"
RIGHT_BUTTON_AREA = (112, 184, 73, 25)  # "Вправо"
SCROLL_BAR_AREA = (200, 24, 17, 185)
# A point on the scroll bar's thumb while the bar is at its slow end, the bottom: just above the
# bottom arrow, which is no taller than the bar is wide in Qt's Fusion style or Windows' own.
THUMB_AT_SLOWEST = (SCROLL_BAR_AREA[0] + SCROLL_BAR_AREA[2] // 2,
                    SCROLL_BAR_AREA[1] + SCROLL_BAR_AREA[3] - SCROLL_BAR_AREA[2] - 4)
# How far the thumb is dragged towards the fast end, in steps: some 50 of the bar's 119.
DRAG_STEPS_PX = [10] * 6
# How long the dragged thumb is held before it is let go: a few ticks at 120 ms.
DRAG_HOLD_S = 0.5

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
# After an input that turns the picture through a path slower than the keyboard's and mouse's
# (a screen reader's action), the program may still take a tick or two in the old direction
# before it reads the input; a handful more means the input did nothing.
STEPS_ALLOWED_BEFORE_A_SWITCH = 4
# A click or key press is read within a few milliseconds, well within a period of 120 ms: only
# a tick that was due as the input came may still go the old way, and the next goes the new.
STEPS_BEFORE_THE_NEXT_FRAME = 1

# Generous limits, for a loaded machine; nothing is judged by how fast it goes.
WINDOW_TIMEOUT_S = 30
LABEL_TIMEOUT_S = 10
DIRECTION_TIMEOUT_S = 30
EXIT_TIMEOUT_S = 10


def require_tools(*tools):
    """Fails, naming the first tool missing from PATH, unless every one is there."""
    for tool in tools:
        if shutil.which(tool) is None:
            raise ProcessError(f"{tool} is missing (scripts/install-deps installs it)")


# ---------------------------------------------------------------------------------------------
# The window


def visible_top_level_windows(screen):
    """The windows one could see on the screen: with no window manager, the mapped children of
    the root that lie at least partly on it. Wine keeps a 1×1 window of its own mapped just off
    the screen's top left corner, for none to see."""
    windows = []
    for child in screen.root.query_tree().children:
        try:
            if child.get_attributes().map_state != X.IsViewable:
                continue
            place = child.get_geometry()
        except (xerror.BadWindow, xerror.BadDrawable):
            # Gone while we looked: a window's attributes then give BadWindow, its geometry
            # BadDrawable.
            continue
        if (place.x + place.width > 0 and place.y + place.height > 0 and
                place.x < screen.width_in_pixels and place.y < screen.height_in_pixels):
            windows.append(child)
    return windows


def window_title(connection, window):
    # The title comes as UTF-8 in _NET_WM_NAME; the old WM_NAME cannot carry Cyrillic.
    try:
        value = window.get_full_property(connection.intern_atom("_NET_WM_NAME"), 0)
    except xerror.BadWindow:
        return None
    return value.value.decode("utf-8", "replace") if value else None


def find_main_window(connection, process):
    deadline = time.monotonic() + WINDOW_TIMEOUT_S
    while time.monotonic() < deadline:
        assert process.poll() is None, (f"the program exited with {process.returncode} "
                                        "before its window appeared")
        screen = connection.screen()
        matches = [w for w in visible_top_level_windows(screen)
                   if window_title(connection, w) == WINDOW_TITLE]
        if matches:
            assert len(matches) == 1, f"{len(matches)} windows are called {WINDOW_TITLE}"
            return matches[0]
        time.sleep(0.05)
    raise AssertionError(f"no window called {WINDOW_TITLE} appeared")


def check_client_area(window):
    """With no window manager to frame it, the window's X window is its client area."""
    place = window.get_geometry()
    size = (place.width, place.height)
    assert size == CLIENT_AREA, (f"the client area is {size[0]}×{size[1]}, not "
                                 f"{CLIENT_AREA[0]}×{CLIENT_AREA[1]}")


def describe_windows(connection, windows):
    return ", ".join(f"{w.id:#x} {window_title(connection, w)!r}" for w in windows) or "none"


def other_windows(connection, main_window):
    return [w for w in visible_top_level_windows(connection.screen()) if w != main_window]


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

    def move_to(self, point):
        x, y = point
        self.xdotool("mousemove", "--sync", "--window", self.window, str(x), str(y))

    def click(self, point, button=1):
        self.move_to(point)
        self.xdotool("click", str(button))

    def press(self, point):
        self.move_to(point)
        self.xdotool("mousedown", "1")

    def release(self):
        self.xdotool("mouseup", "1")

    def key(self, name):
        self.xdotool("key", name)


def centre(area):
    x, y, width, height = area
    return (x + width // 2, y + height // 2)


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

    def window_background(self):
        if self.background is None:
            x, y = BACKGROUND_POINT
            self.background = self.grab((x, y, 1, 1))[:3]
        return self.background

    def grab_frame(self, blank_allowed=False):
        """The frame the display shows now, "A" to "D"; None, where allowed, while it shows
        nothing yet."""
        picture = self.grab(DISPLAY_AREA)
        frame = self.classify(picture)
        if frame is None:
            assert blank_allowed, "the display went blank"
            return None
        first_seen = self.known_pictures.setdefault(frame, picture)
        assert picture == first_seen, f"picture {frame} looks different from the first time"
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
        raise AssertionError(f"the display shows none of the four frames; face colours {inks}")

    def check_extra_row(self, picture, frame):
        row = [pixel_at(picture, (x, EXTRA_ROW)) for x in range(DISPLAY_AREA[2])]
        if frame == "A":
            # A is a row shorter: the display's last row then shows the window behind it.
            assert all(p == self.window_background() for p in row), \
                "the row below picture A does not show the window's background"
        else:
            expected = [BLACK] * (EXTRA_ROW_LAST_BLACK + 1)
            expected += [GREY] * (DISPLAY_AREA[2] - len(expected))
            assert row == expected, f"the bottom row of picture {frame} is not half black"


def pixel_at(picture, point, width=DISPLAY_AREA[2]):
    x, y = point
    offset = (y * width + x) * 4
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
    raise AssertionError("the display never showed a picture")


def expect_direction(screen, expected_step, what, steps_allowed_before=0, period_ms=None):
    """Watches the display until it has turned STEPS_TO_SHOW_DIRECTION single steps the
    expected way. Steps the other way are allowed only before the first expected one, and only
    as many as the program may take before it reads the input that turned it. Given the period,
    the time between two frames, taken over the single steps seen, must be about that."""
    old_frame, old_grab_started = screen.grab_frame(), time.monotonic()
    frames_seen, step_times_s = [old_frame], []
    old_change = None
    steps_before, steps_after = 0, 0
    deadline = time.monotonic() + DIRECTION_TIMEOUT_S
    while steps_after < STEPS_TO_SHOW_DIRECTION:
        assert time.monotonic() < deadline, (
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
        # The two pictures were taken somewhere between the start of the one grab and the end
        # of the other.
        close_enough = grab_finished - old_grab_started <= MAX_GAP_FOR_A_STEP_S
        step = step_between(old_frame, frame) if close_enough else 0
        if step != 0 and old_change is not None:
            step_times_s.append(grab_finished - old_change)
        old_change = grab_finished if step != 0 else None
        if step == expected_step:
            steps_after += 1
        elif step != 0:
            assert steps_after == 0, (
                f"{what}: a step {direction_name(step)} ({old_frame}→{frame}) after going "
                f"{direction_name(expected_step)}; frames seen {''.join(frames_seen)}")
            steps_before += 1
            assert steps_before <= steps_allowed_before, (
                f"{what}: still going {direction_name(step)}; frames seen "
                f"{''.join(frames_seen)}")
        old_frame, old_grab_started = frame, grab_started
    assert step_times_s, (f"{what}: no two single steps in a row; frames seen "
                          f"{''.join(frames_seen)}")
    # The median of the times between two single steps: a stall of this test hides frames,
    # which would lengthen a mean.
    seen_ms = 1000 * statistics.median(step_times_s)
    logger.info(f"{what}: {direction_name(expected_step)}, frames {''.join(frames_seen)}, "
                f"about {seen_ms:.0f} ms a frame")
    if period_ms is not None:
        check_frame_period(seen_ms, period_ms, what)


def check_frame_period(seen_ms, period_ms, what):
    """The time between frames on screen is about the timer's period, told apart from the
    program's other periods: a loaded machine may be late, to about twice the period, but never
    early by much."""
    assert period_ms * 7 / 8 <= seen_ms <= period_ms * 2 + 10, \
        f"{what}: a frame every {seen_ms:.0f} ms, not about every {period_ms} ms"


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
    raise AssertionError(f"the period label {what} (waited {LABEL_TIMEOUT_S} s)")


def wait_for_label_change(screen, old_label, what):
    return wait_for_label(screen, lambda now: now != old_label, what)


def check_label_whole(screen, label):
    """The digits are drawn whole: the label's first and last rows show only the window's
    colour, a face too tall for the label being cut off at the top or the bottom."""
    width, height = LABEL_AREA[2], LABEL_AREA[3]
    background = screen.window_background()
    for y in (0, height - 1):
        row = {pixel_at(label, (x, y), width) for x in range(width)}
        assert row == {background}, f"the label's digits are cut off: its row {y} is not bare"


# ---------------------------------------------------------------------------------------------
# The scenario


def slow_down_to_slowest(screen, keys):
    """Tab to the scroll bar and step it down to its end with the arrow key, one step at a
    time: the label, which shows the period from the next tick on, must change at every step,
    and once the bar is at its end neither Down nor End may move it further. Returns the
    label's picture at the slowest period."""
    # The label is empty until the first tick, and may be painted a moment after the display.
    label = wait_for_label(screen, lambda now: not is_uniform(now), "stayed empty")
    check_label_whole(screen, label)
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
    check_label_whole(screen, slowest_label)
    logger.info(f"the label changed at each of the {SLOWEST_PERIOD_MS - START_PERIOD_MS} steps to "
                f"{SLOWEST_PERIOD_MS} ms, the bar stops there, and its digits are whole")
    return slowest_label


def drag_thumb_and_back(screen, keys, slowest_label):
    """From the slowest period, drags the scroll bar's thumb towards the fast end: the period
    changes once the thumb is let go, not while it moves or is held. End then brings the bar
    back to the slowest period."""
    x, y = THUMB_AT_SLOWEST
    keys.press((x, y))
    for step in DRAG_STEPS_PX:
        y -= step
        keys.move_to((x, y))
    held_until = time.monotonic() + DRAG_HOLD_S
    while time.monotonic() < held_until:
        assert screen.grab_label() == slowest_label, \
            "the label changed while the thumb was dragged or held, before it was let go"
        time.sleep(GRAB_PAUSE_S)
    keys.release()
    wait_for_label_change(screen, slowest_label, "did not change once the dragged thumb was "
                          "let go")
    keys.key("End")
    wait_for_label(screen, lambda now: now == slowest_label,
                   f"did not come back to {SLOWEST_PERIOD_MS} ms after End")
    logger.info("a drag of the thumb changed the period once, when it was let go; End brought it "
                f"back to {SLOWEST_PERIOD_MS} ms")


def turn_with_buttons_and_keys(screen, keys):
    """At the slowest period: a click on each button, then Tab, Tab, Space and Tab, Enter, each
    turning the picture the button's way from the next frame on."""
    expect_direction(screen, -1, "at start", period_ms=SLOWEST_PERIOD_MS)

    keys.click(centre(RIGHT_BUTTON_AREA))
    expect_direction(screen, +1, "after a click on Вправо", STEPS_BEFORE_THE_NEXT_FRAME,
                     SLOWEST_PERIOD_MS)
    keys.click(centre(LEFT_BUTTON_AREA))
    expect_direction(screen, -1, "after a click on Влево", STEPS_BEFORE_THE_NEXT_FRAME,
                     SLOWEST_PERIOD_MS)

    # The click left the focus on Влево; the tab order goes on to the scroll bar, Вправо
    # and round to Влево.
    keys.key("Tab")
    keys.key("Tab")
    keys.key("space")
    expect_direction(screen, +1, "after Tab, Tab, Space", STEPS_BEFORE_THE_NEXT_FRAME,
                     SLOWEST_PERIOD_MS)
    keys.key("Tab")
    keys.key("Return")
    expect_direction(screen, -1, "after Tab, Enter", STEPS_BEFORE_THE_NEXT_FRAME,
                     SLOWEST_PERIOD_MS)


def close_as_window_manager_does(connection, window):
    """Sends WM_DELETE_WINDOW, which a window manager sends when the user closes a window."""
    wm_protocols = connection.intern_atom("WM_PROTOCOLS")
    wm_delete_window = connection.intern_atom("WM_DELETE_WINDOW")
    protocols = window.get_wm_protocols() or []
    # A window manager only asks windows that take part in the protocol.
    assert wm_delete_window in protocols, "the window does not take WM_DELETE_WINDOW"
    message = xevent.ClientMessage(window=window, client_type=wm_protocols,
                                   data=(32, [wm_delete_window, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    connection.sync()


def wait_for_exit(process, connection, main_window):
    """Waits for the program to end, failing at once should any other window show up meanwhile
    (a message box, say)."""
    deadline = time.monotonic() + EXIT_TIMEOUT_S
    while process.poll() is None:
        others = other_windows(connection, main_window)
        assert not others, (f"a window appeared after the close: "
                            f"{describe_windows(connection, others)}")
        assert time.monotonic() < deadline, \
            f"the program did not exit within {EXIT_TIMEOUT_S} s after the close"
        time.sleep(0.02)
    return process.returncode


def close_and_expect_status_0(connection, window, process):
    others = other_windows(connection, window)
    assert not others, f"other windows are open: {describe_windows(connection, others)}"
    close_as_window_manager_does(connection, window)
    status = wait_for_exit(process, connection, window)
    assert status == 0, f"the program exited with status {status} after the close"
    logger.info("the close ended the program with status 0")


def check_nothing_printed(stdout_path, stderr_path, harmless_prefixes=()):
    """The program writes nothing on its standard output, and on its standard error only lines
    that are about the machine, not the program."""
    with open(stdout_path) as stdout:
        printed = stdout.read()
    assert printed == "", f"the program printed on standard output: {printed!r}"
    with open(stderr_path) as stderr:
        lines = stderr.read().splitlines()
    harmless = [line for line in lines if line.startswith(tuple(harmless_prefixes))]
    for line in harmless:
        logger.info(f"harmless line on standard error: {line}")
    others = [line for line in lines if line not in harmless]
    assert not others, "the program wrote on standard error:\n  " + "\n  ".join(others)
