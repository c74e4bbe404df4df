"""Draws a soak of kvirl as an SVG picture: its resident memory above, CPU seconds per wall
second below (kvirl's and the X server's), over the time of the run, each axis from zero so that
a flat line reads as flat. Run as a program, it draws the picture again from a soak.json."""

import argparse
import json
import math
from xml.sax.saxutils import escape

WIDTH = 760
PLOT_LEFT, PLOT_RIGHT = 64, 736
TITLE_HEIGHT = 36
PANEL_HEIGHT = 170
PANEL_TOP_ROOM = 28  # the panel's title and legend
PANEL_BOTTOM_ROOM = 44  # the time labels and the axis's name
MEMORY_COLOUR = "#1b7837"
KVIRL_COLOUR = "#c0392b"
X_SERVER_COLOUR = "#2166ac"
GRID_COLOUR = "#d9d9d9"


def axis_ticks(top, parts=5):
    """Ticks from 0 to `top` or a little beyond, a step of 1, 2 or 5 times a power of ten
    apart. A run's end a few milliseconds after its 30th second still ends the axis at 30."""
    top = (top if top > 0 else 1) * (1 - 1e-3)
    rough = top / parts
    power = 10 ** math.floor(math.log10(rough))
    step = next(factor * power for factor in (1, 2, 5, 10) if rough <= factor * power)
    return [step * i for i in range(math.ceil(top / step) + 1)]


def label(value):
    return f"{round(value, 9):g}"


def text(x, y, words, anchor="start", extra=""):
    return f'<text x="{x:.1f}" y="{y:.1f}" text-anchor="{anchor}"{extra}>{escape(words)}</text>'


def panel(top, title, series, times, time_ticks, time_unit):
    """One panel: its title and legend, a grid from 0 up, and a line for each of `series`, a
    list of (name, colour, values)."""
    plot_top, plot_bottom = top + PANEL_TOP_ROOM, top + PANEL_TOP_ROOM + PANEL_HEIGHT
    # A tenth more room at the top, so that a line near the highest value clears the frame.
    value_ticks = axis_ticks(1.1 * max(max(values) for _, _, values in series))

    def x_of(time):
        return PLOT_LEFT + (PLOT_RIGHT - PLOT_LEFT) * time / time_ticks[-1]

    def y_of(value):
        return plot_bottom - PANEL_HEIGHT * value / value_ticks[-1]

    parts = [text(PLOT_LEFT, top + 16, title, extra=' font-weight="bold"')]
    legend_x = PLOT_RIGHT
    for name, colour, _ in reversed(series):
        legend_x -= 12 + 7 * len(name)
        parts.append(f'<line x1="{legend_x - 22}" y1="{top + 12}" x2="{legend_x - 4}" '
                     f'y2="{top + 12}" stroke="{colour}" stroke-width="2"/>')
        parts.append(text(legend_x, top + 16, name))
        legend_x -= 30
    for value in value_ticks:
        y = y_of(value)
        parts.append(f'<line x1="{PLOT_LEFT}" y1="{y:.1f}" x2="{PLOT_RIGHT}" y2="{y:.1f}" '
                     f'stroke="{GRID_COLOUR}"/>')
        parts.append(text(PLOT_LEFT - 6, y + 4, label(value), anchor="end"))
    for time in time_ticks:
        x = x_of(time)
        parts.append(f'<line x1="{x:.1f}" y1="{plot_bottom}" x2="{x:.1f}" '
                     f'y2="{plot_bottom + 5}" stroke="black"/>')
        parts.append(text(x, plot_bottom + 18, label(time), anchor="middle"))
    parts.append(text((PLOT_LEFT + PLOT_RIGHT) / 2, plot_bottom + 36, f"time, {time_unit}",
                      anchor="middle"))
    parts.append(f'<rect x="{PLOT_LEFT}" y="{plot_top}" width="{PLOT_RIGHT - PLOT_LEFT}" '
                 f'height="{PANEL_HEIGHT}" fill="none" stroke="black"/>')
    for _, colour, values in series:
        points = " ".join(f"{x_of(t):.1f},{y_of(v):.1f}" for t, v in zip(times, values))
        parts.append(f'<polyline points="{points}" fill="none" stroke="{colour}" '
                     f'stroke-width="2"/>')
    return parts


def picture(soak):
    """The SVG text of a soak's results, as soak.json holds them."""
    rows = soak["rows"]
    seconds = rows[-1]["time"]
    minutes = seconds > 600
    time_unit = "min" if minutes else "s"
    times = [row["time"] / 60 if minutes else row["time"] for row in rows]
    time_ticks = axis_ticks(times[-1], parts=6)
    panel_height = PANEL_TOP_ROOM + PANEL_HEIGHT + PANEL_BOTTOM_ROOM
    height = TITLE_HEIGHT + 2 * panel_height
    whole = soak["whole"]
    title = (f"kvirl at 1 ms under Xvfb for {seconds:.0f} s: "
             f"{whole['paints']:.1f} drawings/s, {whole['cpu']:.3f} CPU s/s")
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{height}" '
             f'viewBox="0 0 {WIDTH} {height}" font-family="sans-serif" font-size="12">',
             f'<rect width="{WIDTH}" height="{height}" fill="white"/>',
             text(WIDTH / 2, 22, title, anchor="middle", extra=' font-size="14"')]
    parts += panel(TITLE_HEIGHT, "Resident memory, MiB",
                   [("kvirl", MEMORY_COLOUR, [row["rss_kib"] / 1024 for row in rows])],
                   times, time_ticks, time_unit)
    parts += panel(TITLE_HEIGHT + panel_height, "CPU seconds per wall second",
                   [("kvirl", KVIRL_COLOUR, [row["cpu"] for row in rows]),
                    ("X server", X_SERVER_COLOUR, [row["x_cpu"] for row in rows])],
                   times, time_ticks, time_unit)
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def write_picture(soak, path):
    with open(path, "w") as out:
        out.write(picture(soak))


def main():
    parser = argparse.ArgumentParser(
        prog="python3 -m kvirl_bench.soak_picture", description=__doc__,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("soak_json", help="a soak's results, soak.json")
    parser.add_argument("svg", help="the picture to write")
    options = parser.parse_args()
    with open(options.soak_json) as source:
        write_picture(json.load(source), options.svg)


if __name__ == "__main__":
    main()
