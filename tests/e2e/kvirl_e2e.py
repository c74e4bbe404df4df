#!/usr/bin/python3
"""End-to-end test of the real kvirl program on its own X server.

    kvirl_e2e.py PATH_TO_KVIRL

Starts a private Xvfb, runs kvirl on it as a desktop session would, and drives it with real
input events through xdotool: it slows the animation to 120 ms with the keyboard, drags the
scroll bar's thumb, turns the pyramid right and left with mouse clicks, with Space and with
Enter, and closes the window the way a window manager does. The direction is judged from the
pictures the display image shows, grabbed over and over through one Xlib connection
(kvirl_window, which the test of Kvirl.exe under Wine shares). Exits 0 when every check holds;
otherwise prints what went wrong and exits 1.
"""

import os
import subprocess
import sys

from Xlib import display as xdisplay

from kvirl_window import (Input, Screen, check, check_client_area, check_nothing_printed,
                          close_and_expect_status_0, drag_thumb_and_back, find_main_window, log,
                          require_tools, run_test, slow_down_to_slowest,
                          turn_with_buttons_and_keys, wait_for_first_frame)
from processes import end_with_parent, stop_process
from x_server import XServer

# The window class that the desktop entry's StartupWMClass names, so that a desktop ties the
# running window to the entry and its icon.
WINDOW_CLASS = "Kvirl"
# The name the program is started under. Qt would make a window class of it ("Kvirl-e2e") if
# the program gave none of its own; the instance name follows it, as X11 programs do.
PROGRAM_NAME = "kvirl-e2e"

# Lines on kvirl's standard error that are about the machine, not the program, and so allowed.
# Debian 12 gives none once XDG_RUNTIME_DIR is set (without it Qt says "QStandardPaths:
# XDG_RUNTIME_DIR not set, ..."); a prefix added here needs the reason beside it.
HARMLESS_STDERR_PREFIXES = ()


def start_kvirl(program, server, work_dir):
    env = server.client_environment()
    # A desktop session gives every program a private runtime directory; Qt complains without.
    runtime_dir = os.path.join(work_dir, "runtime")
    os.mkdir(runtime_dir, 0o700)
    env["XDG_RUNTIME_DIR"] = runtime_dir
    # The program must find the X server by itself, as it does on a desktop.
    for variable in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY"):
        env.pop(variable, None)
    stdout_path = os.path.join(work_dir, "kvirl.stdout")
    stderr_path = os.path.join(work_dir, "kvirl.stderr")
    with open(stdout_path, "w") as stdout, open(stderr_path, "w") as stderr:
        process = subprocess.Popen([PROGRAM_NAME], executable=program, env=env,
                                   stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr,
                                   preexec_fn=end_with_parent)
    return process, stdout_path, stderr_path


def check_output(stdout_path, stderr_path):
    check_nothing_printed(stdout_path, stderr_path, HARMLESS_STDERR_PREFIXES)


def run_scenario(program, work_dir):
    server = XServer(work_dir)
    kvirl = None
    try:
        log(f"Xvfb on display {server.name}")
        kvirl, stdout_path, stderr_path = start_kvirl(program, server, work_dir)
        # This test is a client of the server too, and finds its cookie the same way.
        os.environ["XAUTHORITY"] = server.client_auth
        connection = xdisplay.Display(server.name)
        window = find_main_window(connection, kvirl)
        wm_class = window.get_wm_class()
        check(wm_class == (PROGRAM_NAME, WINDOW_CLASS),
              f"the window's class is {wm_class}, not ({PROGRAM_NAME!r}, {WINDOW_CLASS!r})")
        check_client_area(window)
        screen = Screen(connection, window)
        keys_and_mouse = Input(server, window)

        log(f"first frame seen: {wait_for_first_frame(screen)}")
        keys_and_mouse.focus_window()
        slowest_label = slow_down_to_slowest(screen, keys_and_mouse)
        drag_thumb_and_back(screen, keys_and_mouse, slowest_label)
        turn_with_buttons_and_keys(screen, keys_and_mouse)
        close_and_expect_status_0(connection, window, kvirl)
        connection.close()
        check_output(stdout_path, stderr_path)
    finally:
        if kvirl is not None:
            stop_process(kvirl)
        server.stop()


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} PATH_TO_KVIRL")
    program = os.path.abspath(sys.argv[1])
    require_tools("Xvfb", "xauth", "xdotool")
    return run_test(lambda work_dir: run_scenario(program, work_dir),
                    [("kvirl.stderr", "kvirl's standard error"), ("xvfb.log", "Xvfb's log")])

if __name__ == "__main__":
    sys.exit(main())
