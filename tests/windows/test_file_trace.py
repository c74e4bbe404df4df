"""Every file Kvirl.exe opens or looks for, from its start to its close, lies in a folder chosen
for it: Windows' own folders, Wine's own files, the user's profile, or the executable's own
folder. A file anywhere else (a folder at the root of a drive, say, where Qt's compiled-in prefix
would lead it) could be put there by another user of the machine.

Kvirl.exe is copied into a folder of its own, started in a fresh Wine prefix on a private X
server with Wine's file trace (WINEDEBUG=+pid,+file,+process), left to run a moment and closed as
a window manager closes it. Of the trace only Kvirl.exe's own lines are read, by the process id
that its start was given; every name of a file they hold is one it opened or looked for.
"""

import getpass
import logging
import ntpath
import re
import shutil
import subprocess
import time

from kvirl_window import close_and_expect_status_0, find_main_window
from processes import end_with_parent, stop_process
from wine_prefix import WINE, windows_path

logger = logging.getLogger(__name__)

RUN_S = 1.0
# A process started by the one before it: the image's name, then the process id it was given.
STARTED_PROCESS = re.compile(
    r'^[0-9a-f]+:[0-9a-f]+:trace:process:NtCreateUserProcess L"([^"]*)" pid ([0-9a-f]+) ')
# A name in the NT namespace ("\??\C:\windows\..."), as the file channel quotes it.
NT_NAME = re.compile(r'L"\\\\\?\?\\\\([^"]*)"')


def started_pid(trace_lines, image_name):
    for line in trace_lines:
        match = STARTED_PROCESS.match(line)
        if match and match.group(1).replace("\\\\", "\\").lower().endswith("\\" + image_name):
            return match.group(2)
    raise AssertionError(f"the trace shows no start of {image_name}")


def names_looked_up(trace_lines, pid):
    """The NT names in the file channel's lines of process `pid`, backslashes unescaped."""
    names = set()
    for line in trace_lines:
        if line.startswith(f"{pid}:") and ":file:" in line:
            names.update(name.replace("\\\\", "\\") for name in NT_NAME.findall(line))
    # Wine names a file of the host that lies on no drive "\??\unix\..."; the host's root is
    # drive Z:.
    return {"Z:" + name[4:] if name.lower().startswith("unix\\") else name for name in names}


def lies_in(name, folder):
    name, folder = name.lower().rstrip("\\"), folder.lower().rstrip("\\")
    return name == folder or name.startswith(folder + "\\")


def chosen_folders(exe_folder):
    """Where Kvirl.exe may look, by the names Windows programs give them under Wine."""
    return {
        # C:\ProgramData is Windows' folder for what programs keep for all users; Qt looks for
        # the machine's logging rules there (QtProject\qtlogging.ini).
        "Windows' folders": ["C:\\windows", "C:\\ProgramData"],
        # Wine's DLLs and data, and the host's fonts, which Wine's GDI reads in every program.
        "Wine's own files": ["Z:\\usr\\lib\\x86_64-linux-gnu\\wine", "Z:\\usr\\lib\\wine",
                             "Z:\\usr\\share\\wine", "Z:\\usr\\share\\fonts"],
        "the user's profile": [f"C:\\users\\{getpass.getuser()}"],
        "the executable's folder": [windows_path(exe_folder)],
    }


def place_of(name, folders, exe_folder):
    name = ntpath.normpath(name)
    for place, roots in folders.items():
        if any(lies_in(name, root) for root in roots):
            return place
    # The folders on the way to the executable's own, looked at as its path is followed.
    if lies_in(windows_path(exe_folder), name):
        return "the folders above the executable's"
    return None


def test_kvirl_exe_looks_only_in_folders_chosen_for_it(kvirl_program, wine_prefix,
                                                       xlib_connection, tmp_path):
    exe_folder = tmp_path / "Kvirl"
    exe_folder.mkdir()
    exe = exe_folder / "Kvirl.exe"
    shutil.copy(kvirl_program, exe)
    trace_path = tmp_path / "trace.txt"

    env = dict(wine_prefix.env, WINEDEBUG="+pid,+file,+process")
    with open(trace_path, "w") as trace:
        # As WinePrefix.start starts a program, with the trace asked for.
        process = subprocess.Popen(
            [WINE, "cmd", "/c", "set DISPLAY=&& " + windows_path(exe)], env=env,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=trace,
            # In its own folder, as its shortcut starts it.
            cwd=exe_folder, preexec_fn=end_with_parent)
        try:
            window = find_main_window(xlib_connection, process)
            time.sleep(RUN_S)
            close_and_expect_status_0(xlib_connection, window, process)
        finally:
            stop_process(process)

    with open(trace_path, errors="replace") as trace:
        lines = trace.read().splitlines()
    names = names_looked_up(lines, started_pid(lines, "kvirl.exe"))
    assert names, "the trace holds no file Kvirl.exe looked for"
    folders = chosen_folders(exe_folder)
    seen = {}
    for name in sorted(names):
        seen.setdefault(place_of(name, folders, exe_folder), []).append(name)
    for place, in_place in seen.items():
        if place is not None:
            logger.info(f"{len(in_place)} names in {place}")
    elsewhere = seen.get(None, [])
    # Names without a drive are devices and pipes (CONIN$, pipe\...), not files in a folder.
    files_elsewhere = [name for name in elsewhere if re.match(r"^[A-Za-z]:", name)]
    for name in elsewhere:
        logger.info(("ELSEWHERE: " if name in files_elsewhere else "a device: ") + name)
    assert not files_elsewhere, (
        "Kvirl.exe opened or looked for files outside the folders chosen for it:\n  "
        + "\n  ".join(files_elsewhere))
