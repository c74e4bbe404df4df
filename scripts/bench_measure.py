"""The measuring half of scripts/bench: runs kvirl and the floor program on the X server of
DISPLAY and reads their CPU time and memory from /proc, the X server's CPU time likewise, and
the drawings they send to the screen from the server's DAMAGE extension.

    bench_measure.py x11 KVIRL FLOOR OUT_DIR SECONDS   both programs at 80 ms and at 1 ms
    bench_measure.py soak KVIRL OUT_DIR SECONDS        kvirl alone at 1 ms, sampled over time
"""

import json
import os
import select
import subprocess
import sys
import time

# A point inside the display image of both windows: a drawing that covers it is a frame shown.
DISPLAY_POINT = (9, 9)


def cpu_seconds(pid):
    """Time on a CPU of all the process's threads, to the nanosecond (utime and stime in
    /proc/PID/stat count only in clock ticks)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0])
        except FileNotFoundError:  # a thread that has just ended
            pass
    return total / 1e9


def memory_kib(pid):
    values = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(value.split()[0])
    return values


def x_server_pid():
    """The Xvfb serving DISPLAY, which xvfb-run started with the display as its first argument."""
    display = os.environ["DISPLAY"]
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                arguments = cmdline.read().split(b"\0")
        except OSError:
            continue
        if os.path.basename(arguments[0]) == b"Xvfb" and arguments[1:2] == [display.encode()]:
            return int(entry)
    sys.exit(f"bench: no Xvfb serving {display} found")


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
        self.process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT)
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

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], check=True)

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

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def rates(first, last):
    """Per wall second between two samples: CPU seconds of the program and of the X server,
    paints and frames."""
    wall = last["time"] - first["time"]
    return {key: (last[key] - first[key]) / wall for key in ("cpu", "x_cpu", "paints", "frames")}


def start_kvirl(program, log_path, fastest, x_pid):
    running = Running([program], "Квирл", log_path, x_pid)
    running.collect(0.5)
    if fastest:
        # The focus starts on Влево; Tab goes on to the speed bar, whose top end is 1 ms.
        running.xdotool("windowfocus", "--sync", str(running.window_id))
        running.xdotool("key", "--delay", "50", "Tab", "Home")
    return running


def steady(running, settle_s, measure_s):
    """The rates and the memory over `measure_s`, after `settle_s`."""
    running.collect(settle_s)
    first = running.sample()
    running.collect(measure_s)
    figures = rates(first, running.sample())
    memory = memory_kib(running.process.pid)
    running.stop()
    return {**figures, "rss_kib": memory["VmRSS"], "hwm_kib": memory["VmHWM"]}


def x11(kvirl, floor, out_dir, measure_s):
    x_pid = x_server_pid()
    figures = {}
    for period in (80, 1):
        log = os.path.join(out_dir, f"kvirl-{period}.log")
        running = start_kvirl(kvirl, log, period == 1, x_pid)
        figures[f"kvirl-{period}"] = steady(running, 2, measure_s)
        log = os.path.join(out_dir, f"floor-{period}.log")
        running = Running([floor, str(period)], "kvirl floor", log, x_pid)
        figures[f"floor-{period}"] = steady(running, 2, measure_s)
    with open(os.path.join(out_dir, "x11.json"), "w") as out:
        json.dump(figures, out, indent=1)


def soak(kvirl, out_dir, seconds):
    running = start_kvirl(kvirl, os.path.join(out_dir, "soak.log"), True, x_server_pid())
    running.collect(2)
    interval = max(1.0, min(60.0, seconds / 12))
    start = previous = running.sample()
    print(f"kvirl at 1 ms under Xvfb for {seconds:g} s, a sample every {interval:g} s")
    print(f"{'time s':>8} {'drawings/s':>11} {'frames/s':>9} {'CPU s/s':>8} {'X CPU s/s':>10} "
          f"{'RSS KiB':>8} {'peak KiB':>9}")
    rows = []
    while previous["time"] - start["time"] < seconds - 1e-3:
        running.collect(min(interval, seconds - (previous["time"] - start["time"])))
        now = running.sample()
        rate = rates(previous, now)
        memory = memory_kib(running.process.pid)
        rows.append({"time": now["time"] - start["time"], **rate,
                     "rss_kib": memory["VmRSS"], "hwm_kib": memory["VmHWM"]})
        row = rows[-1]
        print(f"{row['time']:8.0f} {row['paints']:11.1f} {row['frames']:9.1f} {row['cpu']:8.3f} "
              f"{row['x_cpu']:10.3f} {row['rss_kib']:8d} {row['hwm_kib']:9d}", flush=True)
        previous = now
    whole = rates(start, previous)
    running.stop()
    print(f"whole run: {whole['paints']:.1f} drawings/s, {whole['frames']:.1f} frames/s, "
          f"{whole['cpu']:.3f} CPU s/s, X server {whole['x_cpu']:.3f} CPU s/s; resident memory "
          f"{rows[0]['rss_kib']} KiB at the first sample, {rows[-1]['rss_kib']} KiB at the last, "
          f"from {min(r['rss_kib'] for r in rows)} to {max(r['rss_kib'] for r in rows)} KiB")
    with open(os.path.join(out_dir, "soak.json"), "w") as out:
        json.dump({"whole": whole, "rows": rows}, out, indent=1)


def main():
    command = sys.argv[1:2]
    if command == ["x11"] and len(sys.argv) == 6:
        x11(sys.argv[2], sys.argv[3], sys.argv[4], float(sys.argv[5]))
    elif command == ["soak"] and len(sys.argv) == 5:
        soak(sys.argv[2], sys.argv[3], float(sys.argv[4]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
