"""Kvirl.exe's command line under Wine, in a Wine prefix of the module's own on a private X
server, both ways a Windows program is started:

- plainly, as from Explorer or a shortcut: the answer or refusal comes in a message box titled
  with the program's name, and no other window; the test finds the box on the screen (xdotool),
  reads its text and presses OK (windows_message_box_reader), and the program ends with its
  status;
- with QT_COMMAND_LINE_PARSER_NO_GUI_MESSAGE_BOXES set: no box, the same text on standard output
  (usage, version) or standard error (refusals);
- on a console: no box, the version on the console (windows_launcher --console, which reads the
  console's text back). Wine 8.0 gives a GUI program started with CREATE_NEW_CONSOLE no console
  at all, so there Kvirl.exe rightly answers in a box; it attaches a GUI program started without
  that flag to the console of the process that starts it, so the launcher makes a console of its
  own and starts Kvirl.exe on it.

Every start here is answered or refused, so each one is ended by the box's closing or by itself;
a box left open would keep the program waiting for ever.
"""

import logging
import os
import subprocess
import time

import pytest

from kvirl_window import WINDOW_TITLE
from processes import end_with_parent, stop_process
from wine_prefix import WINE, windows_path

logger = logging.getLogger(__name__)

NO_BOXES = "QT_COMMAND_LINE_PARSER_NO_GUI_MESSAGE_BOXES"
BOX_TIMEOUT_S = 60
READER_TIMEOUT_S = 20
EXIT_TIMEOUT_S = 60


# Whether a text is what the command line must answer, given the version the build states.
def usage(text, _version):
    return text.startswith("Usage: ") and "--help" in text and "--version" in text


def version(text, kvirl_version):
    return text == f"Kvirl {kvirl_version}"


def refusal_naming(word):
    # In Qt's Russian for an unknown option, in Kvirl's English for an argument.
    quoted = (f"'{word}'", f"«{word}»")
    return lambda text, _version: text.startswith("Kvirl: ") and any(q in text for q in quoted)


# The arguments, the status, and what the text must be; an answer goes to standard output, a
# refusal to standard error.
CASES = pytest.mark.parametrize("arguments, status, is_wanted", [
    pytest.param(["--help"], 0, usage, id="--help"),
    pytest.param(["-h"], 0, usage, id="-h"),
    pytest.param(["-?"], 0, usage, id="-?"),
    pytest.param(["/?"], 0, usage, id="/?"),
    pytest.param(["--version"], 0, version, id="--version"),
    pytest.param(["-v"], 0, version, id="-v"),
    pytest.param(["--frobnicate"], 1, refusal_naming("frobnicate"), id="--frobnicate"),
    pytest.param(["picture.bmp"], 1, refusal_naming("picture.bmp"), id="picture.bmp"),
])


def boxes_on_screen(server):
    """The X windows titled with the program's name that are mapped."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{WINDOW_TITLE}$"],
                           env=server.client_environment(), capture_output=True, text=True)
    return found.stdout.split()


def wait_for_exit(process, arguments):
    try:
        return process.wait(timeout=EXIT_TIMEOUT_S)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"Kvirl.exe {' '.join(arguments)} did not end") from None


def start(prefix, program, arguments, work_dir, name, no_boxes=False):
    """Starts Kvirl.exe as WinePrefix.start does, through cmd with DISPLAY cleared, and with
    the variable set there when `no_boxes`: Wine gives a program started from Linux the
    variables of its own environment only for a few names of its choosing."""
    stdout_path = os.path.join(work_dir, f"{name}.stdout")
    stderr_path = os.path.join(work_dir, f"{name}.stderr")
    line = " ".join([windows_path(program), *arguments])
    settings = "set DISPLAY=&& " + (f"set {NO_BOXES}=1&& " if no_boxes else "")
    with open(stdout_path, "w") as stdout, open(stderr_path, "w") as stderr:
        kvirl = subprocess.Popen([WINE, "cmd", "/c", settings + line], env=prefix.env,
                                 stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr,
                                 preexec_fn=end_with_parent)
    return kvirl, stdout_path, stderr_path


def read(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        return file.read().replace("\r\n", "\n")


@CASES
def test_started_plainly_it_answers_in_a_box(wine_prefix, x_server, kvirl_program,
                                             kvirl_version, message_box_reader, work_dir,
                                             arguments, status, is_wanted):
    kvirl, stdout_path, stderr_path = start(wine_prefix, kvirl_program, arguments, work_dir,
                                            "box")
    try:
        deadline = time.monotonic() + BOX_TIMEOUT_S
        while not (seen := boxes_on_screen(x_server)):
            assert kvirl.poll() is None, \
                (f"Kvirl.exe {' '.join(arguments)} ended with {kvirl.returncode} and showed no "
                 f"box; it wrote {read(stdout_path)!r} and {read(stderr_path)!r}")
            assert time.monotonic() < deadline, f"no box for {' '.join(arguments)}"
            time.sleep(0.1)
        assert len(seen) == 1, \
            f"{len(seen)} windows titled {WINDOW_TITLE} for {' '.join(arguments)}: the box and " \
            "another"
        text = wine_prefix.run(message_box_reader, [WINDOW_TITLE, str(READER_TIMEOUT_S)]).strip()
        assert is_wanted(text, kvirl_version), \
            f"the box for {' '.join(arguments)} reads {text!r}"
        exit_status = wait_for_exit(kvirl, arguments)
        assert exit_status == status, \
            f"Kvirl.exe {' '.join(arguments)} ended with {exit_status}, not {status}"
        assert read(stdout_path) == "" and read(stderr_path) == "", \
            f"Kvirl.exe {' '.join(arguments)} also wrote to its standard handles"
        logger.info(f"{' '.join(arguments)}: a box reading {text.splitlines()[0]!r}…, "
                    f"status {status}")
    finally:
        stop_process(kvirl)


@CASES
def test_with_no_boxes_asked_it_answers_on_the_standard_handles(wine_prefix, x_server,
                                                                kvirl_program, kvirl_version,
                                                                work_dir, arguments, status,
                                                                is_wanted):
    kvirl, stdout_path, stderr_path = start(wine_prefix, kvirl_program, arguments, work_dir,
                                            "handles", no_boxes=True)
    try:
        exit_status = wait_for_exit(kvirl, arguments)
        assert exit_status == status, \
            (f"Kvirl.exe {' '.join(arguments)} with {NO_BOXES} ended with {exit_status}, not "
             f"{status}")
        written, other = read(stdout_path), read(stderr_path)
        if status != 0:
            written, other = other, written
        assert is_wanted(written.strip(), kvirl_version), \
            f"Kvirl.exe {' '.join(arguments)} with {NO_BOXES} wrote {written!r}"
        assert other == "", f"Kvirl.exe {' '.join(arguments)} also wrote {other!r}"
        assert not boxes_on_screen(x_server), f"a box came although {NO_BOXES} is set"
    finally:
        stop_process(kvirl)


def test_on_a_console_it_answers_there(wine_prefix, x_server, kvirl_program, kvirl_version,
                                       launcher, work_dir):
    stdout_path = os.path.join(work_dir, "console.stdout")
    stderr_path = os.path.join(work_dir, "console.stderr")
    line = f"{windows_path(kvirl_program)} --version"
    with open(stdout_path, "w") as stdout, open(stderr_path, "w") as stderr:
        process = subprocess.Popen([WINE, launcher, "--console", line], env=wine_prefix.env,
                                   stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr,
                                   preexec_fn=end_with_parent)
    try:
        deadline = time.monotonic() + EXIT_TIMEOUT_S
        while process.poll() is None:
            assert not boxes_on_screen(x_server), "on a console Kvirl.exe answered in a box"
            assert time.monotonic() < deadline, "Kvirl.exe --version on a console did not end"
            time.sleep(0.1)
        assert not boxes_on_screen(x_server), "on a console Kvirl.exe answered in a box"
        assert process.returncode == 0, \
            f"Kvirl.exe --version on a console ended with {process.returncode}: " \
            f"{read(stderr_path)!r}"
        assert read(stderr_path) == "", f"the launcher said {read(stderr_path)!r}"
        console = read(stdout_path).strip().splitlines()
        assert console == [f"Kvirl {kvirl_version}"], f"the console reads {console!r}"
        logger.info(f"on a console: {console[0]!r}, status 0, no box")
    finally:
        stop_process(process)
