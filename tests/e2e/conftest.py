"""Fixtures of the end-to-end tests of the Linux program: kvirl started on the private X server
as a desktop session starts it, and the accessibility buses a screen reader listens on."""

import dataclasses
import logging
import os
import subprocess
import sys
import tempfile

import pytest

from atspi_session import LAUNCHER, AccessibilitySession
from kvirl_window import check_nothing_printed, require_tools
from processes import end_with_parent, stop_process

logger = logging.getLogger(__name__)

# The name the program is started under. Qt would make a window class of it ("Kvirl-e2e") if
# the program gave none of its own; the instance name follows it, as X11 programs do.
PROGRAM_NAME = "kvirl-e2e"

# Lines on kvirl's standard error that are about the machine, not the program, and so allowed.
# Debian 12 gives none once XDG_RUNTIME_DIR is set (without it Qt says "QStandardPaths:
# XDG_RUNTIME_DIR not set, ..."); a prefix added here needs the reason beside it.
HARMLESS_STDERR_PREFIXES = ()


@dataclasses.dataclass
class RunningKvirl:
    process: subprocess.Popen
    # What the program was started as: argv[0].
    name: str
    stdout_path: str
    stderr_path: str

    def check_nothing_printed(self):
        check_nothing_printed(self.stdout_path, self.stderr_path, HARMLESS_STDERR_PREFIXES)


@pytest.fixture
def start_kvirl(kvirl_program, x_server, work_dir):
    """Starts kvirl on the private server, which it must find by itself, as it does on a
    desktop: `start_kvirl(arguments=(), env={})`, the environment's variables added to the
    test's own. Whatever still runs after the test is stopped."""
    started = []

    def start(arguments=(), env=None):
        program_env = x_server.client_environment()
        # A desktop session gives every program a private runtime directory; Qt complains
        # without.
        program_env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="runtime-", dir=work_dir)
        for variable in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY"):
            program_env.pop(variable, None)
        program_env.update(env or {})
        stdout_path = os.path.join(work_dir, "kvirl.stdout")
        stderr_path = os.path.join(work_dir, "kvirl.stderr")
        with open(stdout_path, "w") as stdout, open(stderr_path, "w") as stderr:
            process = subprocess.Popen([PROGRAM_NAME, *arguments], executable=kvirl_program,
                                       env=program_env, stdin=subprocess.DEVNULL,
                                       stdout=stdout, stderr=stderr,
                                       preexec_fn=end_with_parent)
        started.append(process)
        return RunningKvirl(process, PROGRAM_NAME, stdout_path, stderr_path)

    yield start
    for process in started:
        stop_process(process)


@pytest.fixture
def kvirl(start_kvirl):
    """kvirl started as a desktop starts it: no arguments, the desktop's environment."""
    return start_kvirl()


def pyatspi_installed():
    """Whether the bindings are there, looked for without importing them."""
    return any(os.path.isdir(os.path.join(folder, "pyatspi")) for folder in sys.path)


@pytest.fixture(scope="module")
def accessibility_session(work_dir, x_server):
    """A private session bus and the accessibility bus on it, with accessibility switched on
    as a desktop does. The programs the module starts, and pyatspi, find both buses the way a
    desktop program does, through the environment.

    pyatspi is imported only once the buses are up, since it looks for them when it is first
    imported; the fixture gives the module."""
    require_tools("dbus-daemon", LAUNCHER)
    if not pyatspi_installed():
        pytest.fail("python3-pyatspi is missing (scripts/install-deps installs it)")
    env = x_server.client_environment()
    env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="bus-runtime-", dir=work_dir)
    session = AccessibilitySession(work_dir, env)
    try:
        session.switch_accessibility(True)
        logger.info("session bus and accessibility bus up, accessibility switched on")
        with pytest.MonkeyPatch.context() as patch:
            patch.setenv("DISPLAY", x_server.name)
            patch.setenv("XAUTHORITY", x_server.client_auth)
            patch.setenv("DBUS_SESSION_BUS_ADDRESS", session.address)
            patch.delenv("AT_SPI_BUS_ADDRESS", raising=False)
            import pyatspi

            yield pyatspi
    finally:
        session.stop()
