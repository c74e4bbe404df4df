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

from kvirl_bench.procfs import cpu_seconds, memory_kib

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


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], check=True, capture_output=True,
                          text=True, timeout=30).stdout


def go_to_fastest(window_id):
    # The focus starts on Влево; Tab goes on to the speed bar, whose top end is 1 ms.
    xdotool("windowfocus", "--sync", str(window_id))
    xdotool("key", "--delay", "50", "Tab", "Home")


class Running:
    """A program on the X server with a DAMAGE watch on its top-level window.

    Two counts: paints, the drawings of the window, all widgets, one per moment the server saw
    drawing (a repaint of several regions arrives as several rectangles within the same
    millisecond); and frames, the drawings that cover a point of the display image."""

    def __init__(self, command, title, log_path, x_pid):
        from Xlib import display
        from Xlib.ext import damage

        self.x_pid = x_pid
        self.log = open(log_path, "w")
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT, preexec_fn=end_with_parent)
        found = subprocess.run(
            ["timeout", "20", "xdotool", "search", "--sync", "--all", "--onlyvisible",
             "--pid", str(self.process.pid), "--name", f"^{title}$"],
            capture_output=True, text=True)
        if found.returncode != 0 or not found.stdout.split():
            self.stop()
            sys.exit(f"bench: no window '{title}' of {command[0]} appeared")
        self.window_id = int(found.stdout.split()[0])
        self.connection = display.Display()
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
        end = time.monotonic() + seconds
        x, y = DISPLAY_POINT
        while True:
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
            left = end - time.monotonic()
            if left <= 0:
                return
            select.select([self.connection.fileno()], [], [], min(left, 0.05))

    def sample(self):
        return {"time": time.monotonic(), "cpu": cpu_seconds(self.process.pid),
                "x_cpu": cpu_seconds(self.x_pid), "paints": self.paints, "frames": self.frames}

    def memory_kib(self):
        return memory_kib(self.process.pid)

    def stop(self):
        stop_process(self.process)
        self.log.close()


def rates(first, last):
    """Per wall second between two samples: CPU seconds of the program and of the X server,
    paints and frames."""
    wall = last["time"] - first["time"]
    return {key: (last[key] - first[key]) / wall for key in ("cpu", "x_cpu", "paints", "frames")}


def start_kvirl(program, log_path, fastest, x_pid):
    running = Running([program], KVIRL_TITLE, log_path, x_pid)
    running.collect(0.5)
    if fastest:
        go_to_fastest(running.window_id)
    return running
