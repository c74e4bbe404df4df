"""Instructions per tick at 80 ms, counted by valgrind's callgrind, which gives the same count
run after run however busy the machine is: kvirl and the floor program in turn on a private
Xvfb, each under callgrind with the counting off until it has settled, then on for the measured
seconds, in which the DAMAGE watch counts its drawings (one per tick at 80 ms). Prints the
instructions per tick of each program, all its threads, and leaves callgrind's files in the
results folder for callgrind_annotate; a build with -g names the program's own functions there.
Needs valgrind, which scripts/install-deps does not install."""

import argparse
import json
import os
import shutil
import subprocess
import sys

from kvirl_bench.watched import KVIRL_TITLE, Running, private_x_server
from kvirl_bench.x11 import FLOOR_TITLE

SETTLE_S = 4


def callgrind_control(pid, command):
    subprocess.run(["callgrind_control", command, str(pid)], check=True, capture_output=True,
                   timeout=60)


def total_instructions(dump):
    with open(dump) as profile:
        for line in profile:
            if line.startswith(("summary:", "totals:")):
                return int(line.split()[1])
    sys.exit(f"bench: {dump} holds no total")


def count(command, title, out_dir, name, measure_s, x_pid):
    """Instructions and ticks of `command` over `measure_s`, once it has settled."""
    profile = os.path.join(out_dir, f"callgrind.{name}")
    valgrind = ["valgrind", "--tool=callgrind", "--instr-atstart=no",
                f"--callgrind-out-file={profile}", *command]
    running = Running(valgrind, title, os.path.join(out_dir, f"callgrind-{name}.log"), x_pid)
    running.collect(SETTLE_S)
    callgrind_control(running.process.pid, "--instr=on")
    first = running.paints
    running.collect(measure_s)
    # The dump takes the counts so far, as callgrind.NAME.1, and sets them back to zero.
    callgrind_control(running.process.pid, "--dump")
    ticks = running.paints - first
    running.stop()
    return {"instructions": total_instructions(profile + ".1"), "ticks": ticks}


def main():
    parser = argparse.ArgumentParser(
        prog="python3 -m kvirl_bench.instructions", description=__doc__,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kvirl", help="the kvirl program")
    parser.add_argument("floor", help="the floor program, kvirl_floor")
    parser.add_argument("out_dir", help="the results folder")
    parser.add_argument("seconds", type=float, nargs="?", default=20,
                        help="how long each program is counted (20 s when not given)")
    options = parser.parse_args()
    for tool in ("valgrind", "callgrind_control"):
        if shutil.which(tool) is None:
            sys.exit(f"bench: {tool} is missing (apt-get install valgrind)")
    os.makedirs(options.out_dir, exist_ok=True)
    # On the private X server, whatever display the desktop session around it offers.
    os.environ["QT_QPA_PLATFORM"] = "xcb"
    figures = {}
    with private_x_server() as server:
        figures["kvirl"] = count([options.kvirl], KVIRL_TITLE, options.out_dir, "kvirl",
                                 options.seconds, server.pid)
        figures["floor"] = count([options.floor, "80"], FLOOR_TITLE, options.out_dir, "floor",
                                 options.seconds, server.pid)
    for name, figure in figures.items():
        figure["per_tick"] = figure["instructions"] / figure["ticks"]
        print(f"{name}: {figure['per_tick']:8.0f} instructions per tick at 80 ms "
              f"({figure['instructions']} over {figure['ticks']} ticks)")
    print(f"kvirl / floor: {figures['kvirl']['per_tick'] / figures['floor']['per_tick']:.2f}")
    with open(os.path.join(options.out_dir, "instructions.json"), "w") as out:
        json.dump(figures, out, indent=1)


if __name__ == "__main__":
    main()
