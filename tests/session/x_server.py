"""A private X server (Xvfb) for the end-to-end tests and the benchmarks, with its own cookie,
on a display number it chooses itself, and its process id at hand for those who measure it.

Run as a program (python3 -m x_server), it runs one command as a client of a private server and
exits with the command's status.
"""

import argparse
import contextlib
import os
import secrets
import select
import shutil
import subprocess
import sys
import tempfile
import time

from processes import ProcessError, end_with_parent, run_quietly, stop_process

# The screen's width, height and depth, unless one is asked for.
SCREEN = "800x600x24"
START_TIMEOUT_S = 30


class XServer:
    """A private Xvfb with its own cookie, on a display number it chooses itself.

    -displayfd lets Xvfb take the first number whose socket is free, so neither a leftover lock
    file nor another test starting an X server at the same moment can get in the way. Its log
    and cookie files are kept in `work_dir`; `screen` is Xvfb's WIDTHxHEIGHTxDEPTH, and
    `extensions_off` names extensions the server is to go without.
    """

    def __init__(self, work_dir, screen=SCREEN, extensions_off=()):
        for tool in ("Xvfb", "xauth"):
            if shutil.which(tool) is None:
                raise ProcessError(f"{tool} is missing (scripts/install-deps installs it)")
        cookie = secrets.token_hex(16)
        # The server takes every cookie of its file, whatever display it is written for; the
        # clients look theirs up by display number, which is known only once the server runs.
        server_auth = os.path.join(work_dir, "server.xauth")
        self.client_auth = os.path.join(work_dir, "client.xauth")
        run_quietly(["xauth", "-f", server_auth, "add", ":0", ".", cookie])

        read_end, write_end = os.pipe()
        with open(os.path.join(work_dir, "xvfb.log"), "w") as log_file:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
                 "-auth", server_auth, "-screen", "0", screen,
                 *(argument for name in extensions_off for argument in ("-extension", name))],
                pass_fds=[write_end], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=log_file, preexec_fn=end_with_parent)
        os.close(write_end)
        try:
            number = read_display_number(read_end, START_TIMEOUT_S)
        finally:
            os.close(read_end)
        if number is None:
            status = self.process.poll()
            self.stop()
            raise ProcessError(f"Xvfb exited with {status}" if status is not None
                               else f"Xvfb did not start within {START_TIMEOUT_S} s")
        self.name = f":{number}"
        run_quietly(["xauth", "-f", self.client_auth, "add", self.name, ".", cookie])

    @property
    def pid(self):
        return self.process.pid

    def client_environment(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        env["XAUTHORITY"] = self.client_auth
        return env

    def stop(self):
        stop_process(self.process)


def read_display_number(fd, timeout_s):
    """Reads the number Xvfb writes to its -displayfd once it accepts clients."""
    text = b""
    deadline = time.monotonic() + timeout_s
    while not text.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
            return None
        chunk = os.read(fd, 16)
        if not chunk:
            return None
        text += chunk
    return int(text)


@contextlib.contextmanager
def temporary_x_server(prefix):
    """A private server with its files in a temporary folder, stopped and the folder removed
    when the block ends."""
    with tempfile.TemporaryDirectory(prefix=prefix) as work_dir:
        server = XServer(work_dir)
        try:
            yield server
        finally:
            server.stop()


def run_on_a_set_screen(name, screen, xrandr_calls, environment, command):
    """Runs `command` on Qt's X11 platform on a private server of `screen`, first set up by
    `xrandr_calls` (each a list of xrandr's arguments), with `environment` added; returns its
    status. A server or an xrandr that fails ends the caller, `name` saying who it was."""
    if shutil.which("xrandr") is None:
        sys.exit(f"{name}: xrandr is missing (scripts/install-deps installs it)")
    with tempfile.TemporaryDirectory(prefix=f"kvirl-{name}-") as work_dir:
        try:
            server = XServer(work_dir, screen)
        except ProcessError as error:
            sys.exit(f"{name}: {error}")
        try:
            env = server.client_environment()
            for arguments in xrandr_calls:
                run_quietly(["xrandr", *arguments], env=env)
            env.update(environment, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=work_dir)
            return subprocess.run(command, env=env, preexec_fn=end_with_parent).returncode
        except ProcessError as error:
            sys.exit(f"{name}: {error}")
        finally:
            server.stop()


def main():
    parser = argparse.ArgumentParser(prog="python3 -m x_server", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", help="the program to run")
    parser.add_argument("arguments", nargs=argparse.REMAINDER, help="its arguments")
    options = parser.parse_args()
    try:
        with temporary_x_server("kvirl-x-server-") as server:
            return subprocess.run([options.command, *options.arguments],
                                  env=server.client_environment(),
                                  preexec_fn=end_with_parent).returncode
    except ProcessError as error:
        sys.exit(f"x_server: {error}")


if __name__ == "__main__":
    sys.exit(main())
