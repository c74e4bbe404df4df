"""Runs a program on Qt's X11 platform on a private Xvfb whose screen is two monitors side by
side, "left" and "right", each 1024 × 768, set through RandR before the program starts; Qt
makes each a screen of its own, the left at a pixel ratio of 1 and the right at 2. Exits with
the program's status.

    python3 on_two_screens.py PROGRAM [ARGUMENTS...]
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "session"))

from x_server import run_on_a_set_screen  # noqa: E402

SCREEN = "2048x768x24"
# Name, geometry in pixels and millimetres, and the output each shows (Xvfb has one).
MONITORS = [["left", "1024/270x768/203+0+0", "screen"],
            ["right", "1024/270x768/203+1024+0", "none"]]
SCALE_FACTORS = "left=1;right=2"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    return run_on_a_set_screen("on_two_screens", SCREEN,
                               [["--setmonitor", *monitor] for monitor in MONITORS],
                               {"QT_SCREEN_SCALE_FACTORS": SCALE_FACTORS}, sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
