"""Where the Linux program's window opens on a 1024 × 768 screen (a private Xvfb, no window
manager): at the stored place, client area at 449, 300, at scale 1; wholly on the screen at
QT_SCALE_FACTOR=1.5, where the stored place would put its bottom edge below the screen.

    placement_test.py PATH_TO_KVIRL
"""

import argparse
import os
import subprocess
import sys
import tempfile

from Xlib import display as xdisplay

import x_server
from kvirl_window import find_main_window, require_tools
from scripted_test import check, log, run_test
from processes import stop_process

SCREEN_PIXELS = (1024, 768)
STORED_CLIENT_PLACE = (449, 300)
CLIENT_AREA = (225, 221)


def window_place(program, server, scale, work_dir):
    """The window's place and size on the screen, in the screen's pixels, at `scale`."""
    env = server.client_environment()
    env.update(QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=str(scale),
               XDG_RUNTIME_DIR=tempfile.mkdtemp(dir=work_dir))
    kvirl = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        os.environ["XAUTHORITY"] = server.client_auth
        connection = xdisplay.Display(server.name)
        window = find_main_window(connection, kvirl)
        place = window.get_geometry()
        on_root = window.translate_coords(connection.screen().root, 0, 0)
        connection.close()
        return (-on_root.x, -on_root.y, place.width, place.height)
    finally:
        stop_process(kvirl)


def run_scenario(program, work_dir):
    x_server.SCREEN = f"{SCREEN_PIXELS[0]}x{SCREEN_PIXELS[1]}x24"
    server = x_server.XServer(work_dir)
    try:
        x, y, width, height = window_place(program, server, 1, work_dir)
        log(f"at scale 1: {width}×{height} at {x}, {y}")
        check((x, y, width, height) == (*STORED_CLIENT_PLACE, *CLIENT_AREA),
              f"at scale 1 the window is {width}×{height} at {x}, {y}, not "
              f"{CLIENT_AREA} at the stored {STORED_CLIENT_PLACE}")

        x, y, width, height = window_place(program, server, 1.5, work_dir)
        log(f"at scale 1.5: {width}×{height} at {x}, {y}")
        check(width > CLIENT_AREA[0] and height > CLIENT_AREA[1],
              f"at scale 1.5 the window is {width}×{height}, not scaled")
        check(x >= 0 and y >= 0 and x + width <= SCREEN_PIXELS[0] and
              y + height <= SCREEN_PIXELS[1],
              f"at scale 1.5 the window, {width}×{height} at {x}, {y}, is not wholly on the "
              f"{SCREEN_PIXELS[0]}×{SCREEN_PIXELS[1]} screen")
    finally:
        server.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kvirl", help="the program")
    options = parser.parse_args()
    require_tools("Xvfb", "xauth")
    program = os.path.abspath(options.kvirl)
    return run_test(lambda work_dir: run_scenario(program, work_dir), [("xvfb.log", "Xvfb's log")])


if __name__ == "__main__":
    sys.exit(main())
