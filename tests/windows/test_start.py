"""Kvirl.exe's start under Wine as Windows makes it, through windows_start_probe, which carries
its manifest and shows the window as the program does, in a Wine prefix of the module's own on
a 1024 × 768 screen:

- the manifest makes the process per-monitor DPI aware before Qt starts;
- Qt says nothing while the window is put together and shown (its messages go to a file), but
  for two lines that Wine 8 makes it write with or without a manifest, both about calls Wine
  does not carry out as Windows 10 does;
- at 96 dots an inch the client area is 225 × 221 pixels at the stored place, 449, 300;
- at 144 it is scaled by 1.5 and the whole window, frame included, lies in the work area.
"""

import logging
import os

import pytest

from wine_prefix import WINE, windows_path

logger = logging.getLogger(__name__)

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


@pytest.fixture(scope="module")
def x_screen():
    return f"{SCREEN_PIXELS[0]}x{SCREEN_PIXELS[1]}x24"


def start_at(dpi, prefix, probe, work_dir):
    """What the probe reports of the window shown at `dpi` dots an inch, once Qt is found to
    have said nothing and the window to be per-monitor aware at that dpi."""
    prefix.run_to_end([WINE, "reg", "add", "HKCU\\Control Panel\\Desktop", "/v",
                       "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"], 60)
    messages = os.path.join(work_dir, f"qt-messages-{dpi}.txt")
    said = prefix.run(probe, [windows_path(messages)])
    report = {}
    for line in said.splitlines():
        name, *values = line.split()
        report[name] = [int(v) for v in values]
    logger.info(f"at {dpi} dpi: {report}")
    with open(messages, encoding="utf-8") as file:
        qt_said = [line for line in file.read().splitlines()
                   if not line.startswith(WINE_ONLY_MESSAGES)]
    assert not qt_said, f"Qt's messages at {dpi} dpi:\n" + "\n".join(qt_said)
    assert report.get("thread_dpi_awareness") == [2], \
        (f"the thread's DPI awareness is {report.get('thread_dpi_awareness')}, not per "
         "monitor (2)")
    assert report.get("dpi") == [dpi], f"the window is at {report.get('dpi')} dpi, not {dpi}"
    return report


def inside(frame, work):
    left, top, right, bottom = frame
    return (left >= work[0] and top >= work[1] and right <= work[2] and bottom <= work[3])


def test_at_96_dpi_the_window_opens_at_the_stored_place(wine_prefix, start_probe, work_dir):
    x, y, width, height = start_at(96, wine_prefix, start_probe, work_dir)["client"]
    assert (width, height) == CLIENT_AREA, \
        f"the client area at 96 dpi is {width}×{height}, not {CLIENT_AREA}"
    assert (x, y) == STORED_CLIENT_PLACE, \
        f"the window at 96 dpi opened at {x}, {y}, not at the stored {STORED_CLIENT_PLACE}"


def test_at_144_dpi_the_window_is_scaled_and_wholly_in_the_work_area(wine_prefix, start_probe,
                                                                     work_dir):
    report = start_at(144, wine_prefix, start_probe, work_dir)
    _, _, width, height = report["client"]
    assert (width, height) == (round(CLIENT_AREA[0] * 1.5), round(CLIENT_AREA[1] * 1.5)), \
        f"the client area at 144 dpi is {width}×{height}, not 1.5 × {CLIENT_AREA}"
    assert inside(report["frame"], report["work"]), \
        (f"the window {report['frame']} at 144 dpi is not wholly in the work area "
         f"{report['work']}")
