"""Fixtures of the end-to-end tests, wrapping the helpers in session/: the built programs the
tests are given on the command line, a work folder of the module's own, a private X server, an
Xlib connection to it and a fresh Wine prefix on it.

The work folder, the server and the prefix are made once for a test module and ended after it,
so that one prefix, half a minute to make, serves every test of a module. Should a test fail,
the logs its helpers left in the work folder are shown with the failure.
"""

import logging
import os
import shutil
import tempfile

import pytest

# The checks in the shared helpers are asserts; rewritten, a failed one shows its values.
pytest.register_assert_rewrite("kvirl_window")

from Xlib import display as xdisplay  # noqa: E402

from kvirl_window import require_tools  # noqa: E402
from wine_prefix import WinePrefix  # noqa: E402
from x_server import XServer  # noqa: E402

logger = logging.getLogger(__name__)

# The files in the work folder shown with a failure, and what each is.
LOGS = {
    "kvirl.stderr": "the program's standard error",
    "xvfb.log": "Xvfb's log",
    "wine.log": "Wine's log",
    "dbus-daemon.log": "the session bus's log",
    "at-spi-bus-launcher.log": "the accessibility bus's log",
}


def pytest_addoption(parser):
    group = parser.getgroup("kvirl", "the built programs under test")
    group.addoption("--kvirl", metavar="PATH", help="kvirl, or Kvirl.exe for the Wine tests")
    group.addoption("--desktop-entry", metavar="PATH",
                    help="the desktop entry the build wrote for kvirl")
    group.addoption("--text-pictures", metavar="PATH",
                    help="kvirl_text_pictures.exe, which draws texts as Qt draws them in Wine")
    group.addoption("--exit-probe", metavar="PATH", help="windows_exit_probe.exe")


def built_file(request, option):
    path = request.config.getoption(option)
    if path is None:
        pytest.fail(f"--{option.lstrip('-')} PATH is needed")
    return os.path.abspath(path)


@pytest.fixture(scope="session")
def kvirl_program(request):
    return built_file(request, "--kvirl")


@pytest.fixture(scope="session")
def desktop_entry(request):
    return built_file(request, "--desktop-entry")


@pytest.fixture(scope="session")
def text_pictures_program(request):
    return built_file(request, "--text-pictures")


@pytest.fixture(scope="session")
def exit_probe(request):
    return built_file(request, "--exit-probe")


@pytest.fixture(scope="module")
def work_dir(request):
    path = tempfile.mkdtemp(prefix=f"{request.module.__name__}-")
    yield path
    shutil.rmtree(path, ignore_errors=True)


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    report = (yield).get_result()
    work = item.funcargs.get("work_dir") if hasattr(item, "funcargs") else None
    if not report.failed or work is None:
        return
    for name, what in LOGS.items():
        path = os.path.join(work, name)
        if os.path.isfile(path) and os.path.getsize(path) > 0:
            with open(path, errors="replace") as file:
                report.sections.append((what, file.read()))


@pytest.fixture(scope="module")
def x_server(work_dir):
    """A private Xvfb; the tests drive it with xdotool."""
    require_tools("xdotool")
    server = XServer(work_dir)
    logger.info(f"Xvfb on display {server.name} (pid {server.pid})")
    yield server
    server.stop()


@pytest.fixture
def xlib_connection(x_server):
    """This test as a client of the private server, finding its cookie as the programs do."""
    with pytest.MonkeyPatch.context() as patch:
        patch.setenv("XAUTHORITY", x_server.client_auth)
        connection = xdisplay.Display(x_server.name)
    yield connection
    connection.close()


@pytest.fixture(scope="module")
def wine_prefix(work_dir, x_server):
    """A fresh Wine prefix with Debian's fonts-wine in it, on the private server."""
    prefix = WinePrefix(work_dir, x_server)
    logger.info(f"Wine prefix {prefix.path}, with the fonts of Debian's fonts-wine in "
                "C:\\windows\\Fonts: " + " ".join(prefix.fonts))
    yield prefix
    prefix.stop()
