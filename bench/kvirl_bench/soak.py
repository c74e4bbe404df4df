"""kvirl alone at its fastest period (1 ms) on a private Xvfb for a long run, sampled every
twelfth of the run, but at least once a minute and at most once a second (an hour gives 60
samples): drawings and frames per second, the program's and the X server's CPU seconds per wall
second, resident memory now and at its highest. Prints a row per sample and the whole run, and
writes soak.json and its picture, soak.svg, into the results folder."""

import argparse
import json
import os

from kvirl_bench.soak_picture import write_picture
from kvirl_bench.watched import private_x_server, rates, start_kvirl

SETTLE_S = 2


def sample_interval(seconds):
    return max(1.0, min(60.0, seconds / 12))


def print_row(row):
    print(f"{row['time']:8.0f} {row['paints']:11.1f} {row['frames']:9.1f} {row['cpu']:8.3f} "
          f"{row['x_cpu']:10.3f} {row['rss_kib']:8d} {row['hwm_kib']:9d}", flush=True)


def run(kvirl, out_dir, seconds, x_pid):
    """The rows of samples and the whole run's rates."""
    running = start_kvirl(kvirl, os.path.join(out_dir, "soak.log"), True, x_pid)
    running.collect(SETTLE_S)
    interval = sample_interval(seconds)
    start = previous = running.sample()
    print(f"kvirl at 1 ms under Xvfb for {seconds:g} s, a sample every {interval:g} s")
    print(f"{'time s':>8} {'drawings/s':>11} {'frames/s':>9} {'CPU s/s':>8} {'X CPU s/s':>10} "
          f"{'RSS KiB':>8} {'peak KiB':>9}")
    rows = []
    while previous["time"] - start["time"] < seconds - 1e-3:
        running.collect(min(interval, seconds - (previous["time"] - start["time"])))
        now = running.sample()
        memory = running.memory_kib()
        rows.append({"time": now["time"] - start["time"], **rates(previous, now),
                     "rss_kib": memory["VmRSS"], "hwm_kib": memory["VmHWM"]})
        print_row(rows[-1])
        previous = now
    running.stop()
    return rows, rates(start, previous)


def main():
    parser = argparse.ArgumentParser(
        prog="python3 -m kvirl_bench.soak", description=__doc__,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kvirl", help="the kvirl program")
    parser.add_argument("out_dir", help="the results folder")
    parser.add_argument("seconds", type=float, help="how long the run is measured")
    options = parser.parse_args()
    with private_x_server() as server:
        rows, whole = run(options.kvirl, options.out_dir, options.seconds, server.pid)
    print(f"whole run: {whole['paints']:.1f} drawings/s, {whole['frames']:.1f} frames/s, "
          f"{whole['cpu']:.3f} CPU s/s, X server {whole['x_cpu']:.3f} CPU s/s; resident memory "
          f"{rows[0]['rss_kib']} KiB at the first sample, {rows[-1]['rss_kib']} KiB at the last, "
          f"from {min(r['rss_kib'] for r in rows)} to {max(r['rss_kib'] for r in rows)} KiB")
    soak = {"whole": whole, "rows": rows}
    with open(os.path.join(options.out_dir, "soak.json"), "w") as out:
        json.dump(soak, out, indent=1)
    picture = os.path.join(options.out_dir, "soak.svg")
    write_picture(soak, picture)
    print(f"picture of the run: {picture}")


if __name__ == "__main__":
    main()
