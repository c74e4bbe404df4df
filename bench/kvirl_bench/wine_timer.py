"""Timer1's ticks a second under Wine: kvirl_timer_ticks.exe, the Windows build's counter of the
real window's ticks in its own process, run in a fresh Wine prefix on a private X server, a few
times for Kvirl's window and for the floor window at the same period. Wine's figure, not
Windows': Wine carries out Windows' timers with its own threads and waits on Linux. Prints each
run and the mean, and writes them into wine_timer.json in the results folder."""

import argparse
import json
import os
import statistics
import sys
import tempfile

from processes import ProcessError
from wine_prefix import WinePrefix
from x_server import temporary_x_server

SECONDS = 10


def count(prefix, program, window, period, runs):
    """The ticks a second of `runs` runs, each SECONDS long."""
    rates = []
    floor = ["--floor"] if window == "floor" else []
    for run in range(runs):
        line = prefix.run(program, [*floor, str(period), str(SECONDS)],
                          timeout_s=SECONDS + 60).split()
        rate = float(line[2])
        print(f"  {window} at {period} ms, run {run + 1}: {rate:.1f} ticks/s", flush=True)
        rates.append(rate)
    return rates


def main():
    parser = argparse.ArgumentParser(
        prog="python3 -m kvirl_bench.wine_timer", description=__doc__,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program", help="kvirl_timer_ticks.exe")
    parser.add_argument("out_dir", help="the results folder")
    parser.add_argument("--period", type=int, default=1, help="the period in ms (1)")
    parser.add_argument("--runs", type=int, default=3, help="how many runs of each (3)")
    options = parser.parse_args()
    figures = {"period_ms": options.period, "seconds": SECONDS}
    try:
        with temporary_x_server("kvirl-bench-wine-") as server, \
                tempfile.TemporaryDirectory(prefix="kvirl-bench-wine-") as work_dir:
            prefix = WinePrefix(work_dir, server)
            try:
                for window in ("kvirl", "floor"):
                    rates = count(prefix, options.program, window, options.period,
                                  options.runs)
                    figures[window] = {"runs": rates, "mean": statistics.mean(rates)}
            finally:
                prefix.stop()
    except ProcessError as error:
        sys.exit(f"bench: {error}")
    ideal = 1000 / options.period
    for window in ("kvirl", "floor"):
        mean = figures[window]["mean"]
        print(f"{window} under Wine at {options.period} ms: {mean:.1f} ticks/s, "
              f"{mean / ideal:.3f} of the ideal {ideal:g} (mean of {options.runs} runs of "
              f"{SECONDS} s; Wine's figure, not Windows')")
    with open(os.path.join(options.out_dir, "wine_timer.json"), "w") as out:
        json.dump(figures, out, indent=1)


if __name__ == "__main__":
    main()
