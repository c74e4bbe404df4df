"""The part of the report that says where Kvirl stands against the floor program and the
players, from the players-PERIOD.json a run of kvirl_bench.players left.

Every figure is per tick of the period (a figure per second times the period), the CPU in
microseconds. A program's figure is the median over the rounds; a ratio is the median of the
ratios of each round, both programs of a ratio having been measured in the same seconds."""

import statistics

PLAYERS = ("floor", "animate", "gifview")
# The standing Kvirl aims at, at 80 ms: its program CPU against animate's, and its program's
# and X server's together against gifview's.
TARGET_AGAINST_ANIMATE = 0.5
TARGET_AGAINST_GIFVIEW = 1.1
# At 1 ms: the ticks a second against the ideal thousand.
TARGET_TICKS_AT_1_MS = 0.99


def ticks_per_second(period_ms):
    return 1000 / period_ms


def per_tick(per_second, period_ms):
    """A count per second as a count per tick."""
    return per_second / ticks_per_second(period_ms)


def cpu_us_per_tick(cpu_seconds_per_second, period_ms):
    """CPU seconds per wall second as microseconds of CPU per tick."""
    return per_tick(cpu_seconds_per_second, period_ms) * 1e6


def program_cpu(run):
    return run["cpu"]


def program_and_x_cpu(run):
    return run["cpu"] + run["x_cpu"]


def round_ratios(rounds, numerator, denominator, figure=program_cpu):
    """figure(numerator's run) / figure(denominator's run) in each round."""
    return [figure(one[numerator]) / figure(one[denominator]) for one in rounds]


def median_ratio(rounds, numerator, denominator, figure=program_cpu):
    return statistics.median(round_ratios(rounds, numerator, denominator, figure))


def median_per_tick(rounds, name, key, period_ms):
    """The median over the rounds of a program's figure per tick (CPU in µs)."""
    convert = cpu_us_per_tick if key in ("cpu", "x_cpu") else per_tick
    return statistics.median(convert(one[name][key], period_ms) for one in rounds)


def kvirls(figures):
    return [name for name in figures["programs"] if name not in PLAYERS]


def shown(value, digits):
    return "-" if value is None else f"{value:.{digits}f}"


def print_table(figures):
    period, rounds = figures["period_ms"], figures["rounds"]
    names = list(figures["programs"])
    counts = figures.get("counts", {})
    load = " ".join(f"{value:.1f}" for value in figures["load_before"])
    load_after = " ".join(f"{value:.1f}" for value in figures["load_after"])
    print(f"== at {period} ms: {len(rounds)} rounds of {figures['seconds']:g} s after a "
          f"{figures['settle_s']:g} s settle, all at once, each on its own Xvfb "
          f"(load average {load} before, {load_after} after)")
    print(f"{'per tick':<40}" + "".join(f"{name:>10}" for name in names))

    def row(what, values, digits):
        print(f"{what:<40}" + "".join(f"{shown(value, digits):>10}" for value in values))

    row("program CPU (µs), median", [median_per_tick(rounds, n, "cpu", period) for n in names], 1)
    row("X server CPU (µs), median", [median_per_tick(rounds, n, "x_cpu", period)
                                      for n in names], 1)
    row("thread wake-ups, median", [median_per_tick(rounds, n, "wakeups", period)
                                    for n in names], 2)
    row("frames drawn, median", [median_per_tick(rounds, n, "frames", period) for n in names], 3)

    def counted(name, key):
        return per_tick(counts[name][key], period) if name in counts else None

    if counts:
        print(f"  counted apart over {figures['count_pass_s']:g} s, strace and the X server's "
              "RECORD attached:")
        row("system calls (strace -c -f)", [counted(n, "syscalls") for n in names], 1)
        row("X requests", [counted(n, "requests") for n in names], 2)
        row("X request bytes", [counted(n, "request_bytes") for n in names], 0)
        row("replies waited for (round trips)", [counted(n, "replies") for n in names], 2)
        for name in names:
            if name in counts:
                most = sorted(counts[name]["requests_by_name"].items(), key=lambda kv: -kv[1])
                listed = ", ".join(f"{request} {per_tick(rate, period):.2f}"
                                   for request, rate in most[:6])
                print(f"  {name}: {listed}")

    print("ratios, medians of the per-round ratios (each round's after them):")

    def ratio(what, numerator, denominator, figure, target=None):
        each = round_ratios(rounds, numerator, denominator, figure)
        median = median_ratio(rounds, numerator, denominator, figure)
        verdict = ""
        if target is not None:
            verdict = f"target ≤ {target:g}: {'met' if median <= target else 'NOT met'}"
        print(f"  {what:<48} {median:6.2f}  {verdict:<22} "
              + " ".join(f"{value:.2f}" for value in each))

    for name in kvirls(figures):
        ratio(f"{name} program CPU / floor's", name, "floor", program_cpu)
        ratio(f"{name} X server CPU / floor's", name, "floor", lambda run: run["x_cpu"])
        if "animate" in names:
            ratio(f"{name} program CPU / animate's", name, "animate", program_cpu,
                  TARGET_AGAINST_ANIMATE)
        if "gifview" in names:
            ratio(f"{name} program + X server CPU / gifview's", name, "gifview",
                  program_and_x_cpu, TARGET_AGAINST_GIFVIEW)
    first, *others = kvirls(figures)
    for name in others:
        ratio(f"{name} program CPU / {first}'s", name, first, program_cpu)
        ratio(f"{name} X server CPU / {first}'s", name, first, lambda run: run["x_cpu"])
