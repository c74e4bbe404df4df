"""A Wine prefix of its own for running Kvirl.exe, its installer and its helpers on a private X
server: made fresh, given the fonts a Windows has, served by a wineserver this module starts and
ends by its process id, and running programs as Windows starts them, with no X11 variable in
their environment.
"""

import os
import shutil
import subprocess
import tempfile

from processes import ProcessError, end_with_parent, stop_process

# Debian 12 puts no wine64 on PATH; the 64-bit loader and the server live here.
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
# What the loader starts each program through, when it is there: it keeps the addresses that
# Windows fixes free before the kernel can put the program's heap on them. Without it, a start
# now and then fails at once ("failed to map the shared user data").
WINE_PRELOADER = "/usr/lib/wine/wine64-preloader"
# Debian's fonts-wine: Wine's own versions of Windows' faces (Tahoma, MS Sans Serif, Courier,
# Small Fonts, Symbol, Marlett...). Wine draws a fresh prefix's dialogs, menus and buttons in
# Tahoma, and Windows' programs ask for the others by name, but a fresh prefix does not look
# here: only the faces in its own Fonts folder and the host's, through fontconfig, are known.
WINE_FONTS = "/usr/share/wine/fonts"
BOOT_TIMEOUT_S = 120
SERVER_STOP_TIMEOUT_S = 10


class WinePrefix:
    """A prefix in `work_dir`, on the X server `x_server`."""

    def __init__(self, work_dir, x_server):
        for path, package in ((WINE, "wine64"), (WINESERVER, "wine64"),
                              (WINE_PRELOADER, "wine64-preloader")):
            if not os.path.exists(path):
                raise ProcessError(f"{path} is missing (scripts/install-deps windows installs "
                                   f"{package})")
        if not os.path.isdir(WINE_FONTS):
            raise ProcessError(f"{WINE_FONTS} is missing (scripts/install-deps windows "
                               "installs fonts-wine)")
        self.path = os.path.join(work_dir, "wine")
        self.log_path = os.path.join(work_dir, "wine.log")
        os.mkdir(self.path)
        # Wine itself needs DISPLAY to reach the X server; the programs it runs get none.
        self.env = x_server.client_environment()
        self.env.update(WINEPREFIX=self.path, WINEDEBUG="-all",
                        # Wine Mono and Gecko are not wanted, and would be offered in a dialog;
                        # Wine would make Linux menu entries of the prefix's Start menu in the
                        # home folder of whoever runs the tests.
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        open(self.log_path, "w").close()
        self.start_server()
        try:
            self.run_to_end([WINE, "wineboot", "--init"], BOOT_TIMEOUT_S)
            self.fonts = self.put_in_fonts()
        except BaseException:
            self.stop()
            raise

    def start_server(self):
        with open(self.log_path, "a") as log:
            # In the foreground, so that its process id is the one this module started; kept
            # while no Windows program runs, so that one prefix's session serves them all.
            self.server = subprocess.Popen([WINESERVER, "--foreground", "--persistent"],
                                           env=self.env, stdin=subprocess.DEVNULL, stdout=log,
                                           stderr=log, preexec_fn=end_with_parent)

    def save_registry(self):
        """Has the registry written to the prefix's files (system.reg, user.reg), which the
        server does as it ends: ends every Windows program of the prefix and the server, and
        starts a fresh server for what comes next."""
        self.stop()
        if self.server.returncode != 0:
            raise ProcessError(f"wineserver ended with {self.server.returncode}, the registry "
                               f"perhaps unwritten; see {self.log_path}")
        self.start_server()

    def run_to_end(self, command, timeout_s):
        with open(self.log_path, "a") as log:
            result = subprocess.run(command, env=self.env, stdin=subprocess.DEVNULL,
                                    stdout=log, stderr=log, timeout=timeout_s,
                                    preexec_fn=end_with_parent)
        if result.returncode != 0:
            raise ProcessError(f"{' '.join(command)} failed with {result.returncode}; see "
                               f"{self.log_path}")

    def put_in_fonts(self):
        """Copies fonts-wine into the prefix's C:\\windows\\Fonts, as a Windows has its faces
        there. Returns the files' names."""
        fonts_dir = os.path.join(self.path, "drive_c", "windows", "Fonts")
        names = sorted(os.listdir(WINE_FONTS))
        for name in names:
            shutil.copy(os.path.join(WINE_FONTS, name), fonts_dir)
        return names

    def start(self, program, arguments=(), stdout=None, stderr=None, text=False):
        """Starts a Windows program as Windows would: through its command interpreter, with
        DISPLAY cleared from the environment the program gets, and the program's exit status
        as the command's."""
        line = [windows_path(program), *arguments]
        # cmd takes the rest of its line as the command, quotes and all.
        if any(c in part for part in line for c in ' "&|<>^()'):
            raise ProcessError(f"{program} {' '.join(arguments)}: cmd would split its line")
        return subprocess.Popen([WINE, "cmd", "/c", "set DISPLAY=&& " + " ".join(line)],
                                env=self.env, stdin=subprocess.DEVNULL, stdout=stdout,
                                stderr=stderr, text=text, preexec_fn=end_with_parent)

    def run(self, program, arguments=(), timeout_s=60):
        """Runs a program to its end, with its arguments as they are; returns what it wrote on
        standard output, the Windows line ends dropped. Should it fail, what it and Wine's
        errors said comes with the failure."""
        # Into files rather than pipes: the first program of a session starts Wine's own
        # services, which go on running with its handles, so a pipe would never close.
        with tempfile.TemporaryFile() as output, tempfile.TemporaryFile() as errors:
            process = subprocess.Popen([WINE, program, *arguments],
                                       env=dict(self.env, WINEDEBUG="-all,err+all"),
                                       stdin=subprocess.DEVNULL, stdout=output, stderr=errors,
                                       preexec_fn=end_with_parent)
            try:
                status = process.wait(timeout=timeout_s)
            finally:
                stop_process(process)
            output.seek(0)
            errors.seek(0)
            written, error_written = output.read(), errors.read()
        if status != 0:
            said = [f"{name}: {text.decode('utf-8', 'replace').strip()}"
                    for name, text in (("its output", written),
                                       ("its error output", error_written)) if text.strip()]
            raise ProcessError(f"{os.path.basename(program)} failed with {status}; "
                               + ("; ".join(said) or "it said nothing"))
        return written.decode("utf-8").replace("\r\n", "\n")

    def stop(self):
        """Ends every Windows program of the prefix and its server."""
        if self.server.poll() is None:
            subprocess.run([WINESERVER, "--kill"], env=self.env, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=SERVER_STOP_TIMEOUT_S)
            try:
                self.server.wait(timeout=SERVER_STOP_TIMEOUT_S)
            except subprocess.TimeoutExpired:
                stop_process(self.server)


def windows_path(path):
    """The name Windows programs in a prefix give a file of the host: Wine maps the host's root
    onto drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")
