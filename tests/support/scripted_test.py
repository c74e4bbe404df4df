"""What the scripted tests of the window's place, the Windows start and the Windows command line
share: a check that fails the test with its message, a line of progress under the test's name,
and the run of a scenario in a folder of its own, removed afterwards."""

import os
import shutil
import sys
import tempfile
import traceback

from processes import ProcessError


class TestFailure(Exception):
    """A check of the program's behaviour did not hold."""


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def test_name():
    return os.path.splitext(os.path.basename(sys.argv[0]))[0]


def log(message):
    print(f"{test_name()}: {message}", flush=True)


def run_test(scenario, shown_files):
    """Runs `scenario(work_dir)` and returns the test's exit status: 0 when every check held,
    otherwise 1, once it has printed what went wrong and those of `shown_files` (a file's name
    in the folder and what it is) that the scenario left."""
    work_dir = tempfile.mkdtemp(prefix=f"{test_name()}-")
    try:
        scenario(work_dir)
    except Exception as failure:
        if not isinstance(failure, (TestFailure, ProcessError)):
            traceback.print_exc()
        print(f"{test_name()}: FAILED: {failure}", file=sys.stderr)
        for name, what in shown_files:
            path = os.path.join(work_dir, name)
            if os.path.exists(path):
                with open(path, errors="replace") as file:
                    print(f"--- {what}:\n{file.read()}---", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work_dir, ignore_errors=True)
    log("passed")
    return 0
