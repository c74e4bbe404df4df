"""Fixtures of the end-to-end tests of the Linux program: the accessibility buses a screen
reader listens on."""

import logging
import os
import sys
import tempfile

import pytest

from atspi_session import LAUNCHER, AccessibilitySession
from kvirl_window import require_tools

logger = logging.getLogger(__name__)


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
