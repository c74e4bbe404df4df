"""The repaint pacer's release timer failing: the program must say so and end with status 1.

The pacer makes its timerfd, the program's second, only when it first holds a repaint back,
which it does when the picture changes faster than the screen refreshes. So the real program
runs on a private X server with the scroll bar moved to 1 ms by keys, under the preloaded
library (FailingTimerfd.cpp) that fails the second timerfd_create with ENOMEM. The message box
that follows the line on standard error is closed as a window manager would close it.

CTest runs it with python3 -m pytest, giving the program in --kvirl and the library to preload
in --failing-timerfd-preload.
"""

import time

import pytest

from kvirl_window import Input, close_as_window_manager_does, find_main_window, other_windows

FAILURE_LINE = "kvirl: fatal error: timerfd_create: Cannot allocate memory\n"
TIMEOUT_S = 30


@pytest.fixture
def kvirl(start_kvirl, failing_timerfd_preload):
    """The program on the server, its second timerfd_create to fail."""
    return start_kvirl(env={"LD_PRELOAD": failing_timerfd_preload,
                            "KVIRL_FAIL_TIMERFD_CREATE": "2"})


def wait_until(condition, what):
    deadline = time.monotonic() + TIMEOUT_S
    while not (found := condition()):
        assert time.monotonic() < deadline, f"{what} (waited {TIMEOUT_S} s)"
        time.sleep(0.02)
    return found


def read(path):
    with open(path) as file:
        return file.read()


def test_a_failed_release_timer_ends_the_program_with_status_1(
        x_server, xlib_connection, kvirl):
    connection, process = xlib_connection, kvirl.process
    window = find_main_window(connection, process)
    keys = Input(x_server, window)
    keys.focus_window()
    # To the scroll bar, and to its fast end.
    keys.key("Tab")
    keys.key("Home")

    wait_until(lambda: read(kvirl.stderr_path) != "" or process.poll() is not None,
               "the program said nothing at 1 ms")
    said = read(kvirl.stderr_path)
    assert said == FAILURE_LINE, f"at 1 ms the program said {said!r}, not {FAILURE_LINE!r}"
    box = wait_until(lambda: other_windows(connection, window), "no message box appeared")
    assert len(box) == 1, "more than one window besides the main one"
    close_as_window_manager_does(connection, box[0])
    status = process.wait(timeout=TIMEOUT_S)
    assert status == 1, f"the program ended with status {status}, not 1"
    said = read(kvirl.stderr_path)
    assert said == FAILURE_LINE, \
        f"once the box was closed the program had said {said!r}, not {FAILURE_LINE!r}"
