"""End-to-end test of kvirl as a screen reader sees it, through AT-SPI.

kvirl runs on a private Xvfb with a private D-Bus session bus and at-spi-bus-launcher on it, and
accessibility switched on as a desktop does (org.a11y.Status.IsEnabled on the session bus); the
test reads its tree with pyatspi: the names, roles, values and range of the window and its
controls, and that the hidden holders are not in it. Then it drives kvirl through AT-SPI alone:
presses Вправо through its action and sees the turn change on screen, sets the scroll bar to
120 through its Value interface, reads "120" as the label's name (Qt gives a label no Text
interface) and sees the frames come at that pace, and tabs through the controls watching the
focus move. With a listener registered for every object: and window: event, as a screen reader
registers, it checks that a tick sends no event and that the label's change is announced once.
"""

import logging
import time

import kvirl_window as window_view
from atspi_session import Listener, describe_events, find_application

logger = logging.getLogger(__name__)

# What a screen reader must be told; the names and descriptions stand beside the stored layout.
EXPECTED_WINDOW = {"role": "frame", "name": "Квирл",
                   "description": "Вращающаяся двойная пирамида"}
# The controls the window shows, by their role and name, in the window's order of children.
EXPECTED_CONTROLS = [
    {"role": "push button", "name": "Вправо", "description": "Вращать пирамиду вправо",
     "actions": ["Press", "SetFocus"]},
    {"role": "push button", "name": "Влево", "description": "Вращать пирамиду влево",
     "actions": ["Press", "SetFocus"]},
    {"role": "scroll bar", "name": "Период, мс",
     "description": "Время между кадрами, от 1 до 120 мс"},
    {"role": "label", "name": "80", "description": "Время между кадрами в миллисекундах"},
    {"role": "image", "name": "Пирамида",
     "description": "Двойная пирамида с красными и синими гранями"},
]
# How this test calls the controls above, in the same order.
CONTROL_KEYS = ["Вправо", "Влево", "scroll bar", "label", "display"]
SCROLL_BAR_VALUES = {"minimum": 1.0, "maximum": 120.0, "current": 80.0, "increment": 1.0}
# The order in which Tab walks the controls, starting from the first focus.
TAB_ORDER = ["Влево", "scroll bar", "Вправо", "Влево"]

# How long the program is watched without input for the events a tick might send: many ticks
# at the start period, and every frame A (one pixel row shorter) comes and goes.
QUIET_WATCH_S = 2.0
# How many frames the time between them is taken over.
FRAMES_TIMED = 8
APPLICATION_TIMEOUT_S = 30
EVENT_TIMEOUT_S = 10


# ---------------------------------------------------------------------------------------------
# Reading and driving the program through AT-SPI


def describe(accessible):
    return {"role": accessible.getRoleName(), "name": accessible.name,
            "description": accessible.description}


def check_tree(application):
    assert application.childCount == 1, \
        f"kvirl shows {application.childCount} top-level objects, not its one window"
    window = application[0]
    assert describe(window) == EXPECTED_WINDOW, f"the window reads as {describe(window)}"
    controls = list(window)
    seen = []
    for control, expected in zip(controls, EXPECTED_CONTROLS):
        shown = describe(control)
        if "actions" in expected:
            action = control.queryAction()
            shown["actions"] = [action.getName(i) for i in range(action.nActions)]
        seen.append(shown)
    assert len(controls) == len(EXPECTED_CONTROLS) and seen == EXPECTED_CONTROLS, (
        "the window's children read as\n  " + "\n  ".join(map(str, seen)) +
        f"\n({len(controls)} children), not\n  " + "\n  ".join(map(str, EXPECTED_CONTROLS)))
    for control in controls:
        states = control.getState()
        assert (states.contains(control_state("SHOWING")) and
                states.contains(control_state("VISIBLE"))), \
            f"{control.getRoleName()} {control.name!r} is in the tree but not showing"
    value = controls[2].queryValue()
    values = {"minimum": value.minimumValue, "maximum": value.maximumValue,
              "current": value.currentValue, "increment": value.minimumIncrement}
    assert values == SCROLL_BAR_VALUES, f"the scroll bar's values read as {values}"
    logger.info("the tree reads as it should: a frame with its five shown controls, no holders")
    return dict(zip(CONTROL_KEYS, controls))


def control_state(name):
    import pyatspi

    return getattr(pyatspi, f"STATE_{name}")


def frame_period_ms(screen):
    """The time between frames on screen, over FRAMES_TIMED changes of the display."""
    changes = []
    frame = screen.grab_frame()
    deadline = time.monotonic() + window_view.DIRECTION_TIMEOUT_S
    while len(changes) <= FRAMES_TIMED:
        assert time.monotonic() < deadline, "the display stopped turning"
        time.sleep(window_view.GRAB_PAUSE_S)
        now = screen.grab_frame()
        if now != frame:
            changes.append(time.monotonic())
            frame = now
    return 1000 * (changes[-1] - changes[0]) / FRAMES_TIMED


def check_quiet(listener, what):
    """No event may come while the program only ticks."""
    listener.take()
    listener.pump(QUIET_WATCH_S)
    events = listener.take()
    assert not events, (f"{what}, the ticks of {QUIET_WATCH_S} s sent {len(events)} events: "
                        f"{describe_events(events[:10])}")


def check_tab_order(listener, keys, controls):
    """Tab moves the focus through the stated order, and every move is reported."""
    # The window has just been given the keyboard; its focused control says so once the
    # window is active.
    first = controls[TAB_ORDER[0]]
    deadline = time.monotonic() + EVENT_TIMEOUT_S
    while not first.getState().contains(control_state("FOCUSED")):
        assert time.monotonic() < deadline, f"the first focus is not on {TAB_ORDER[0]}"
        listener.pump(0.02)
    for key in TAB_ORDER[1:]:
        listener.take()
        keys.key("Tab")
        name = controls[key].name
        listener.wait_for(lambda event, name=name: focus_gained(event, name),
                          f"of the focus on {name!r} after Tab")
    logger.info(f"Tab moved the focus {' → '.join(TAB_ORDER)}, each move reported")


def focus_gained(event, name):
    kind, source, detail, _ = event
    return (kind == "object:state-changed:focused" and detail == 1
            and source.endswith(f" {name!r}"))


def press_right(screen, controls):
    action = controls["Вправо"].queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    assert action.doAction(names.index("Press")), "the Press action of Вправо failed"
    window_view.expect_direction(screen, +1, "after Press on Вправо through AT-SPI",
                                 window_view.STEPS_ALLOWED_BEFORE_A_SWITCH)


def set_slowest(listener, screen, controls):
    """Sets the scroll bar to its slow end through the Value interface: one settled change, and
    the label says so at the next tick, in a single announcement."""
    listener.take()
    controls["scroll bar"].queryValue().currentValue = 120.0
    listener.wait_for(lambda event: event[0] == "object:property-change:accessible-name" and
                      event[1] == "label '120'", "announcing the label's new text")
    listener.pump(QUIET_WATCH_S)
    events = listener.take()
    on_label = [event for event in events if event[1].startswith("label")]
    assert len(on_label) == 1, (f"the label's one change was announced {len(on_label)} times: "
                                f"{describe_events(on_label)}")
    on_bar = [event for event in events if event[1].startswith("scroll bar")]
    assert len(on_bar) == 1 and on_bar[0][0] == "object:property-change:accessible-value", \
        f"the scroll bar's one change was announced as {describe_events(on_bar)}"
    others = [event for event in events if event not in on_label + on_bar]
    assert not others, f"the change also sent {describe_events(others)}"
    value = controls["scroll bar"].queryValue().currentValue
    assert value == 120.0, f"the scroll bar reads {value} after it was set to 120"
    # Qt gives a label no Text interface; its name is its text, as a reader speaks it.
    name = controls["label"].name
    assert name == "120", f"the label reads {name!r} after the scroll bar went to 120"
    period_ms = frame_period_ms(screen)
    window_view.check_frame_period(period_ms, 120, "after the scroll bar went to 120")
    logger.info("the scroll bar set to 120 through AT-SPI: the label reads 120, announced once; "
                f"the display turns a frame every {period_ms:.0f} ms")


# ---------------------------------------------------------------------------------------------
# The scenario


def test_read_and_driven_as_a_screen_reader_does(accessibility_session, kvirl, x_server,
                                                 xlib_connection):
    pyatspi = accessibility_session
    window = window_view.find_main_window(xlib_connection, kvirl.process)
    screen = window_view.Screen(xlib_connection, window)
    keys = window_view.Input(x_server, window)
    application = find_application(pyatspi, kvirl.process, APPLICATION_TIMEOUT_S)
    logger.info(f"first frame seen: {window_view.wait_for_first_frame(screen)}")
    window_view.wait_for_label(screen, lambda now: not window_view.is_uniform(now),
                               "stayed empty")
    listener = Listener(pyatspi, application)
    try:
        controls = check_tree(application)
        check_quiet(listener, "at 80 ms")
        press_right(screen, controls)
        check_quiet(listener, "after Press on Вправо")
        set_slowest(listener, screen, controls)
        check_quiet(listener, "at 120 ms")
        keys.focus_window()
        check_tab_order(listener, keys, controls)
    finally:
        listener.stop()
    window_view.close_as_window_manager_does(xlib_connection, window)
    status = window_view.wait_for_exit(kvirl.process, xlib_connection, window)
    assert status == 0, f"kvirl exited with status {status} after the close"
    kvirl.check_nothing_printed()
