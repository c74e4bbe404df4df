"""End-to-end tests of the real kvirl program on its own X server.

kvirl runs on a private Xvfb as a desktop session would run it, and is driven with real input
events through xdotool: the animation slowed to 120 ms with the keyboard, the scroll bar's
thumb dragged, the pyramid turned right and left with mouse clicks, with Space and with Enter,
and the window closed the way a window manager does. The direction is judged from the pictures
the display image shows, grabbed over and over through one Xlib connection (kvirl_window, which
the test of Kvirl.exe under Wine shares).
"""

import logging

from Xlib import Xatom

from kvirl_window import (Input, Screen, check_client_area, close_and_expect_status_0,
                          close_as_window_manager_does, drag_thumb_and_back, find_main_window,
                          slow_down_to_slowest, turn_with_buttons_and_keys, wait_for_exit,
                          wait_for_first_frame)

logger = logging.getLogger(__name__)

# The window class that desktops tie the running window to its desktop entry and icon by.
WINDOW_CLASS = b"Kvirl"


def startup_wm_class(desktop_entry):
    """The StartupWMClass of the entry's [Desktop Entry] group, as the file has it: the space
    around "=" is no part of a value, everything after it up to the line's end is."""
    group = None
    with open(desktop_entry, "rb") as file:
        for line in file.read().split(b"\n"):
            if line.startswith(b"["):
                group = line
            elif group == b"[Desktop Entry]" and line.split(b"=")[0].strip() == b"StartupWMClass":
                return line.partition(b"=")[2].lstrip(b" ")
    raise AssertionError(f"{desktop_entry} has no StartupWMClass")


def test_window_class_is_the_desktop_entrys(kvirl, xlib_connection, desktop_entry):
    window = find_main_window(xlib_connection, kvirl.process)
    # WM_CLASS holds the instance and the class, each ending in a zero byte.
    value = window.get_full_property(Xatom.WM_CLASS, Xatom.STRING)
    assert value is not None, "the window has no WM_CLASS"
    instance, window_class, rest = bytes(value.value).split(b"\0", 2)
    assert (instance, window_class, rest) == (kvirl.name.encode(), WINDOW_CLASS, b"")
    assert window_class == startup_wm_class(desktop_entry), \
        f"the window's class is not the StartupWMClass of {desktop_entry}"
    logger.info(f"the window's class {window_class.decode()!r} is the desktop entry's "
                "StartupWMClass")
    # Closed, so that no window of it is left for the next test to find.
    close_as_window_manager_does(xlib_connection, window)
    wait_for_exit(kvirl.process, xlib_connection, window)


def test_keyboard_mouse_and_close(kvirl, x_server, xlib_connection):
    window = find_main_window(xlib_connection, kvirl.process)
    check_client_area(window)
    screen = Screen(xlib_connection, window)
    keys_and_mouse = Input(x_server, window)

    logger.info(f"first frame seen: {wait_for_first_frame(screen)}")
    keys_and_mouse.focus_window()
    slowest_label = slow_down_to_slowest(screen, keys_and_mouse)
    drag_thumb_and_back(screen, keys_and_mouse, slowest_label)
    turn_with_buttons_and_keys(screen, keys_and_mouse)
    close_and_expect_status_0(xlib_connection, window, kvirl.process)
    kvirl.check_nothing_printed()
