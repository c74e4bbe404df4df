"""Fixtures of the end-to-end tests, wrapping the helpers in session/: the built programs and
files the tests are given on the command line and the version the build states, a work folder
of the module's own, a private X server (of the screen size a module asks for by its own
`x_screen` fixture), an Xlib connection to it, the Linux program started on it and a fresh Wine
prefix on it.

The work folder, the server and the prefix are made once for a test module and ended after it,
so that one prefix, slow to make, serves every test of a module. Should a test fail,
the logs its helpers left in the work folder are shown with the failure.
"""

import dataclasses
import logging
import os
import shutil
import subprocess
import tempfile

import pytest

# The checks in the shared helpers are asserts; rewritten, a failed one shows its values.
pytest.register_assert_rewrite("kvirl_window")

from Xlib import display as xdisplay  # noqa: E402

from kvirl_window import check_nothing_printed, require_tools  # noqa: E402
from processes import end_with_parent, stop_process  # noqa: E402
from wine_prefix import WinePrefix  # noqa: E402
from x_server import SCREEN, XServer  # noqa: E402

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
    group.addoption("--kvirl-version", metavar="VERSION",
                    help="the version the program states, as the build's identity gives it")
    group.addoption("--installer", metavar="PATH", help="Kvirl's installer for Windows")
    group.addoption("--zip", metavar="PATH", help="the zip Kvirl.exe is handed out in")
    group.addoption("--desktop-entry", metavar="PATH",
                    help="the desktop entry the build wrote for kvirl")
    group.addoption("--text-pictures", metavar="PATH",
                    help="kvirl_text_pictures.exe, which draws texts as Qt draws them in Wine")
    group.addoption("--exit-probe", metavar="PATH", help="windows_exit_probe.exe")
    group.addoption("--start-probe", metavar="PATH", help="windows_start_probe.exe")
    group.addoption("--message-box-reader", metavar="PATH",
                    help="windows_message_box_reader.exe")
    group.addoption("--launcher", metavar="PATH", help="windows_launcher.exe")
    group.addoption("--failing-timerfd-preload", metavar="PATHS",
                    help="LD_PRELOAD for kvirl that makes its timerfd calls fail on demand")


def built_file(request, option):
    path = request.config.getoption(option)
    if path is None:
        pytest.fail(f"--{option.lstrip('-')} PATH is needed")
    return os.path.abspath(path)


@pytest.fixture(scope="session")
def kvirl_program(request):
    return built_file(request, "--kvirl")


@pytest.fixture(scope="session")
def kvirl_version(request):
    version = request.config.getoption("--kvirl-version")
    if version is None:
        pytest.fail("--kvirl-version VERSION is needed")
    return version


@pytest.fixture(scope="session")
def installer(request):
    return built_file(request, "--installer")


@pytest.fixture(scope="session")
def kvirl_zip(request):
    return built_file(request, "--zip")


@pytest.fixture(scope="session")
def desktop_entry(request):
    return built_file(request, "--desktop-entry")


@pytest.fixture(scope="session")
def text_pictures_program(request):
    return built_file(request, "--text-pictures")


@pytest.fixture(scope="session")
def exit_probe(request):
    return built_file(request, "--exit-probe")


@pytest.fixture(scope="session")
def start_probe(request):
    return built_file(request, "--start-probe")


@pytest.fixture(scope="session")
def message_box_reader(request):
    return built_file(request, "--message-box-reader")


@pytest.fixture(scope="session")
def launcher(request):
    return built_file(request, "--launcher")


@pytest.fixture(scope="session")
def failing_timerfd_preload(request):
    # As LD_PRELOAD takes it: in a sanitizer build, the sanitizer's run time comes first.
    paths = request.config.getoption("--failing-timerfd-preload")
    if paths is None:
        pytest.fail("--failing-timerfd-preload PATHS is needed")
    return paths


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
def x_screen():
    """The private server's screen, WIDTHxHEIGHTxDEPTH; a module that needs another size
    defines a fixture of this name."""
    return SCREEN


@pytest.fixture(scope="module")
def x_extensions_off():
    """The extensions the private server goes without: none, unless a module whose programs
    must not use one defines a fixture of this name."""
    return ()


@pytest.fixture(scope="module")
def x_server(work_dir, x_screen, x_extensions_off):
    """A private Xvfb; the tests drive it with xdotool."""
    require_tools("xdotool")
    server = XServer(work_dir, x_screen, x_extensions_off)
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


# ---------------------------------------------------------------------------------------------
# The Linux program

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
