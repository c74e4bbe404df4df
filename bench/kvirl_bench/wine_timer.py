"""Timer1's ticks a second under Wine: kvirl_timer_ticks.exe, the Windows build's counter of the
real window's ticks in its own process, run in a fresh Wine prefix on a private X server, a few
times for Kvirl's window, for the floor window and for a bare loop on a waitable timer (what
Wine's timer itself keeps, and so the most Timer1 can keep) at the same period. Wine's figure, not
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
WINDOWS = ("kvirl", "floor", "bare")


def count(prefix, program, window, period, runs):
    """The ticks a second of `runs` runs, each SECONDS long."""
    rates = []
    which = [] if window == "kvirl" else [f"--{window}"]
    for run in range(runs):
        line = prefix.run(program, [*which, str(period), str(SECONDS)],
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
                for window in WINDOWS:
                    rates = count(prefix, options.program, window, options.period,
                                  options.runs)
                    figures[window] = {"runs": rates, "mean": statistics.mean(rates)}
            finally:
                prefix.stop()
    except ProcessError as error:
        sys.exit(f"bench: {error}")
    ideal = 1000 / options.period
    for window in WINDOWS:
        mean = figures[window]["mean"]
        print(f"{window} under Wine at {options.period} ms: {mean:.1f} ticks/s, "
              f"{mean / ideal:.3f} of the ideal {ideal:g} (mean of {options.runs} runs of "
              f"{SECONDS} s; Wine's figure, not Windows')")
    # Wine's timing moves with the machine's load, so Timer1 is weighed against the bare loop of
    # the same run.
    of_bare = figures["kvirl"]["mean"] / figures["bare"]["mean"]
    figures["kvirl_of_bare"] = of_bare
    print(f"kvirl keeps {of_bare:.3f} of what the bare waitable-timer loop keeps in this run")
    with open(os.path.join(options.out_dir, "wine_timer.json"), "w") as out:
        json.dump(figures, out, indent=1)


if __name__ == "__main__":
    main()
