"""A program watched on a private X server: its CPU time and memory read from /proc, the X
server's CPU time likewise, and the drawings it sends to the screen from the server's DAMAGE
extension."""

import contextlib
import os
import select
import subprocess
import sys
import time

from processes import ProcessError, end_with_parent, stop_process
from x_server import temporary_x_server

from kvirl_bench.procfs import cpu_seconds, memory_kib, wake_ups

KVIRL_TITLE = "Квирл"
# A point inside the display image of both windows: a drawing that covers it is a frame shown.
DISPLAY_POINT = (9, 9)


@contextlib.contextmanager
def private_x_server():
    """A private Xvfb whose clients are this process and the programs it starts."""
    try:
        with temporary_x_server("kvirl-bench-") as server:
            os.environ.update(DISPLAY=server.name, XAUTHORITY=server.client_auth)
            yield server
    except ProcessError as error:
        sys.exit(f"bench: {error}")


def xdotool(*arguments, env=None):
    return subprocess.run(["xdotool", *arguments], check=True, capture_output=True,
                          text=True, timeout=30, env=env).stdout


def go_to_fastest(window_id, env=None):
    # The focus starts on Влево; Tab goes on to the speed bar, whose top end is 1 ms.
    xdotool("windowfocus", "--sync", str(window_id), env=env)
    xdotool("key", "--delay", "50", "Tab", "Home", env=env)


def connect(server):
    """An Xlib connection to `server`, or to $DISPLAY when None. Xlib finds the cookie through
    $XAUTHORITY, so that is pointed at the server's own file while it connects."""
    from Xlib import display

    if server is None:
        return display.Display()
    saved = os.environ.get("XAUTHORITY")
    os.environ["XAUTHORITY"] = server.client_auth
    try:
        return display.Display(server.name)
    finally:
        if saved is None:
            del os.environ["XAUTHORITY"]
        else:
            os.environ["XAUTHORITY"] = saved


class Running:
    """A program on the X server with a DAMAGE watch on its top-level window.

    Two counts: paints, the drawings of the window, all widgets, one per moment the server saw
    drawing (a repaint of several regions arrives as several rectangles within the same
    millisecond); and frames, the drawings that cover a point of the display image.

    On `server` (an x_server.XServer) when given, else on $DISPLAY. The window is found by its
    title and the program's process id; a program that does not name its windows' process
    (`by_pid` False: ImageMagick's animate, gifsicle's gifview) is found by its title alone, so
    it had best be the only client of its server."""

    def __init__(self, command, title, log_path, x_pid, server=None, by_pid=True):
        from Xlib.ext import damage

        self.x_pid = x_pid
        self.env = server.client_environment() if server is not None else None
        self.log = open(log_path, "w")
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT, preexec_fn=end_with_parent,
                                        env=self.env)
        by = ["--pid", str(self.process.pid)] if by_pid else []
        found = subprocess.run(
            ["timeout", "20", "xdotool", "search", "--sync", "--all", "--onlyvisible", *by,
             "--name", f"^{title}$"],
            capture_output=True, text=True, env=self.env)
        if found.returncode != 0 or not found.stdout.split():
            self.stop()
            sys.exit(f"bench: no window '{title}' of {command[0]} appeared")
        self.window_id = int(found.stdout.split()[0])
        self.connection = connect(server)
        if not self.connection.has_extension("DAMAGE"):
            self.stop()
            sys.exit("bench: the X server has no DAMAGE extension")
        self.connection.damage_query_version()
        window = self.connection.create_resource_object("window", self.window_id)
        window.damage_create(damage.DamageReportRawRectangles)
        self.connection.sync()
        self.frames = 0
        self.paints = 0
        self.last_damage_time = None

    def collect(self, seconds):
        """Counts the paints and frames drawn for `seconds`."""
        collect_all([self], seconds)

    def take_damage(self):
        """Counts the drawings the server has reported so far."""
        x, y = DISPLAY_POINT
        while self.connection.pending_events():
            event = self.connection.next_event()
            # The display makes its own subclass of the extension's event class.
            if type(event).__name__ != "DamageNotify":
                continue
            if event.timestamp != self.last_damage_time:
                self.paints += 1
                self.last_damage_time = event.timestamp
            area = event.area
            if area.x <= x < area.x + area.width and area.y <= y < area.y + area.height:
                self.frames += 1

    def sample(self):
        return {"time": time.monotonic(), "cpu": cpu_seconds(self.process.pid),
                "x_cpu": cpu_seconds(self.x_pid), "paints": self.paints, "frames": self.frames,
                "wakeups": wake_ups(self.process.pid)}

    def memory_kib(self):
        return memory_kib(self.process.pid)

    def stop(self):
        stop_process(self.process)
        self.log.close()


def collect_all(runnings, seconds):
    """Counts the paints and frames of several watched programs at once for `seconds`."""
    end = time.monotonic() + seconds
    while True:
        for running in runnings:
            running.take_damage()
        left = end - time.monotonic()
        if left <= 0:
            return
        select.select([running.connection.fileno() for running in runnings], [], [],
                      min(left, 0.05))


def rates(first, last):
    """Per wall second between two samples: CPU seconds of the program and of the X server,
    paints, frames and the program's thread wake-ups."""
    wall = last["time"] - first["time"]
    return {key: (last[key] - first[key]) / wall
            for key in ("cpu", "x_cpu", "paints", "frames", "wakeups")}


def start_kvirl(program, log_path, fastest, x_pid, server=None):
    running = Running([program], KVIRL_TITLE, log_path, x_pid, server)
    running.collect(0.5)
    if fastest:
        go_to_fastest(running.window_id, running.env)
    return running
