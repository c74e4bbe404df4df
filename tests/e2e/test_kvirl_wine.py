"""End-to-end test of Kvirl.exe under Wine, on its own X server, in a Wine prefix of its own.

The prefix is made fresh, with Debian's fonts-wine in it, and Kvirl.exe is started there as
Windows starts a program, with no DISPLAY in its environment. Then the scenario of the Linux
test (kvirl_window): the caption and client area, the label stepped to 120 ms with the keyboard,
the scroll bar's thumb dragged, the pyramid turned with clicks, Space and Enter, the frames'
pace, and the close a window manager makes, which must end the program with status 0. Beyond
it, what Windows draws itself: the label's digits whole in the stated face, the buttons'
Cyrillic captions in Tahoma, and the scroll bar's context menu in Russian, each compared with
the same texts drawn by kvirl_text_pictures, built with the same Qt and run in the same prefix.
The prefix's server and the X server are ended by their process ids.
"""

import collections
import logging
import os
import time

import pytest
from Xlib import X

from kvirl_window import (GRAB_PAUSE_S, LABEL_AREA, LEFT_BUTTON_AREA, RIGHT_BUTTON_AREA,
                          SCROLL_BAR_AREA, Input, Screen, centre, check_client_area,
                          check_nothing_printed, close_and_expect_status_0, drag_thumb_and_back,
                          find_main_window, is_uniform, other_windows, slow_down_to_slowest,
                          turn_with_buttons_and_keys, wait_for_first_frame, wait_for_label)
from processes import stop_process
from wine_prefix import windows_path

logger = logging.getLogger(__name__)

# The faces the texts are drawn in, by kvirl_text_pictures' names, and what it must find of
# them in the prefix (family, pixels at Wine's 96 dots an inch, weight). The label asks for its
# stored face, which fonts-wine has; the buttons have Qt's face for Windows' dialogs, which is
# Tahoma in Wine; the menu has whatever Qt gives menus there.
LABEL_FACE = ("MS Sans Serif:12:700", ("MS Sans Serif", 16, 700))
BUTTON_FACE = ("Tahoma:8:400", ("Tahoma", 11, 400))
MENU_FACE = ("menu", None)
START_LABEL_TEXT = "80"
SLOWEST_LABEL_TEXT = "120"
# The vertical scroll bar's context menu, top to bottom, in the Russian of Debian's
# qt6-translations-l10n and in Qt's own English.
RUSSIAN_MENU = ["Прокрутить сюда", "Вверх", "Вниз", "На страницу вверх", "На страницу вниз",
                "Прокрутить вверх", "Прокрутить вниз"]
ENGLISH_MENU = ["Scroll here", "Top", "Bottom", "Page up", "Page down", "Scroll up",
                "Scroll down"]
MENU_TIMEOUT_S = 10
# How long the label is watched once the menu has closed: a few ticks at the slowest period.
PERIOD_KEPT_WATCH_S = 0.5

# Lines on the standard error of Kvirl.exe and cmd that are about the machine, not the program,
# and so allowed. Wine writes none of its own with WINEDEBUG=-all; a prefix added here needs the
# reason beside it.
HARMLESS_STDERR_PREFIXES = (
    # Xlib's, as Wine's X11 driver asks for MIT-SHM, which this module's X server goes without
    # (x_extensions_off below).
    'Xlib:  extension "MIT-SHM" missing on display',
)


@pytest.fixture(scope="module")
def x_extensions_off():
    """MIT-SHM, with which a window under Wine can show a frame torn in two.

    Wine's window surface keeps its pixels in memory shared with the X server, hands the server
    each update with XShmPutImage and goes on without waiting for the server to have read them.
    A server that reads them only once Kvirl.exe is drawing its next frame into that memory
    shows half of each frame until the update after. Without MIT-SHM Wine sends the pixels in
    the request, taken whole under the surface's lock, so the window shows whole frames, as a
    window does on Windows, and each frame read back is one Kvirl.exe drew."""
    return ("MIT-SHM",)


# ---------------------------------------------------------------------------------------------
# Texts as ink: rows of '#' and '.', cut to the ink's bounding box


def ink_rows(pixels, width, height):
    """The ink of a screen grab (blue, green, red, pad), as kvirl_text_pictures marks it:
    darker than middle grey."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            blue, green, red = pixels[(y * width + x) * 4:(y * width + x) * 4 + 3]
            row.append("#" if red * 11 + green * 16 + blue * 5 < 128 * 32 else ".")
        rows.append("".join(row))
    return rows


def cut_to_ink(rows):
    """The rows cut to the box around their ink, and the box's top left corner, (x, y); None
    for no ink at all."""
    inked = [y for y, row in enumerate(rows) if "#" in row]
    if not inked:
        return None, None
    left = min(row.index("#") for row in rows if "#" in row)
    right = max(row.rindex("#") for row in rows if "#" in row)
    return [row[left:right + 1] for row in rows[inked[0]:inked[-1] + 1]], (left, inked[0])


def find_all(rows, text_rows):
    """Where the text's ink lies in the rows, as the top left corners of its box, exactly as
    drawn: no ink more or less within the box."""
    places = []
    width = len(text_rows[0])
    for y in range(len(rows) - len(text_rows) + 1):
        x = rows[y].find(text_rows[0])
        while x >= 0:
            if all(rows[y + i][x:x + width] == text_rows[i] for i in range(len(text_rows))):
                places.append((x, y))
            x = rows[y].find(text_rows[0], x + 1)
    return places


# A text's ink, cut to its box, and the box's place from the top left corner of the line the
# text is laid out on.
Picture = collections.namedtuple("Picture", "rows place")


class TextPictures:
    """Texts drawn by kvirl_text_pictures in the prefix."""

    def __init__(self, prefix, program, work_dir):
        self.prefix = prefix
        self.program = program
        self.work_dir = work_dir

    def draw(self, face, texts):
        name, expected_face = face
        texts_path = os.path.join(self.work_dir, "texts.txt")
        with open(texts_path, "w", encoding="utf-8") as file:
            file.write("".join(f"{text}\n" for text in texts))
        lines = self.prefix.run(self.program, [name, windows_path(texts_path)]).splitlines()
        family, pixels, weight, margin = lines[0].split("|")
        found = (family, int(pixels), int(weight))
        if expected_face is not None and found != expected_face:
            raise AssertionError(f"the prefix gives {describe_face(found)} for {name}, not "
                                 f"{describe_face(expected_face)}: its fonts are not those "
                                 "this test put in")
        inks = [cut_to_ink(line.split("/")) for line in lines[1:]]
        assert len(inks) == len(texts) and all(rows for rows, _ in inks), \
            f"kvirl_text_pictures drew {len(inks)} pictures for {len(texts)} texts"
        pictures = {text: Picture(rows, (x - int(margin), y - int(margin)))
                    for text, (rows, (x, y)) in zip(texts, inks)}
        return pictures, describe_face(found)


def describe_face(face):
    family, pixels, weight = face
    return f"{family} {pixels} px, weight {weight}"


# ---------------------------------------------------------------------------------------------
# The checks of what Windows draws


def check_label_reads(label, expected, what):
    """The label shows exactly the text drawn in the label's face, laid out from its top left
    corner."""
    ink, place = cut_to_ink(ink_rows(label, LABEL_AREA[2], LABEL_AREA[3]))
    assert ink is not None, f"the label shows no digits for {what}"
    assert ink == expected.rows, f"the label does not read {what}: it shows\n  " + "\n  ".join(ink)
    assert place == expected.place, (f"the label's {what} is drawn from {place}, not from "
                                     f"{expected.place}: not from the label's top left corner")


def check_caption(screen, area, expected, caption):
    ink, _ = cut_to_ink(ink_rows(screen.grab(area), area[2], area[3]))
    assert ink == expected.rows, (f"the button {caption} does not show its caption in Tahoma: "
                                  "it shows\n  " + "\n  ".join(ink or ["nothing"]))


def open_menu(connection, window, keys):
    """Right-clicks the scroll bar and returns its context menu, a window of its own."""
    keys.click(centre(SCROLL_BAR_AREA), button=3)
    deadline = time.monotonic() + MENU_TIMEOUT_S
    while True:
        menus = other_windows(connection, window)
        if menus:
            assert len(menus) == 1, (f"{len(menus)} windows appeared after a right click on the "
                                     "scroll bar")
            return menus[0]
        assert time.monotonic() < deadline, \
            f"no menu appeared within {MENU_TIMEOUT_S} s of a right click on the scroll bar"
        time.sleep(0.05)


def read_menu(menu_window, items):
    """Where each item's text lies in the menu, top to bottom; None for an item not found.
    The menu is grabbed once it has been painted: once its picture holds still."""
    place = menu_window.get_geometry()
    picture = None
    deadline = time.monotonic() + MENU_TIMEOUT_S
    while time.monotonic() < deadline:
        time.sleep(0.2)
        now = menu_window.get_image(0, 0, place.width, place.height, X.ZPixmap, 0xFFFFFFFF).data
        if now == picture and not is_uniform(now):
            break
        picture = now
    rows = ink_rows(picture, place.width, place.height)
    found = []
    for picture in items.values():
        places = find_all(rows, picture.rows)
        found.append(places[0] if len(places) == 1 else None)
    return found, rows


def in_order_down_one_edge(places):
    return (None not in places and len({x for x, _ in places}) == 1 and
            all(a[1] < b[1] for a, b in zip(places, places[1:])))


def check_menu(connection, window, keys, russian, english):
    menu = open_menu(connection, window, keys)
    places, rows = read_menu(menu, russian)
    keys.key("Escape")
    deadline = time.monotonic() + MENU_TIMEOUT_S
    while other_windows(connection, window):
        assert time.monotonic() < deadline, "the menu did not close on Escape"
        time.sleep(0.05)

    if in_order_down_one_edge(places):
        logger.info("the scroll bar's menu reads " + ", ".join(russian))
        return
    # Qt's own English, when its Russian strings were not found.
    english_places = [find_all(rows, picture.rows) for picture in english.values()]
    in_english = in_order_down_one_edge([p[0] if len(p) == 1 else None for p in english_places])
    missing = [text for text, place in zip(russian, places) if place is None]
    raise AssertionError("the scroll bar's menu does not read " + ", ".join(russian) +
                         (" but is in Qt's English" if in_english else
                          " (not found: " + ", ".join(missing) + ")") +
                         "; it shows\n  " + "\n  ".join(row for row in rows if "#" in row))


def check_period_kept(screen, slowest_label):
    """The menu, once closed, has left the period as it was. What it covered is painted again a
    moment after it closes; from then on the label shows the slowest period, tick after tick."""
    wait_for_label(screen, lambda now: now == slowest_label,
                   "did not show the slowest period again once the menu had closed: the menu "
                   "changed the period")
    held_until = time.monotonic() + PERIOD_KEPT_WATCH_S
    while time.monotonic() < held_until:
        assert screen.grab_label() == slowest_label, "the menu changed the period"
        time.sleep(GRAB_PAUSE_S)


# ---------------------------------------------------------------------------------------------
# The scenario


def test_driven_as_on_windows(wine_prefix, kvirl_program, text_pictures_program, x_server,
                              xlib_connection, work_dir):
    # Each frame read back is one Kvirl.exe drew only on a server without MIT-SHM.
    assert "MIT-SHM" not in xlib_connection.list_extensions(), "the X server has MIT-SHM"
    pictures = TextPictures(wine_prefix, text_pictures_program, work_dir)
    label_texts, label_face = pictures.draw(LABEL_FACE, [START_LABEL_TEXT, SLOWEST_LABEL_TEXT])
    captions, button_face = pictures.draw(BUTTON_FACE, ["Влево", "Вправо"])
    russian, menu_face = pictures.draw(MENU_FACE, RUSSIAN_MENU)
    english, _ = pictures.draw(MENU_FACE, ENGLISH_MENU)
    logger.info(f"the texts drawn for comparison: the label's in {label_face}, the buttons' in "
                f"{button_face}, the menu's in {menu_face}")

    stdout_path = os.path.join(work_dir, "kvirl.stdout")
    stderr_path = os.path.join(work_dir, "kvirl.stderr")
    with open(stdout_path, "w") as stdout, open(stderr_path, "w") as stderr:
        kvirl = wine_prefix.start(kvirl_program, stdout=stdout, stderr=stderr)
    try:
        logger.info("Kvirl.exe started through cmd, with DISPLAY cleared from its environment")
        connection = xlib_connection
        window = find_main_window(connection, kvirl)
        check_client_area(window)
        screen = Screen(connection, window)
        keys_and_mouse = Input(x_server, window)

        logger.info(f"first frame seen: {wait_for_first_frame(screen)}")
        start_label = wait_for_label(screen, lambda now: not is_uniform(now), "stayed empty")
        check_label_reads(start_label, label_texts[START_LABEL_TEXT], START_LABEL_TEXT)
        keys_and_mouse.focus_window()
        slowest_label = slow_down_to_slowest(screen, keys_and_mouse)
        check_label_reads(slowest_label, label_texts[SLOWEST_LABEL_TEXT], SLOWEST_LABEL_TEXT)
        logger.info(f"the label reads {START_LABEL_TEXT}, then {SLOWEST_LABEL_TEXT}, in "
                    f"{label_face}")

        # The focus is on the scroll bar, so neither button shows a focus frame.
        check_caption(screen, LEFT_BUTTON_AREA, captions["Влево"], "Влево")
        check_caption(screen, RIGHT_BUTTON_AREA, captions["Вправо"], "Вправо")
        logger.info(f"the buttons read Влево and Вправо in {button_face}")

        drag_thumb_and_back(screen, keys_and_mouse, slowest_label)
        check_menu(connection, window, keys_and_mouse, russian, english)
        check_period_kept(screen, slowest_label)

        turn_with_buttons_and_keys(screen, keys_and_mouse)
        close_and_expect_status_0(connection, window, kvirl)
        check_nothing_printed(stdout_path, stderr_path, HARMLESS_STDERR_PREFIXES)
    finally:
        stop_process(kvirl)
