"""Kvirl beside the floor program and two general-purpose players of the same four frames,
ImageMagick's `animate` and gifsicle's `gifview -a`, into players-PERIOD.json in the results
folder.

All of them run at once, each on an Xvfb of its own, so that whatever else the machine does
weighs on all of them alike; no window manager and no compositing manager run, and the pointer
waits in a corner of each screen, off the windows. After a settle, the rounds follow one another
with every program running; each round gives every program's CPU seconds per wall second and
its X server's, its thread wake-ups and its drawings, and the report takes the medians of the
ratios of each round.

Then, in a pass of its own, since both slow what they watch: the system calls of each program
(strace -c -f attached to it) and the X requests it sends and the replies it waits for (its X
server's RECORD extension).

The players are given Kvirl's own frames, written by kvirl_frame_files in the order Kvirl shows
them from its start, and the GIF that ImageMagick makes of them with a delay of 8 centiseconds,
80 ms, Kvirl's period at start. At 1 ms only Kvirl and the floor run (the players have no such
period)."""

import argparse
import contextlib
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass

from processes import ProcessError, end_with_parent
from x_server import XServer

from kvirl_bench.watched import KVIRL_TITLE, Running, collect_all, go_to_fastest, rates, xdotool
from kvirl_bench.x_requests import RequestRecorder

FLOOR_TITLE = "kvirl floor"
SETTLE_S = 3
ROUNDS = 7
COUNT_PASS_S = 10
GIF_DELAY_CS = 8


@dataclass
class Program:
    name: str
    command: list
    title: str
    # Kvirl and the floor name their windows' process; the players do not.
    by_pid: bool = True
    # Kvirl goes to 1 ms through its speed bar, as a user would.
    fastest_kvirl: bool = False


def write_frames(frame_tool, folder):
    """Kvirl's frames as BMP files, and the GIF of them the players play."""
    os.makedirs(folder, exist_ok=True)
    files = subprocess.run([frame_tool, folder], check=True, capture_output=True, text=True,
                           timeout=60).stdout.split()
    gif = os.path.join(folder, "kvirl.gif")
    subprocess.run(["convert", "-delay", str(GIF_DELAY_CS), "-loop", "0", *files, gif],
                   check=True, timeout=60)
    return gif


def programs(kvirls, floor, gif, period):
    chosen = [Program(name, [path], KVIRL_TITLE, fastest_kvirl=period == 1)
              for name, path in kvirls]
    chosen.append(Program("floor", [floor, str(period)], FLOOR_TITLE))
    if period == 80:
        base = os.path.splitext(os.path.basename(gif))[0]
        chosen.append(Program("animate", ["animate", gif], f"ImageMagick: {base}", by_pid=False))
        chosen.append(Program("gifview", ["gifview", "-a", gif],
                              f"gifview: .*{os.path.basename(gif)}", by_pid=False))
    return chosen


def load_average():
    with open("/proc/loadavg") as source:
        return [float(value) for value in source.read().split()[:3]]


class SystemCalls:
    """The system calls of all the threads of a running process, counted by strace -c -f from
    attach() to detach()."""

    def attach(self, pid, out_path):
        self.out_path = out_path
        self.started = time.monotonic()
        self.process = subprocess.Popen(
            ["strace", "-f", "-c", "-U", "calls,name", "-o", out_path, "-p", str(pid)],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=end_with_parent)

    def detach(self):
        """The calls counted and the seconds strace was attached."""
        self.process.send_signal(signal.SIGINT)
        self.process.wait(timeout=30)
        seconds = time.monotonic() - self.started
        with open(self.out_path) as summary:
            totals = [line.split() for line in summary if line.split()[-1:] == ["total"]]
        if not totals:
            raise ProcessError(f"strace left no total in {self.out_path}")
        return int(totals[-1][0]), seconds


def count_pass(runnings, servers, out_dir, seconds):
    """Per program: system calls, X requests, request bytes and replies per second."""
    recorders = [RequestRecorder(server, [running.connection.display.info.resource_id_base])
                 for running, server in zip(runnings, servers)]
    calls = [SystemCalls() for _ in runnings]
    started = []
    for counter, running, recorder in zip(calls, runnings, recorders):
        counter.attach(running.process.pid, os.path.join(out_dir, f"strace-{running.name}.txt"))
        recorder.start()
        started.append(time.monotonic())
    time.sleep(seconds)
    counts = {}
    for counter, running, recorder, since in zip(calls, runnings, recorders, started):
        recorded = recorder.stop()
        wall = time.monotonic() - since
        total_calls, attached = counter.detach()
        counts[running.name] = {
            "syscalls": total_calls / attached, "requests": recorded["requests"] / wall,
            "request_bytes": recorded["request_bytes"] / wall,
            "replies": recorded["replies"] / wall,
            "requests_by_name": {name: n / wall for name, n in recorded["by_name"].items()}}
    return counts


def start(program, server, out_dir):
    running = Running(program.command, program.title,
                      os.path.join(out_dir, f"{program.name}.log"), server.pid, server,
                      program.by_pid)
    running.name = program.name
    if program.fastest_kvirl:
        running.collect(0.5)
        go_to_fastest(running.window_id, running.env)
    # Away from every window: the screens are 800x600 and the windows start at the top left.
    xdotool("mousemove", "799", "599", env=running.env)
    return running


def measure(chosen, out_dir, period, seconds, rounds, with_counts):
    figures = {"period_ms": period, "seconds": seconds, "settle_s": SETTLE_S,
               "programs": {program.name: program.command for program in chosen},
               "load_before": load_average(), "rounds": []}
    with contextlib.ExitStack() as stack:
        servers = []
        for program in chosen:
            work_dir = stack.enter_context(tempfile.TemporaryDirectory(prefix="kvirl-players-"))
            server = XServer(work_dir)
            stack.callback(server.stop)
            servers.append(server)
        runnings = []
        for program, server in zip(chosen, servers):
            running = start(program, server, out_dir)
            stack.callback(running.stop)
            runnings.append(running)
        print(f"   {len(runnings)} programs running; settling for {SETTLE_S} s", flush=True)
        collect_all(runnings, SETTLE_S)
        for number in range(rounds):
            # Each round samples the programs in another order, so none is always first.
            turn = number % len(runnings)
            order = runnings[turn:] + runnings[:turn]
            first = {running.name: running.sample() for running in order}
            collect_all(runnings, seconds)
            last = {running.name: running.sample() for running in order}
            figures["rounds"].append({name: rates(first[name], last[name]) for name in first})
            print(f"   round {number + 1} of {rounds} done", flush=True)
        if with_counts:
            print(f"   counting system calls and X requests for {COUNT_PASS_S} s", flush=True)
            figures["count_pass_s"] = COUNT_PASS_S
            figures["counts"] = count_pass(runnings, servers, out_dir, COUNT_PASS_S)
    figures["load_after"] = load_average()
    return figures


def labelled(text):
    name, _, path = text.partition("=")
    if not name or not path:
        raise argparse.ArgumentTypeError(f"{text}: give NAME=PATH")
    return name, path


def main():
    parser = argparse.ArgumentParser(
        prog="python3 -m kvirl_bench.players", description=__doc__,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kvirl", type=labelled, action="append", required=True,
                        metavar="NAME=PATH", help="a kvirl to measure; given again, another "
                        "beside it (a build of another tree)")
    parser.add_argument("floor", help="the floor program, kvirl_floor")
    parser.add_argument("frame_tool", help="kvirl_frame_files")
    parser.add_argument("out_dir", help="the results folder")
    parser.add_argument("seconds", type=float, help="how long each round is measured")
    parser.add_argument("--period", type=int, choices=(80, 1), default=80)
    parser.add_argument("--rounds", type=int, default=ROUNDS,
                        help=f"rounds ({ROUNDS} when not given)")
    options = parser.parse_args()
    if options.rounds < 1:
        parser.error("--rounds must be 1 or more")
    names = [name for name, _ in options.kvirl]
    if len(set(names)) != len(names) or {"floor", "animate", "gifview"} & set(names):
        parser.error("each kvirl needs a name of its own, none of floor, animate, gifview")
    gif = write_frames(options.frame_tool, os.path.join(options.out_dir, "frames"))
    chosen = programs(options.kvirl, options.floor, gif, options.period)
    try:
        figures = measure(chosen, options.out_dir, options.period, options.seconds,
                          options.rounds, with_counts=True)
    except ProcessError as error:
        sys.exit(f"bench: {error}")
    with open(os.path.join(options.out_dir, f"players-{options.period}.json"), "w") as out:
        json.dump(figures, out, indent=1)


if __name__ == "__main__":
    main()
