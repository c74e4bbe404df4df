"""A private accessibility session for kvirl: a D-Bus session bus, at-spi-bus-launcher on it
with the accessibility bus and registry it starts, the desktop's accessibility switch, and a
listener that hears events as a screen reader does. Shared by the end-to-end test through
AT-SPI and by the benchmark of the bridge's cost.

pyatspi must be imported only once the session is up and DBUS_SESSION_BUS_ADDRESS names it:
it looks for the accessibility bus when it is first imported.
"""

import os
import select
import signal
import subprocess
import time

from processes import end_with_parent, stop_process

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
BUS_START_TIMEOUT_S = 30
EVENT_TIMEOUT_S = 10


class SessionError(Exception):
    """The session bus or the accessibility bus could not be set up."""


class AccessibilitySession:
    """The session bus and the accessibility bus, each heading a process group of its own, so
    that their process ids end them together with the services they start on demand (dconf on
    the session bus, the registry on the accessibility bus)."""

    def __init__(self, work_dir, env):
        self.address = f"unix:path={os.path.join(work_dir, 'session-bus')}"
        self.session_bus = None
        self.launcher = None
        read_end, write_end = os.pipe()
        with open(os.path.join(work_dir, "dbus-daemon.log"), "w") as log_file:
            self.session_bus = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                 f"--address={self.address}", f"--print-address={write_end}"],
                pass_fds=[write_end], env=env, stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=log_file, start_new_session=True,
                preexec_fn=end_with_parent)
        os.close(write_end)
        try:
            ready = select.select([read_end], [], [], BUS_START_TIMEOUT_S)[0]
            printed = os.read(read_end, 4096) if ready else b""
        finally:
            os.close(read_end)
        if not printed.strip():
            self.stop()
            raise SessionError(f"the session bus did not start within {BUS_START_TIMEOUT_S} s")

        env = dict(env, DBUS_SESSION_BUS_ADDRESS=self.address)
        with open(os.path.join(work_dir, "at-spi-bus-launcher.log"), "w") as log_file:
            self.launcher = subprocess.Popen(
                [LAUNCHER, "--launch-immediately"], env=env, stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=log_file, start_new_session=True,
                preexec_fn=end_with_parent)

    def switch_accessibility(self, enabled):
        """Does what a desktop's accessibility switch does: sets org.a11y.Status.IsEnabled on
        the launcher's object. Toolkits read it when they start and follow its changes."""
        from gi.repository import Gio, GLib

        connection = Gio.DBusConnection.new_for_address_sync(
            self.address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

        def call(method, arguments):
            return connection.call_sync(
                "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", method,
                arguments, None, Gio.DBusCallFlags.NO_AUTO_START, 5000, None)

        deadline = time.monotonic() + BUS_START_TIMEOUT_S
        while True:
            try:
                call("Set", GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                                   GLib.Variant("b", enabled))))
                break
            except GLib.Error as error:
                # The launcher may not have taken its name yet.
                if time.monotonic() > deadline:
                    raise SessionError(f"could not switch accessibility: {error.message}")
                time.sleep(0.1)
        now = call("Get", GLib.Variant("(ss)", ("org.a11y.Status", "IsEnabled"))).unpack()[0]
        connection.close_sync(None)
        if now != enabled:
            raise SessionError(f"org.a11y.Status.IsEnabled stayed {now}")

    def stop(self):
        for process in (self.launcher, self.session_bus):
            if process is not None:
                stop_group(process)


def stop_group(process):
    """Ends a process and everything in the process group it heads."""
    group = process.pid
    try:
        os.killpg(group, signal.SIGTERM)
    except ProcessLookupError:
        pass
    stop_process(process)
    deadline = time.monotonic() + 5
    while group_alive(group):
        if time.monotonic() > deadline:
            os.killpg(group, signal.SIGKILL)
            break
        time.sleep(0.05)


def group_alive(group):
    try:
        os.killpg(group, 0)
        return True
    except ProcessLookupError:
        return False


def find_application(pyatspi, process, timeout_s):
    """The accessible application of `process` once it shows its window on the bus."""
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise SessionError(f"the program exited with {process.returncode}")
        for application in pyatspi.Registry.getDesktop(0):
            if (application is not None and application.get_process_id() == process.pid
                    and application.childCount > 0):
                return application
        time.sleep(0.1)
    raise SessionError(f"the program did not show up on the accessibility bus in {timeout_s} s")


class Listener:
    """A screen reader's ears: registered for every object: and window: event, it keeps those
    of one application (of every one, if None) as they come."""

    def __init__(self, pyatspi, application=None):
        from gi.repository import GLib

        self.pyatspi = pyatspi
        self.application = application
        self.context = GLib.MainContext.default()
        self.events = []
        pyatspi.Registry.registerEventListener(self.heard, "object", "window")

    def heard(self, event):
        try:
            if self.application is not None and event.source.getApplication() != self.application:
                return
            source = f"{event.source.getRoleName()} {event.source.name!r}"
        except Exception:  # the source went away meanwhile
            source = "?"
        self.events.append((event.type, source, event.detail1, event.any_data))

    def pump(self, seconds):
        """Lets the events of `seconds` come in."""
        end = time.monotonic() + seconds
        while True:
            while self.context.pending():
                self.context.iteration(False)
            if time.monotonic() >= end:
                return
            time.sleep(0.005)

    def take(self):
        events, self.events = self.events, []
        return events

    def wait_for(self, is_wanted, what):
        deadline = time.monotonic() + EVENT_TIMEOUT_S
        while time.monotonic() < deadline:
            self.pump(0.02)
            if any(is_wanted(event) for event in self.events):
                return
        raise SessionError(f"no event {what} within {EVENT_TIMEOUT_S} s; heard "
                           f"{describe_events(self.events)}")

    def stop(self):
        self.pyatspi.Registry.deregisterEventListener(self.heard, "object", "window")


def describe_events(events):
    return "; ".join(f"{kind} on {source} ({detail}, {data!r})"
                     for kind, source, detail, data in events) or "none"
