"""The repaint pacer's release timer failing: the program must say so and end with status 1.

The pacer makes its timerfd, the program's second, only when it first holds a repaint back,
which it does when the picture changes faster than the screen refreshes. So the real program
runs on a private X server with the scroll bar moved to 1 ms by keys, under the preloaded
library (FailingTimerfd.cpp) that fails the second timerfd_create with ENOMEM. The message box
that follows the line on standard error is closed as a window manager would close it.

CTest runs it with python3 -m pytest, giving the program and the library to preload in
KVIRL_PROGRAM and KVIRL_FAILING_TIMERFD_PRELOAD, and tests/session on PYTHONPATH.
"""

import os
import subprocess
import time

import pytest
from Xlib import display as xdisplay

from kvirl_window import (Input, close_as_window_manager_does, find_main_window,
                          other_windows, require_tools)
from processes import end_with_parent, stop_process
from x_server import XServer

FAILURE_LINE = "kvirl: fatal error: timerfd_create: Cannot allocate memory\n"
TIMEOUT_S = 30


@pytest.fixture
def server(tmp_path):
    require_tools("Xvfb", "xauth", "xdotool")
    x_server = XServer(str(tmp_path))
    yield x_server
    x_server.stop()


@pytest.fixture
def kvirl(server, tmp_path):
    """The program on the server, its second timerfd_create to fail; its standard error goes
    to kvirl.stderr in the test's folder."""
    env = server.client_environment()
    for variable in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY"):
        env.pop(variable, None)
    runtime_dir = tmp_path / "runtime"
    runtime_dir.mkdir(mode=0o700)
    env["XDG_RUNTIME_DIR"] = str(runtime_dir)
    env["LD_PRELOAD"] = os.environ["KVIRL_FAILING_TIMERFD_PRELOAD"]
    env["KVIRL_FAIL_TIMERFD_CREATE"] = "2"
    with open(tmp_path / "kvirl.stderr", "w") as stderr:
        process = subprocess.Popen([os.environ["KVIRL_PROGRAM"]], env=env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=stderr, preexec_fn=end_with_parent)
    yield process
    stop_process(process)


def wait_until(condition, what):
    deadline = time.monotonic() + TIMEOUT_S
    while not (found := condition()):
        assert time.monotonic() < deadline, f"{what} (waited {TIMEOUT_S} s)"
        time.sleep(0.02)
    return found


def test_a_failed_release_timer_ends_the_program_with_status_1(server, kvirl, tmp_path):
    os.environ["XAUTHORITY"] = server.client_auth
    connection = xdisplay.Display(server.name)
    window = find_main_window(connection, kvirl)
    keys = Input(server, window)
    keys.focus_window()
    # To the scroll bar, and to its fast end.
    keys.key("Tab")
    keys.key("Home")

    stderr_path = tmp_path / "kvirl.stderr"
    wait_until(lambda: stderr_path.read_text() != "" or kvirl.poll() is not None,
               "the program said nothing at 1 ms")
    assert stderr_path.read_text() == FAILURE_LINE
    box = wait_until(lambda: other_windows(connection, window), "no message box appeared")
    assert len(box) == 1, "more than one window besides the main one"
    close_as_window_manager_does(connection, box[0])
    connection.close()
    assert kvirl.wait(timeout=TIMEOUT_S) == 1
    assert stderr_path.read_text() == FAILURE_LINE
