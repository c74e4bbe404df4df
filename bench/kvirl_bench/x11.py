"""kvirl and the floor program side by side on a private Xvfb, each at 80 ms and at 1 ms: the
program's and the X server's CPU seconds per wall second, the drawings and frames per second,
and the memory, into x11.json in the results folder. Each run settles for 2 s before it is
measured.

At 80 ms both programs sleep nearly all the time and a run's CPU moves by some per cent with
whatever else the machine does, so that period is measured in several rounds, one program after
the other, the first of each round in turn; x11.json keeps every round and their means."""

import argparse
import json
import os
import statistics

from kvirl_bench.watched import Running, private_x_server, rates, start_kvirl

FLOOR_TITLE = "kvirl floor"
SETTLE_S = 2
ROUNDS_AT_80_MS = 5
# The figures of a run, all of them means over a round's measured seconds.
FIGURES = ("cpu", "x_cpu", "paints", "frames", "rss_kib", "hwm_kib")


def steady(running, measure_s):
    """The rates and the memory over `measure_s`, after the program has settled."""
    running.collect(SETTLE_S)
    first = running.sample()
    running.collect(measure_s)
    figures = rates(first, running.sample())
    memory = running.memory_kib()
    running.stop()
    return {**figures, "rss_kib": memory["VmRSS"], "hwm_kib": memory["VmHWM"]}


def mean_run(runs):
    return {key: statistics.mean(run[key] for run in runs) for key in FIGURES}


def measure(kvirl, floor, out_dir, measure_s, rounds, x_pid):
    def run(program, period, name):
        log = os.path.join(out_dir, f"{name}.log")
        if program == "kvirl":
            return steady(start_kvirl(kvirl, log, period == 1, x_pid), measure_s)
        return steady(Running([floor, str(period)], FLOOR_TITLE, log, x_pid), measure_s)

    figures = {"rounds-80": []}
    for number in range(rounds):
        order = ("kvirl", "floor") if number % 2 == 0 else ("floor", "kvirl")
        figures["rounds-80"].append(
            {program: run(program, 80, f"{program}-80-{number + 1}") for program in order})
    for program in ("kvirl", "floor"):
        figures[f"{program}-80"] = mean_run([r[program] for r in figures["rounds-80"]])
    for program in ("kvirl", "floor"):
        figures[f"{program}-1"] = run(program, 1, f"{program}-1")
    return figures


def main():
    parser = argparse.ArgumentParser(
        prog="python3 -m kvirl_bench.x11", description=__doc__,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kvirl", help="the kvirl program")
    parser.add_argument("floor", help="the floor program, kvirl_floor")
    parser.add_argument("out_dir", help="the results folder")
    parser.add_argument("seconds", type=float, help="how long each run is measured")
    parser.add_argument("--rounds", type=int, default=ROUNDS_AT_80_MS,
                        help=f"rounds at 80 ms ({ROUNDS_AT_80_MS} when not given)")
    options = parser.parse_args()
    if options.rounds < 1:
        parser.error("--rounds must be 1 or more")
    with private_x_server() as server:
        figures = measure(options.kvirl, options.floor, options.out_dir, options.seconds,
                          options.rounds, server.pid)
    with open(os.path.join(options.out_dir, "x11.json"), "w") as out:
        json.dump(figures, out, indent=1)


if __name__ == "__main__":
    main()
