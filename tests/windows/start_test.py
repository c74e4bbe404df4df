"""Kvirl.exe's start under Wine as Windows makes it, through windows_start_probe, which carries
its manifest and shows the window as the program does, in a Wine prefix of the test's own on a
1024 × 768 screen:

- the manifest makes the process per-monitor DPI aware before Qt starts;
- Qt says nothing while the window is put together and shown (its messages go to a file), but
  for two lines that Wine 8 makes it write with or without a manifest, both about calls Wine
  does not carry out as Windows 10 does;
- at 96 dots an inch the client area is 225 × 221 pixels at the stored place, 449, 300;
- at 144 it is scaled by 1.5 and the whole window, frame included, lies in the work area.

    start_test.py PATH_TO_WINDOWS_START_PROBE_EXE
"""

import argparse
import os
import sys

import x_server
from kvirl_window import require_tools
from scripted_test import check, log, run_test
from wine_prefix import WINE, WinePrefix, windows_path

SCREEN_PIXELS = (1024, 768)
# Wine 8 refuses per-monitor awareness version 2 as an invalid parameter where Windows, whose
# process the manifest has made aware already, answers "access denied", which Qt takes quietly;
# and it has no EnableNonClientDpiScaling, which Qt calls for a per-monitor (version 1) window.
WINE_ONLY_MESSAGES = (
    "SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) failed: COM "
    "error 0x57  (Invalid parameter.)",
    "EnableNonClientDpiScaling() failed for HWND ",
)
STORED_CLIENT_PLACE = (449, 300)
CLIENT_AREA = (225, 221)


def run_probe(prefix, probe, work_dir, dpi):
    prefix.run_to_end([WINE, "reg", "add", "HKCU\\Control Panel\\Desktop", "/v",
                       "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"], 60)
    messages = os.path.join(work_dir, f"qt-messages-{dpi}.txt")
    said = prefix.run(probe, [windows_path(messages)])
    report = {}
    for line in said.splitlines():
        name, *values = line.split()
        report[name] = [int(v) for v in values]
    log(f"at {dpi} dpi: {report}")
    with open(messages, encoding="utf-8") as file:
        qt_said = [line for line in file.read().splitlines()
                   if not line.startswith(WINE_ONLY_MESSAGES)]
    check(not qt_said, f"Qt's messages at {dpi} dpi:\n" + "\n".join(qt_said))
    check(report.get("thread_dpi_awareness") == [2],
          f"the thread's DPI awareness is {report.get('thread_dpi_awareness')}, not per "
          "monitor (2)")
    check(report.get("dpi") == [dpi], f"the window is at {report.get('dpi')} dpi, not {dpi}")
    return report


def inside(frame, work):
    left, top, right, bottom = frame
    return (left >= work[0] and top >= work[1] and right <= work[2] and bottom <= work[3])


def run_scenario(probe, work_dir):
    x_server.SCREEN = f"{SCREEN_PIXELS[0]}x{SCREEN_PIXELS[1]}x24"
    server = x_server.XServer(work_dir)
    prefix = None
    try:
        prefix = WinePrefix(work_dir, server)
        at_96 = run_probe(prefix, probe, work_dir, 96)
        x, y, width, height = at_96["client"]
        check((width, height) == CLIENT_AREA,
              f"the client area at 96 dpi is {width}×{height}, not {CLIENT_AREA}")
        check((x, y) == STORED_CLIENT_PLACE,
              f"the window at 96 dpi opened at {x}, {y}, not at the stored {STORED_CLIENT_PLACE}")

        at_144 = run_probe(prefix, probe, work_dir, 144)
        _, _, width, height = at_144["client"]
        check((width, height) == (round(CLIENT_AREA[0] * 1.5), round(CLIENT_AREA[1] * 1.5)),
              f"the client area at 144 dpi is {width}×{height}, not 1.5 × {CLIENT_AREA}")
        check(inside(at_144["frame"], at_144["work"]),
              f"the window {at_144['frame']} at 144 dpi is not wholly in the work area "
              f"{at_144['work']}")
    finally:
        if prefix is not None:
            prefix.stop()
        server.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("probe", help="windows_start_probe.exe")
    options = parser.parse_args()
    require_tools("Xvfb", "xauth")
    probe = os.path.abspath(options.probe)
    return run_test(lambda work_dir: run_scenario(probe, work_dir),
                    [("wine.log", "Wine's log"), ("xvfb.log", "Xvfb's log")])


if __name__ == "__main__":
    sys.exit(main())
