"""The whole window read back pixel for pixel the same with a compositing manager running
(Debian's xcompmgr, as on a composited desktop) as without: the display shows its frames by an
X window of its own over Image1, whose background is the frame's pixmap, and a compositing
manager keeps every window's pixels in a pixmap of its own instead of on the screen."""

import logging
import subprocess
import time

from Xlib import X

from kvirl_window import (CLIENT_AREA, DISPLAY_AREA, GRAB_PAUSE_S, Screen, find_main_window,
                          is_uniform, require_tools, wait_for_label)
from processes import end_with_parent, stop_process

logger = logging.getLogger(__name__)

FRAMES_TIMEOUT_S = 20
# Long enough for xcompmgr to have redirected the windows and painted the screen once.
COMPOSITOR_SETTLE_S = 1.0


def whole_window_per_frame(connection, window):
    """Each of the four frames' whole window, as read back twice in a row the same: a read
    between two requests of a tick may see the frame half shown."""
    screen = Screen(connection, window)
    seen = {}
    previous = None
    deadline = time.monotonic() + FRAMES_TIMEOUT_S
    while len(seen) < 4 and time.monotonic() < deadline:
        whole = window.get_image(0, 0, *CLIENT_AREA, X.ZPixmap, 0xFFFFFFFF).data
        display = b"".join(
            whole[((DISPLAY_AREA[1] + y) * CLIENT_AREA[0] + DISPLAY_AREA[0]) * 4:
                  ((DISPLAY_AREA[1] + y) * CLIENT_AREA[0] + DISPLAY_AREA[0] + DISPLAY_AREA[2]) * 4]
            for y in range(DISPLAY_AREA[3]))
        frame = screen.classify(display)
        if frame is not None and whole == previous:
            seen.setdefault(frame, whole)
        previous = whole
        time.sleep(GRAB_PAUSE_S)
    assert len(seen) == 4, f"only the frames {sorted(seen)} were seen"
    return seen


def test_the_window_looks_the_same_with_a_compositing_manager(start_kvirl, x_server,
                                                              xlib_connection):
    require_tools("xcompmgr")
    kvirl = start_kvirl()
    window = find_main_window(xlib_connection, kvirl.process)
    # The first tick's frame is shown at once and the period it writes in the label with the
    # repaint after it, a refresh later: the frames are read once the label shows the period.
    wait_for_label(Screen(xlib_connection, window), lambda label: not is_uniform(label),
                   "never showed the period")
    without = whole_window_per_frame(xlib_connection, window)
    logger.info("the four frames read back without a compositing manager")

    compositor = subprocess.Popen(["xcompmgr"], env=x_server.client_environment(),
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, preexec_fn=end_with_parent)
    try:
        time.sleep(COMPOSITOR_SETTLE_S)
        assert compositor.poll() is None, f"xcompmgr exited with {compositor.returncode}"
        with_compositor = whole_window_per_frame(xlib_connection, window)
    finally:
        stop_process(compositor)
    for frame in sorted(without):
        assert with_compositor[frame] == without[frame], \
            f"the window with frame {frame} reads back differently under xcompmgr"
    kvirl.check_nothing_printed()
