"""Runs a program on Qt's X11 platform on a private Xvfb whose screen shows 144 pictures a
second: a 1024 × 768 mode of that rate added and set through RandR before the program starts,
which Qt then reports as the screen's refresh rate. Exits with the program's status.

    python3 on_a_fast_screen.py PROGRAM [ARGUMENTS...]
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "session"))

from processes import ProcessError, end_with_parent, run_quietly  # noqa: E402
from x_server import XServer  # noqa: E402

SCREEN = "1024x768x24"
# 156 MHz over 1344 × 806 pixels a picture, blanking included: 144.01 pictures a second.
MODE_NAME = "1024x768_144"
MODE_LINE = ["156.00", "1024", "1048", "1184", "1344", "768", "771", "777", "806"]
# Xvfb's one output.
OUTPUT = "screen"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if shutil.which("xrandr") is None:
        sys.exit("on_a_fast_screen: xrandr is missing (scripts/install-deps installs it)")
    with tempfile.TemporaryDirectory(prefix="kvirl-fast-screen-") as work_dir:
        try:
            server = XServer(work_dir, SCREEN)
        except ProcessError as error:
            sys.exit(f"on_a_fast_screen: {error}")
        try:
            env = server.client_environment()
            for xrandr in (["--newmode", MODE_NAME, *MODE_LINE],
                           ["--addmode", OUTPUT, MODE_NAME],
                           ["--output", OUTPUT, "--mode", MODE_NAME]):
                run_quietly(["xrandr", *xrandr], env=env)
            env["QT_QPA_PLATFORM"] = "xcb"
            env["XDG_RUNTIME_DIR"] = work_dir
            return subprocess.run(sys.argv[1:], env=env, preexec_fn=end_with_parent).returncode
        except ProcessError as error:
            sys.exit(f"on_a_fast_screen: {error}")
        finally:
            server.stop()


if __name__ == "__main__":
    sys.exit(main())
