"""The installer of Kvirl for 64-bit Windows, installed, run, installed again and removed in a
fresh Wine prefix, with what it wrote read back from the prefix's files and registry.

- Installed silently (/S): Program Files\\Kvirl holds Kvirl.exe as built, the licence texts of
  the zip and the uninstaller; the all-users Start menu has the shortcut «Квирл» to Kvirl.exe,
  with its icon; Add/Remove Programs has one entry «Квирл» with its values; nothing else is
  added.
- The installed Kvirl.exe opens its window «Квирл» and closes with status 0.
- Installed again, the entry is replaced: still one entry, the same files.
- The entry's QuietUninstallString, run as Windows runs a command line (windows_launcher),
  removes all of it. NSIS's uninstaller copies itself to the temporary folder and returns at
  once; the copy removes the rest and can only ask for itself to be deleted at the next restart.
  So once the copy has ended too (the launcher waits for every process the uninstaller starts),
  the files and registry values are those before the install but for that copy and that
  request.

The prefix's server keeps the registry in memory and writes it to the prefix's files as it ends;
the test reads them with every program of the prefix ended and its server ended and started
again (WinePrefix.save_registry).
"""

import logging
import os
import re
import struct
import subprocess
import zipfile

from kvirl_window import check_client_area, close_and_expect_status_0, find_main_window
from processes import end_with_parent, stop_process
from wine_prefix import WINE

logger = logging.getLogger(__name__)

NAME = "Квирл"
PUBLISHER = "the Kvirl developers"
INSTALL_DIR = "C:\\Program Files\\Kvirl"
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
ENTRY_KEY = UNINSTALL_KEY + "\\Kvirl"
SHORTCUT = f"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\{NAME}.lnk"
SESSION_MANAGER_KEY = "HKLM\\System\\CurrentControlSet\\Control\\Session Manager"
TIMEOUT_S = 120
# Wine refreshes these as its programs start: what it knows of its own files and the fonts, and
# the machine's devices and network cards. None of it is the installer's.
WINE_OWN_KEYS = (
    "HKLM\\Software\\Wine",
    "HKCU\\Software\\Wine",
    "HKLM\\System\\CurrentControlSet\\Control\\Class",
    "HKLM\\System\\CurrentControlSet\\Enum",
    "HKLM\\Hardware",
    "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards",
)


# ---------------------------------------------------------------------------------------------
# The prefix's files and registry


def host_path(prefix, windows_path):
    drive, rest = windows_path.split(":\\", 1)
    assert drive.upper() == "C", windows_path
    return os.path.join(prefix.path, "drive_c", *rest.split("\\"))


def prefix_files(prefix):
    """Every file and folder of drive C:, as Windows names them."""
    names = set()
    root = os.path.join(prefix.path, "drive_c")
    for folder, subfolders, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        for name in subfolders + files:
            path = name if relative == "." else os.path.join(relative, name)
            names.add("C:\\" + path.replace("/", "\\"))
    return names


def prefix_registry(prefix):
    """The machine's and the user's keys: {key: {value name: value as stored}}, as the server
    has them once it has written them out."""
    prefix.save_registry()
    keys = {}
    for file_name, root in (("system.reg", "HKLM"), ("user.reg", "HKCU")):
        with open(os.path.join(prefix.path, file_name), encoding="utf-8") as reg_file:
            keys.update(read_reg_file(reg_file.read(), root))
    return keys


def read_reg_file(text, root):
    """The keys of one of Wine's registry files. Lines that end with a backslash go on in the
    next; a key's times ("#time=") are left out, being no value."""
    keys = {}
    values = None
    for line in re.sub(r"\\\n\s*", "", text).splitlines():
        if line.startswith("["):
            name = unescape(line[1:line.rindex("]")])
            values = keys.setdefault(f"{root}\\{name}", {})
        elif values is not None and line.startswith(("\"", "@")):
            if line.startswith("@"):
                values["@"] = line[2:]
            else:
                end = closing_quote(line)
                values[unescape(line[1:end])] = line[end + 2:]
    return keys


def closing_quote(line):
    index = 1
    while line[index] != "\"":
        index += 2 if line[index] == "\\" else 1
    return index


def unescape(text):
    """A name or string as Wine's registry files escape it: \\\\, \\", \\n, \\0 and \\x with up to
    four hex digits for every other character."""
    simple = {"\\": "\\", "\"": "\"", "n": "\n", "r": "\r", "t": "\t", "0": "\0"}
    out = []
    index = 0
    while index < len(text):
        char = text[index]
        if char != "\\":
            out.append(char)
            index += 1
        elif text[index + 1] == "x":
            digits = re.match(r"[0-9a-fA-F]{1,4}", text[index + 2:]).group(0)
            out.append(chr(int(digits, 16)))
            index += 2 + len(digits)
        else:
            out.append(simple.get(text[index + 1], text[index + 1]))
            index += 2
    return "".join(out)


def string_value(stored):
    assert stored.startswith("\"") and stored.endswith("\""), f"{stored} is no string"
    return unescape(stored[1:-1])


def dword_value(stored):
    assert stored.startswith("dword:"), f"{stored} is no DWORD"
    return int(stored[len("dword:"):], 16)


# ---------------------------------------------------------------------------------------------
# Shell links (MS-SHLLINK): where a shortcut leads, and its icon


def read_shortcut(data):
    header_size, = struct.unpack_from("<I", data, 0)
    flags, = struct.unpack_from("<I", data, 20)
    icon_index, = struct.unpack_from("<i", data, 56)
    offset = header_size
    if flags & 0x1:  # HasLinkTargetIDList
        id_list_size, = struct.unpack_from("<H", data, offset)
        offset += 2 + id_list_size
    target = None
    if flags & 0x2:  # HasLinkInfo
        info_size, info_header_size, info_flags = struct.unpack_from("<III", data, offset)
        if info_flags & 0x1:  # VolumeIDAndLocalBasePath
            if info_header_size >= 0x24:
                base_offset, = struct.unpack_from("<I", data, offset + 28)
                end = data.index(b"\0\0", offset + base_offset)
                end += (end - offset - base_offset) % 2
                target = data[offset + base_offset:end].decode("utf-16-le")
            else:
                base_offset, = struct.unpack_from("<I", data, offset + 16)
                end = data.index(b"\0", offset + base_offset)
                target = data[offset + base_offset:end].decode("ascii")
        offset += info_size
    strings = {}
    unicode = bool(flags & 0x80)
    for flag, name in ((0x4, "name"), (0x8, "relative path"), (0x10, "working folder"),
                       (0x20, "arguments"), (0x40, "icon")):
        if flags & flag:
            count, = struct.unpack_from("<H", data, offset)
            size = count * (2 if unicode else 1)
            text = data[offset + 2:offset + 2 + size]
            # Wine counts the string's terminating null in.
            strings[name] = text.decode("utf-16-le" if unicode else "ascii").rstrip("\0")
            offset += 2 + size
    return target, strings, icon_index


# ---------------------------------------------------------------------------------------------
# The test


def with_parents(registry):
    """Every key, those listed and the keys above them: Wine's files list a key with no values
    only while it has no subkeys."""
    keys = dict(registry)
    for key in registry:
        parts = key.split("\\")
        for length in range(1, len(parts)):
            keys.setdefault("\\".join(parts[:length]), {})
    return keys


def difference(before, after):
    """Keys and values added, changed or removed, one line each."""
    before, after = with_parents(before), with_parents(after)
    lines = []
    for key in sorted(set(before) | set(after)):
        if key.startswith(WINE_OWN_KEYS):
            continue
        old, new = before.get(key), after.get(key)
        if old is None or new is None:
            lines.append(f"{'added' if old is None else 'removed'} key {key}")
            continue
        for name in sorted(set(old) | set(new)):
            if old.get(name) != new.get(name):
                lines.append(f"{key}: {name} was {old.get(name)}, is {new.get(name)}")
    return lines


def uninstall_entries(registry):
    prefix = UNINSTALL_KEY + "\\"
    return {key: values for key, values in registry.items()
            if key.startswith(prefix) and "\\" not in key[len(prefix):]
            and string_value(values.get("DisplayName", '""')) == NAME}


def installed_files(zip_path):
    with zipfile.ZipFile(zip_path) as handed_out:
        wanted = [name for name in handed_out.namelist()
                  if name in ("Kvirl.exe", "LICENSE") or name.startswith("licenses/")]
        contents = {name: handed_out.read(name) for name in wanted}
    return contents


def start(prefix, launcher, command_line):
    """Starts a command line as Windows starts one from a shortcut or the Add/Remove Programs
    entry: split as Windows splits it, with no DISPLAY."""
    return subprocess.Popen([WINE, launcher, command_line], env=prefix.env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            preexec_fn=end_with_parent)


def run_to_the_end(prefix, launcher, command_line):
    """Runs a command line as `start` does and waits until it and all it started have ended."""
    process = start(prefix, launcher, command_line)
    try:
        status = process.wait(timeout=TIMEOUT_S)
    finally:
        stop_process(process)
    assert status == 0, f"{command_line} ended with status {status}"


def check_installed(prefix, files_before, registry_before, zip_path, version):
    contents = installed_files(zip_path)
    wanted_files = {INSTALL_DIR, INSTALL_DIR + "\\Uninstall.exe", SHORTCUT}
    for name in contents:
        parts = name.rstrip("/").split("/")
        wanted_files |= {"\\".join([INSTALL_DIR, *parts[:length]])
                         for length in range(1, len(parts) + 1)}
    added = prefix_files(prefix) - files_before
    assert added == wanted_files, (
        f"files not added: {sorted(wanted_files - added)}; added, not wanted: "
        f"{sorted(added - wanted_files)}")
    for name, data in contents.items():
        if not name.endswith("/"):
            with open(host_path(prefix, INSTALL_DIR + "\\" + name.replace("/", "\\")),
                      "rb") as f:
                assert f.read() == data, f"the installed {name} is not the zip's"

    with open(host_path(prefix, SHORTCUT), "rb") as shortcut:
        target, strings, icon_index = read_shortcut(shortcut.read())
    exe = INSTALL_DIR + "\\Kvirl.exe"
    assert target is not None and target.lower() == exe.lower(), f"the shortcut leads to {target}"
    assert strings.get("icon", "").lower() == exe.lower() and icon_index == 0, (
        f"the shortcut's icon is {strings.get('icon')}, {icon_index}")
    assert strings.get("working folder", "").lower() == INSTALL_DIR.lower(), strings

    registry = prefix_registry(prefix)
    entries = uninstall_entries(registry)
    assert list(entries) == [ENTRY_KEY], f"entries called {NAME}: {sorted(entries)}"
    values = entries[ENTRY_KEY]
    wanted_strings = {
        "DisplayName": NAME, "DisplayVersion": version, "Publisher": PUBLISHER,
        "DisplayIcon": exe + ",0", "InstallLocation": INSTALL_DIR,
        "UninstallString": f'"{INSTALL_DIR}\\Uninstall.exe"',
        # What a package manager runs to uninstall without asking.
        "QuietUninstallString": f'"{INSTALL_DIR}\\Uninstall.exe" /S'}
    strings = {name: string_value(values[name]) for name in wanted_strings if name in values}
    assert strings == wanted_strings
    size_kb = sum(len(data) for data in contents.values()) // 1024
    assert abs(dword_value(values["EstimatedSize"]) - size_kb) <= 64, values["EstimatedSize"]
    assert dword_value(values["NoModify"]) == 1 and dword_value(values["NoRepair"]) == 1
    # Nothing else in the registry: the entry's key is all the installer adds.
    assert difference(registry_before, registry) == [f"added key {ENTRY_KEY}"]
    return strings["QuietUninstallString"]


def test_installs_runs_installs_again_and_uninstalls_cleanly(wine_prefix, xlib_connection,
                                                             installer, kvirl_zip,
                                                             kvirl_version, launcher):
    registry_before = prefix_registry(wine_prefix)
    files_before = prefix_files(wine_prefix)

    wine_prefix.run(installer, ["/S"], timeout_s=TIMEOUT_S)
    uninstall = check_installed(wine_prefix, files_before, registry_before, kvirl_zip,
                                kvirl_version)

    # As the Start menu's shortcut starts it.
    process = start(wine_prefix, launcher, f'"{INSTALL_DIR}\\Kvirl.exe"')
    try:
        window = find_main_window(xlib_connection, process)
        check_client_area(window)
        close_and_expect_status_0(xlib_connection, window, process)
    finally:
        stop_process(process)

    wine_prefix.run(installer, ["/S"], timeout_s=TIMEOUT_S)
    assert check_installed(wine_prefix, files_before, registry_before, kvirl_zip,
                           kvirl_version) == uninstall

    run_to_the_end(wine_prefix, launcher, uninstall)

    # What the uninstaller's copy leaves: itself in a folder of the temporary folder, and the
    # request that both be deleted at the next restart.
    registry = prefix_registry(wine_prefix)
    left = sorted(prefix_files(wine_prefix) - files_before)
    temp_copy = [name for name in left if re.search(r"\\Temp\\~nsu[^\\]*\.tmp($|\\)", name)]
    logger.info(f"the uninstaller's temporary copy: {temp_copy}")
    assert left == temp_copy, f"left behind: {sorted(set(left) - set(temp_copy))}"
    removed = sorted(files_before - prefix_files(wine_prefix))
    assert not removed, f"removed, though there before: {removed}"
    changes = difference(registry_before, registry)
    restart_request = [line for line in changes
                       if line.startswith(f"{SESSION_MANAGER_KEY}: PendingFileRenameOperations ")]
    logger.info(f"the uninstaller's request: {restart_request}")
    requested = registry.get(SESSION_MANAGER_KEY, {}).get("PendingFileRenameOperations")
    if requested is not None:
        # str(7): a list of strings, pairs of a file and its new name, empty for "delete".
        names = unescape(requested[requested.index(":") + 2:-1]).split("\0")
        assert {name for name in names if name} <= {"\\??\\" + name for name in temp_copy}, (
            f"the restart request names more than the temporary copy: {names}")
    assert changes == restart_request, "registry changes left behind:\n  " + "\n  ".join(
        line for line in changes if line not in restart_request)
