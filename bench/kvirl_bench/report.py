"""The report of scripts/bench: reads the results a run left in its results folder and prints
one table, kvirl beside the floor program.

A benchmark is found by its family name (BM_KvirlTick) and the parameters it reports as
counters (repaint=1), never by the name Google Benchmark makes of its arguments."""

import argparse
import glob
import json
import os
import statistics
import sys

from kvirl_bench import players_report


# The counters in which the benchmarks report their parameters.
PARAMETERS = ("repaint", "rightward", "direction", "period_ms", "seconds")


class Missing(Exception):
    """A run the table needs is not among the results."""


class Results:
    """The runs of one Google Benchmark program, from its JSON output."""

    def __init__(self, path):
        self.path = path
        with open(path) as source:
            self.runs = [run for run in json.load(source)["benchmarks"]
                         if run.get("run_type", "iteration") == "iteration"]

    @staticmethod
    def family(run):
        return run.get("run_name", run["name"]).split("/")[0]

    def pick(self, family, **parameters):
        """The one run of `family` whose counters hold these parameters."""
        found = [run for run in self.runs if self.family(run) == family
                 and all(run.get(key) == value for key, value in parameters.items())]
        if len(found) == 1:
            return found[0]
        wanted = " ".join([family] + [f"{key}={value:g}" for key, value in parameters.items()])
        there = "\n  ".join(self.describe(run) for run in self.runs)
        problem = "no run" if not found else f"{len(found)} runs"
        raise Missing(f"{os.path.basename(self.path)}: {problem} of {wanted}; it has:\n  {there}")

    def describe(self, run):
        names = [key for key in PARAMETERS if key in run]
        return " ".join([self.family(run)] + [f"{key}={run[key]:g}" for key in names])


def table(out_dir):
    def load(name):
        return Results(os.path.join(out_dir, name + ".json"))

    core, tick, alloc = load("core"), load("window_tick"), load("window_alloc")
    fidelity = load("timer_fidelity")
    with open(os.path.join(out_dir, "x11.json")) as source:
        x = json.load(source)

    def row(what, kvirl, floor=None, digits=1, ratio=True):
        def shown(value):
            return "-" if value is None else f"{value:.{digits}f}"

        has_ratio = ratio and floor not in (None, 0) and kvirl is not None
        shown_ratio = f"{kvirl / floor:.2f}" if has_ratio else "-"
        print(f"{what:<54} {shown(kvirl):>10} {shown(floor):>10} {shown_ratio:>7}")

    print(f"{'':<54} {'kvirl':>10} {'floor':>10} {'ratio':>7}")
    row("core tick, no-op view (ns)", core.pick("BM_CoreTick", direction=1)["cpu_time"])

    k, f = tick.pick("BM_KvirlTick", repaint=0), tick.pick("BM_FloorTick", repaint=0)
    row("window tick alone (ns)", k["real_time"], f["real_time"])
    k, f = tick.pick("BM_KvirlTick", repaint=1), tick.pick("BM_FloorTick", repaint=1)
    row("window tick + event loop, 1 ms apart (ns)", k["real_time"], f["real_time"])
    row("  repaints per tick, 1 ms apart", k["paints/tick"], f["paints/tick"], digits=3)
    k, f = tick.pick("BM_KvirlPaintedTick"), tick.pick("BM_FloorPaintedTick")
    row("window tick with its repaint, a refresh apart (ns)", k["real_time"], f["real_time"])
    row("  pixels painted per repaint", k["px/tick"], f["px/tick"], digits=0)

    k = alloc.pick("BM_KvirlTickAllocations", repaint=0, rightward=0)
    f = alloc.pick("BM_FloorTickAllocations", repaint=0)
    row("allocations per tick alone", k["allocs/tick"], f["allocs/tick"], digits=3)
    row("bytes allocated per tick alone", k["bytes/tick"], f["bytes/tick"], digits=1)
    k = alloc.pick("BM_KvirlTickAllocations", repaint=1, rightward=0)
    f = alloc.pick("BM_FloorTickAllocations", repaint=1)
    row("allocations per tick, 1 ms apart", k["allocs/tick"], f["allocs/tick"], digits=2)
    row("bytes allocated per tick, 1 ms apart", k["bytes/tick"], f["bytes/tick"], digits=0)
    row("allocations per repaint, 1 ms apart", k["allocs/repaint"], f["allocs/repaint"],
        digits=1)
    row("allocations per tick, from the fifth tick after a paint", k["allocs/steady_tick"],
        digits=4)

    for period in (1, 10, 80, 120):
        k = fidelity.pick("BM_KvirlTimerFidelity", period_ms=period)
        f = fidelity.pick("BM_FloorTimerFidelity", period_ms=period)
        row(f"Xvfb {period} ms: ticks / ideal", k["ratio"], f["ratio"], digits=3)
    k = fidelity.pick("BM_KvirlTimerFidelity", period_ms=1)
    f = fidelity.pick("BM_FloorTimerFidelity", period_ms=1)
    row("Xvfb 1 ms: ticks per s", k["ticks/s"], f["ticks/s"])
    row("Xvfb 1 ms: repaints per s, busiest widget", k["paints/s"], f["paints/s"])
    k = fidelity.pick("BM_KvirlTimerFidelity", period_ms=80)
    f = fidelity.pick("BM_FloorTimerFidelity", period_ms=80)
    row("Xvfb 80 ms: repaints per tick, busiest widget", k["paints/tick"], f["paints/tick"],
        digits=3)
    row("Xvfb screen refresh rate (Hz)", k["refresh_hz"], f["refresh_hz"])

    rounds = x["rounds-80"]
    for period in (80, 1):
        k, f = x[f"kvirl-{period}"], x[f"floor-{period}"]
        if period == 80:
            cpu = {name: [r[name]["cpu"] for r in rounds] for name in ("kvirl", "floor")}
            row(f"Xvfb 80 ms: program CPU s per wall s, mean of {len(rounds)}", k["cpu"],
                f["cpu"], digits=4)
            if len(rounds) > 1:
                row("  standard deviation over the rounds", statistics.stdev(cpu["kvirl"]),
                    statistics.stdev(cpu["floor"]), digits=4, ratio=False)
            ratios = [kvirl / floor for kvirl, floor in zip(cpu["kvirl"], cpu["floor"])]
            print(f"  kvirl / floor in each round: {' '.join(f'{r:.2f}' for r in ratios)}")
        else:
            row(f"Xvfb {period} ms: program CPU s per wall s", k["cpu"], f["cpu"], digits=4)
        row(f"Xvfb {period} ms: X server CPU s per wall s", k["x_cpu"], f["x_cpu"], digits=4)
        row(f"Xvfb {period} ms: drawings per s, all widgets (DAMAGE)", k["paints"], f["paints"])
        if period == 80:
            row("Xvfb 80 ms: drawings per tick (DAMAGE)", k["paints"] * period / 1000,
                f["paints"] * period / 1000, digits=3)
        row(f"Xvfb {period} ms: frames drawn per s (DAMAGE)", k["frames"], f["frames"])
        row(f"Xvfb {period} ms: peak resident memory (MiB)", k["hwm_kib"] / 1024,
            f["hwm_kib"] / 1024)


def players_tables(out_dir):
    """Kvirl beside the floor and the players, at each period a run measured them."""
    for period in (80, 1):
        path = os.path.join(out_dir, f"players-{period}.json")
        if os.path.exists(path):
            with open(path) as source:
                print()
                players_report.print_table(json.load(source))


def fidelity_lines(out_dir):
    """The 1 ms tick check of each tree's timer_fidelity results: timer_fidelity.json, this
    tree's, and timer_fidelity-NAME.json, another tree's measured beside it."""
    print()
    for path in sorted(glob.glob(os.path.join(out_dir, "timer_fidelity*.json"))):
        fidelity = Results(path)
        k = fidelity.pick("BM_KvirlTimerFidelity", period_ms=1)
        f = fidelity.pick("BM_FloorTimerFidelity", period_ms=1)
        tree = os.path.basename(path)[len("timer_fidelity"):-len(".json")].lstrip("-") or "kvirl"
        verdict = "met" if k["ratio"] >= players_report.TARGET_TICKS_AT_1_MS else "NOT met"
        print(f"1 ms ticks / ideal, {tree}: {k['ratio']:.3f} (floor {f['ratio']:.3f}; "
              f"target ≥ {players_report.TARGET_TICKS_AT_1_MS:g}: {verdict})")


def main():
    parser = argparse.ArgumentParser(
        prog="python3 -m kvirl_bench.report", description=__doc__,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out_dir", help="the results folder")
    parser.add_argument("--players", action="store_true",
                        help="only Kvirl beside the players, and the 1 ms tick check")
    options = parser.parse_args()
    try:
        if not options.players:
            table(options.out_dir)
        else:
            fidelity_lines(options.out_dir)
        players_tables(options.out_dir)
    except Missing as missing:
        sys.exit(f"bench: {missing}")


if __name__ == "__main__":
    main()
