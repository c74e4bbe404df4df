"""Runs a program on Qt's X11 platform on a private Xvfb whose screen is two monitors side by
side, "left" and "right", each 1024 × 768, set through RandR before the program starts; Qt
makes each a screen of its own, the left at a pixel ratio of 1 and the right at 2. Exits with
the program's status.

    python3 on_two_screens.py PROGRAM [ARGUMENTS...]
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "session"))

from processes import ProcessError, end_with_parent, run_quietly  # noqa: E402
from x_server import XServer  # noqa: E402

SCREEN = "2048x768x24"
# Name, geometry in pixels and millimetres, and the output each shows (Xvfb has one).
MONITORS = [["left", "1024/270x768/203+0+0", "screen"],
            ["right", "1024/270x768/203+1024+0", "none"]]
SCALE_FACTORS = "left=1;right=2"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if shutil.which("xrandr") is None:
        sys.exit("on_two_screens: xrandr is missing (scripts/install-deps installs it)")
    with tempfile.TemporaryDirectory(prefix="kvirl-two-screens-") as work_dir:
        try:
            server = XServer(work_dir, SCREEN)
        except ProcessError as error:
            sys.exit(f"on_two_screens: {error}")
        try:
            env = server.client_environment()
            for monitor in MONITORS:
                run_quietly(["xrandr", "--setmonitor", *monitor], env=env)
            env["QT_QPA_PLATFORM"] = "xcb"
            env["QT_SCREEN_SCALE_FACTORS"] = SCALE_FACTORS
            env["XDG_RUNTIME_DIR"] = work_dir
            return subprocess.run(sys.argv[1:], env=env, preexec_fn=end_with_parent).returncode
        except ProcessError as error:
            sys.exit(f"on_two_screens: {error}")
        finally:
            server.stop()


if __name__ == "__main__":
    sys.exit(main())
