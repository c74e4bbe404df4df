"""Where the Linux program's window opens: on a 1024 × 768 screen (a private Xvfb, no window
manager) at the stored place, client area at 449, 300, at scale 1; wholly on the screen at
QT_SCALE_FACTOR=1.5, where the stored place would put its bottom edge below the screen. Out of
what the work area leaves out (a panel's room), on a screen that does not hold the stored place,
and, frame and all, under a window manager (Debian's openbox), on servers of their own. Under a
stand-in window manager of the test's own: the program's word when no frame is told, and a frame
told at scale 2 counted in the window's pixels.
"""

import contextlib
import logging
import os
import subprocess
import threading
import time

import pytest
from Xlib import X, Xatom, display as xdisplay

from kvirl_window import (WINDOW_TIMEOUT_S, WINDOW_TITLE, find_main_window, require_tools,
                          window_title)
from processes import end_with_parent, stop_process
from x_server import XServer

logger = logging.getLogger(__name__)

SCREEN_PIXELS = (1024, 768)
STORED_CLIENT_PLACE = (449, 300)
CLIENT_AREA = (225, 221)
# A window that has come to rest stays where it is for this long.
SETTLED_S = 0.3


@pytest.fixture(scope="module")
def x_screen():
    return f"{SCREEN_PIXELS[0]}x{SCREEN_PIXELS[1]}x24"


def window_place(window, connection):
    """A top-level window's place and size on the screen, in the screen's pixels."""
    place = window.get_geometry()
    on_root = window.translate_coords(connection.screen().root, 0, 0)
    return -on_root.x, -on_root.y, place.width, place.height


def started_window_place(start_kvirl, connection, scale, env=None):
    """The window's place and size on the screen, in the screen's pixels, at `scale`."""
    kvirl = start_kvirl(env={"QT_SCALE_FACTOR": str(scale), **(env or {})})
    window = find_main_window(connection, kvirl.process)
    kvirl.check_nothing_printed()
    x, y, width, height = window_place(window, connection)
    logger.info(f"at scale {scale}: {width}×{height} at {x}, {y}")
    return kvirl, (x, y, width, height)


def lies_within(place, screen):
    x, y, width, height = place
    return x >= 0 and y >= 0 and x + width <= screen[0] and y + height <= screen[1]


@contextlib.contextmanager
def server_of_its_own(work_dir, name, screen):
    """A private server beside the module's, its files in a folder of its own, and this test as
    a client of it; yields the server, the connection and the environment a program needs to
    find it."""
    folder = os.path.join(work_dir, name)
    os.makedirs(folder, exist_ok=True)
    server = XServer(folder, screen)
    try:
        with pytest.MonkeyPatch.context() as patch:
            patch.setenv("XAUTHORITY", server.client_auth)
            connection = xdisplay.Display(server.name)
        try:
            yield server, connection, {"DISPLAY": server.name,
                                       "XAUTHORITY": server.client_auth}
        finally:
            connection.close()
    finally:
        server.stop()


def test_at_scale_1_the_window_opens_at_the_stored_place(start_kvirl, xlib_connection):
    _, (x, y, width, height) = started_window_place(start_kvirl, xlib_connection, 1)
    assert (x, y, width, height) == (*STORED_CLIENT_PLACE, *CLIENT_AREA), \
        (f"at scale 1 the window is {width}×{height} at {x}, {y}, not {CLIENT_AREA} at the "
         f"stored {STORED_CLIENT_PLACE}")


def test_at_scale_1_5_the_window_is_scaled_and_wholly_on_the_screen(
        start_kvirl, xlib_connection):
    _, place = started_window_place(start_kvirl, xlib_connection, 1.5)
    x, y, width, height = place
    assert width > CLIENT_AREA[0] and height > CLIENT_AREA[1], \
        f"at scale 1.5 the window is {width}×{height}, not scaled"
    assert lies_within(place, SCREEN_PIXELS), \
        (f"at scale 1.5 the window, {width}×{height} at {x}, {y}, is not wholly on the "
         f"{SCREEN_PIXELS[0]}×{SCREEN_PIXELS[1]} screen")


# A panel's room at the bottom, as a desktop's panel leaves it in the root's _NET_WORKAREA, which
# Qt takes for the screen's available area with or without a window manager; the stored place
# reaches down to 521.
WORK_AREA = (0, 0, 1024, 500)


def test_the_window_opens_in_the_work_area(start_kvirl, work_dir):
    with server_of_its_own(work_dir, "work-area", "1024x768x24") as (_, connection, env):
        root = connection.screen().root
        root.change_property(connection.intern_atom("_NET_WORKAREA"), Xatom.CARDINAL, 32,
                             list(WORK_AREA))
        connection.sync()
        _, (x, y, width, height) = started_window_place(start_kvirl, connection, 1, env)
    assert y + height <= WORK_AREA[1] + WORK_AREA[3], \
        (f"the window, {width}×{height} at {x}, {y}, reaches below the work area's bottom, "
         f"{WORK_AREA[1] + WORK_AREA[3]}")


# Smaller than the stored place's top-left corner, which lies on no screen then.
SMALL_SCREEN = (400, 280)


def test_on_a_screen_that_does_not_hold_the_stored_place_the_window_opens_on_it(
        start_kvirl, work_dir):
    screen = f"{SMALL_SCREEN[0]}x{SMALL_SCREEN[1]}x24"
    with server_of_its_own(work_dir, "small-screen", screen) as (_, connection, env):
        kvirl, place = started_window_place(start_kvirl, connection, 1, env)
        time.sleep(SETTLED_S)
        assert kvirl.process.poll() is None, \
            f"the program exited with {kvirl.process.returncode} once its window was shown"
    x, y, width, height = place
    assert lies_within(place, SMALL_SCREEN), \
        (f"the window, {width}×{height} at {x}, {y}, is not wholly on the "
         f"{SMALL_SCREEN[0]}×{SMALL_SCREEN[1]} screen")


# ---------------------------------------------------------------------------------------------
# Under a window manager


@contextlib.contextmanager
def openbox(server, log_path):
    """Debian's openbox on `server`, once it has taken the screen: the root names its window,
    which names itself back (EWMH's _NET_SUPPORTING_WM_CHECK)."""
    require_tools("openbox")
    with open(log_path, "w") as log:
        process = subprocess.Popen(["openbox"], env=server.client_environment(),
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   preexec_fn=end_with_parent)
    try:
        yield process
    finally:
        stop_process(process)


def wait_for_window_manager(connection, process):
    check = connection.intern_atom("_NET_SUPPORTING_WM_CHECK")
    root = connection.screen().root
    deadline = time.monotonic() + WINDOW_TIMEOUT_S
    while time.monotonic() < deadline:
        assert process.poll() is None, f"openbox exited with {process.returncode}"
        named = root.get_full_property(check, Xatom.WINDOW)
        if named and named.value:
            window = connection.create_resource_object("window", named.value[0])
            back = window.get_full_property(check, Xatom.WINDOW)
            if back and list(back.value) == [named.value[0]]:
                return
        time.sleep(0.05)
    raise AssertionError("openbox did not take the screen")


def framed_main_window(connection, process):
    """The program's window as the window manager lists it, and the frame around it: the
    top-level window that holds it, once the window manager has framed and mapped it."""
    client_list = connection.intern_atom("_NET_CLIENT_LIST")
    root = connection.screen().root
    deadline = time.monotonic() + WINDOW_TIMEOUT_S
    while time.monotonic() < deadline:
        assert process.poll() is None, (f"the program exited with {process.returncode} "
                                        "before its window appeared")
        listed = root.get_full_property(client_list, Xatom.WINDOW)
        for window_id in (listed.value if listed else []):
            client = connection.create_resource_object("window", window_id)
            if window_title(connection, client) != WINDOW_TITLE:
                continue
            frame = client
            while (parent := frame.query_tree().parent) != root:
                frame = parent
            if frame != client and frame.get_attributes().map_state == X.IsViewable:
                return client, frame
        time.sleep(0.05)
    raise AssertionError(f"no framed window called {WINDOW_TITLE} appeared")


def settled_place(window, connection):
    """The window's place once it has stopped moving."""
    place = window_place(window, connection)
    while True:
        time.sleep(SETTLED_S)
        again = window_place(window, connection)
        if again == place:
            return place
        place = again


@pytest.mark.parametrize("scale, screen", [
    # The 1.5 × 1.5 screen pixels of the window's round to 332 rows, and those of the frame's
    # bottom border add one more.
    (1.5, (1024, 768)),
    # The frame's title bar and bottom border add to the 221 rows of the client area, which at
    # the stored place reach down to 521.
    (1, (1024, 520)),
], ids=["1.5x on 1024x768", "1x on 1024x520"])
def test_under_a_window_manager_the_whole_frame_lies_on_the_screen(
        start_kvirl, work_dir, scale, screen):
    name = f"openbox-{scale}-{screen[0]}x{screen[1]}"
    with server_of_its_own(work_dir, name, f"{screen[0]}x{screen[1]}x24") as (
            server, connection, env):
        with openbox(server, os.path.join(work_dir, name, "openbox.log")) as manager:
            wait_for_window_manager(connection, manager)
            kvirl = start_kvirl(env={"QT_SCALE_FACTOR": str(scale), **env})
            client, frame = framed_main_window(connection, kvirl.process)
            framed = settled_place(frame, connection)
            client_place = window_place(client, connection)
            kvirl.check_nothing_printed()
    x, y, width, height = framed
    logger.info(f"at scale {scale}: the frame is {width}×{height} at {x}, {y}, the client area "
                f"{client_place[2]}×{client_place[3]} at {client_place[0]}, {client_place[1]}")
    assert (width, height) != client_place[2:], "the window manager drew no frame"
    assert lies_within(framed, screen), \
        (f"at scale {scale} the frame, {width}×{height} at {x}, {y}, is not wholly on the "
         f"{screen[0]}×{screen[1]} screen")


# The stored place fits on a screen 680 wide with openbox's frame of a pixel at each side: it
# reaches from 448 to 675.
NARROW_SCREEN = (680, 768)


def test_under_a_window_manager_a_window_that_fits_frame_and_all_stays_at_the_stored_place(
        start_kvirl, work_dir):
    screen = f"{NARROW_SCREEN[0]}x{NARROW_SCREEN[1]}x24"
    with server_of_its_own(work_dir, "openbox-narrow", screen) as (server, connection, env):
        with openbox(server, os.path.join(work_dir, "openbox-narrow", "openbox.log")) as manager:
            wait_for_window_manager(connection, manager)
            kvirl = start_kvirl(env=env)
            client, frame = framed_main_window(connection, kvirl.process)
            framed = settled_place(frame, connection)
            x, y, width, height = window_place(client, connection)
            kvirl.check_nothing_printed()
    assert (x, y) == STORED_CLIENT_PLACE, \
        (f"the window, {width}×{height} at {x}, {y}, framed {framed[2]}×{framed[3]} at "
         f"{framed[0]}, {framed[1]}, was moved from the stored {STORED_CLIENT_PLACE}")


def test_after_the_window_manager_has_gone_the_window_opens_unframed_at_once(
        start_kvirl, work_dir):
    """A window manager that was killed leaves its properties on the root, naming a window that
    is no more: nothing frames the window, and nothing is waited for."""
    with server_of_its_own(work_dir, "openbox-gone", "1024x768x24") as (server, connection, env):
        with openbox(server, os.path.join(work_dir, "openbox-gone", "openbox.log")) as manager:
            wait_for_window_manager(connection, manager)
            manager.kill()
            manager.wait()
        check = connection.intern_atom("_NET_SUPPORTING_WM_CHECK")
        assert connection.screen().root.get_full_property(check, Xatom.WINDOW), \
            "openbox, killed, took its properties from the root"
        started = time.monotonic()
        _, place = started_window_place(start_kvirl, connection, 1, env)
        waited = time.monotonic() - started
    logger.info(f"the window appeared after {waited:.2f} s")
    assert place == (*STORED_CLIENT_PLACE, *CLIENT_AREA), \
        f"the window is {place[2]}×{place[3]} at {place[0]}, {place[1]}"


class StubWindowManager:
    """A window manager that says it answers _NET_REQUEST_FRAME_EXTENTS, keeps the windows the
    requests it is sent name, and answers each with `frame` (left, right, top, bottom, in the
    screen's pixels), or none without: it takes the root's SubstructureRedirect, as a window
    manager does, and maps and moves windows as they ask, drawing no frame itself."""

    def __init__(self, connection, frame=None):
        self.connection = connection
        self.frame = frame
        self.request = connection.intern_atom("_NET_REQUEST_FRAME_EXTENTS")
        self.extents = connection.intern_atom("_NET_FRAME_EXTENTS")
        self.requests = []
        self.stopped = threading.Event()
        root = connection.screen().root
        root.change_attributes(event_mask=X.SubstructureRedirectMask)
        check = root.create_window(-1, -1, 1, 1, 0, X.CopyFromParent)
        check_atom = connection.intern_atom("_NET_SUPPORTING_WM_CHECK")
        check.change_property(check_atom, Xatom.WINDOW, 32, [check.id])
        root.change_property(check_atom, Xatom.WINDOW, 32, [check.id])
        root.change_property(connection.intern_atom("_NET_SUPPORTED"), Xatom.ATOM, 32,
                             [self.request, self.extents])
        connection.sync()
        self.thread = threading.Thread(target=self.run)
        self.thread.start()

    def run(self):
        while not self.stopped.is_set():
            while self.connection.pending_events():
                event = self.connection.next_event()
                if event.type == X.MapRequest:
                    event.window.map()
                elif event.type == X.ConfigureRequest:
                    asked = {name: getattr(event, name) for bit, name in (
                        (X.CWX, "x"), (X.CWY, "y"), (X.CWWidth, "width"),
                        (X.CWHeight, "height")) if event.value_mask & bit}
                    event.window.configure(**asked)
                elif event.type == X.ClientMessage and event.client_type == self.request:
                    self.requests.append(event.window.id)
                    if self.frame is not None:
                        event.window.change_property(self.extents, Xatom.CARDINAL, 32,
                                                     list(self.frame))
            self.connection.flush()
            time.sleep(0.02)

    def stop(self):
        self.stopped.set()
        self.thread.join()


@contextlib.contextmanager
def stub_window_manager(server, frame=None):
    with pytest.MonkeyPatch.context() as patch:
        patch.setenv("XAUTHORITY", server.client_auth)
        connection = xdisplay.Display(server.name)
    manager = StubWindowManager(connection, frame)
    try:
        yield manager
    finally:
        manager.stop()
        connection.close()


def test_a_window_manager_that_does_not_tell_the_frame_is_asked_and_the_user_told(
        start_kvirl, work_dir):
    """The program asks for its own window's frame as a window manager takes such requests, and
    when no answer comes it says so once and shows the window at the stored place, unframed."""
    with server_of_its_own(work_dir, "silent-wm", "1024x768x24") as (server, connection, env):
        with stub_window_manager(server) as manager:
            kvirl = start_kvirl(env=env)
            window = find_main_window(connection, kvirl.process)
            place = window_place(window, connection)
            requests = list(manager.requests)
            # Read while the server still runs: the program says when it loses it.
            with open(kvirl.stderr_path) as stderr:
                printed = stderr.read().splitlines()
    assert requests == [window.id], \
        f"the requests for the frame named {requests}, not the window {window.id} alone"
    assert printed == [
        "The window manager did not tell the frame it draws around the window within 5 s; "
        "the window is placed as if it had none."], f"the program printed {printed}"
    assert place == (*STORED_CLIENT_PLACE, *CLIENT_AREA), \
        f"the window is {place[2]}×{place[3]} at {place[0]}, {place[1]}"


# At QT_SCALE_FACTOR=2 the client area at the stored place reaches down to 1042 screen pixels;
# a bottom border of 30 screen pixels, 15 of the window's, takes the frame down to the screen's
# bottom edge, not past it.
TOLD_FRAME = (4, 4, 24, 30)
TALL_SCREEN = (1400, 1072)


def test_at_scale_2_a_frame_told_in_screen_pixels_is_counted_in_window_pixels(
        start_kvirl, work_dir):
    screen = f"{TALL_SCREEN[0]}x{TALL_SCREEN[1]}x24"
    with server_of_its_own(work_dir, "told-frame", screen) as (server, connection, env):
        with stub_window_manager(server, TOLD_FRAME):
            kvirl, place = started_window_place(start_kvirl, connection, 2, env)
    stored = (STORED_CLIENT_PLACE[0] * 2, STORED_CLIENT_PLACE[1] * 2)
    assert place[:2] == stored, \
        (f"the window, {place[2]}×{place[3]} at {place[0]}, {place[1]}, with a frame of "
         f"{TOLD_FRAME} that fits, was moved from the stored {stored}")
