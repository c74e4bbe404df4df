"""Where the Linux program's window opens on a 1024 × 768 screen (a private Xvfb, no window
manager): at the stored place, client area at 449, 300, at scale 1; wholly on the screen at
QT_SCALE_FACTOR=1.5, where the stored place would put its bottom edge below the screen.
"""

import logging

import pytest

from kvirl_window import find_main_window

logger = logging.getLogger(__name__)

SCREEN_PIXELS = (1024, 768)
STORED_CLIENT_PLACE = (449, 300)
CLIENT_AREA = (225, 221)


@pytest.fixture(scope="module")
def x_screen():
    return f"{SCREEN_PIXELS[0]}x{SCREEN_PIXELS[1]}x24"


def window_place(start_kvirl, connection, scale):
    """The window's place and size on the screen, in the screen's pixels, at `scale`."""
    kvirl = start_kvirl(env={"QT_SCALE_FACTOR": str(scale)})
    window = find_main_window(connection, kvirl.process)
    place = window.get_geometry()
    on_root = window.translate_coords(connection.screen().root, 0, 0)
    x, y, width, height = -on_root.x, -on_root.y, place.width, place.height
    logger.info(f"at scale {scale}: {width}×{height} at {x}, {y}")
    return x, y, width, height


def test_at_scale_1_the_window_opens_at_the_stored_place(start_kvirl, xlib_connection):
    x, y, width, height = window_place(start_kvirl, xlib_connection, 1)
    assert (x, y, width, height) == (*STORED_CLIENT_PLACE, *CLIENT_AREA), \
        (f"at scale 1 the window is {width}×{height} at {x}, {y}, not {CLIENT_AREA} at the "
         f"stored {STORED_CLIENT_PLACE}")


def test_at_scale_1_5_the_window_is_scaled_and_wholly_on_the_screen(
        start_kvirl, xlib_connection):
    x, y, width, height = window_place(start_kvirl, xlib_connection, 1.5)
    assert width > CLIENT_AREA[0] and height > CLIENT_AREA[1], \
        f"at scale 1.5 the window is {width}×{height}, not scaled"
    assert (x >= 0 and y >= 0 and x + width <= SCREEN_PIXELS[0]
            and y + height <= SCREEN_PIXELS[1]), \
        (f"at scale 1.5 the window, {width}×{height} at {x}, {y}, is not wholly on the "
         f"{SCREEN_PIXELS[0]}×{SCREEN_PIXELS[1]} screen")
