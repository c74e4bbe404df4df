"""Runs a program on Qt's X11 platform on a private Xvfb whose screen shows 144 pictures a
second: a 1024 × 768 mode of that rate added and set through RandR before the program starts,
which Qt then reports as the screen's refresh rate. Exits with the program's status.

    python3 on_a_fast_screen.py PROGRAM [ARGUMENTS...]
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "session"))

from x_server import run_on_a_set_screen  # noqa: E402

SCREEN = "1024x768x24"
# 156 MHz over 1344 × 806 pixels a picture, blanking included: 144.01 pictures a second.
MODE_NAME = "1024x768_144"
MODE_LINE = ["156.00", "1024", "1048", "1184", "1344", "768", "771", "777", "806"]
# Xvfb's one output.
OUTPUT = "screen"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    return run_on_a_set_screen("on_a_fast_screen", SCREEN,
                               [["--newmode", MODE_NAME, *MODE_LINE],
                                ["--addmode", OUTPUT, MODE_NAME],
                                ["--output", OUTPUT, "--mode", MODE_NAME]],
                               {}, sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
