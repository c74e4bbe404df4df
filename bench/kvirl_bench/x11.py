"""kvirl and the floor program side by side on a private Xvfb, each at 80 ms and at 1 ms: the
program's and the X server's CPU seconds per wall second, the drawings and frames per second,
and the memory, into x11.json in the results folder. Each run settles for 2 s before it is
measured."""

import argparse
import json
import os

from kvirl_bench.watched import Running, private_x_server, rates, start_kvirl

FLOOR_TITLE = "kvirl floor"
SETTLE_S = 2


def steady(running, measure_s):
    """The rates and the memory over `measure_s`, after the program has settled."""
    running.collect(SETTLE_S)
    first = running.sample()
    running.collect(measure_s)
    figures = rates(first, running.sample())
    memory = running.memory_kib()
    running.stop()
    return {**figures, "rss_kib": memory["VmRSS"], "hwm_kib": memory["VmHWM"]}


def measure(kvirl, floor, out_dir, measure_s, x_pid):
    figures = {}
    for period in (80, 1):
        log = os.path.join(out_dir, f"kvirl-{period}.log")
        running = start_kvirl(kvirl, log, period == 1, x_pid)
        figures[f"kvirl-{period}"] = steady(running, measure_s)
        log = os.path.join(out_dir, f"floor-{period}.log")
        running = Running([floor, str(period)], FLOOR_TITLE, log, x_pid)
        figures[f"floor-{period}"] = steady(running, measure_s)
    return figures


def main():
    parser = argparse.ArgumentParser(
        prog="python3 -m kvirl_bench.x11", description=__doc__,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kvirl", help="the kvirl program")
    parser.add_argument("floor", help="the floor program, kvirl_floor")
    parser.add_argument("out_dir", help="the results folder")
    parser.add_argument("seconds", type=float, help="how long each run is measured")
    options = parser.parse_args()
    with private_x_server() as server:
        figures = measure(options.kvirl, options.floor, options.out_dir, options.seconds,
                          server.pid)
    with open(os.path.join(options.out_dir, "x11.json"), "w") as out:
        json.dump(figures, out, indent=1)


if __name__ == "__main__":
    main()
