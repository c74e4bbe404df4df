"""What Qt's accessibility bridge costs kvirl at its fastest period.

Starts a private Xvfb, a private session bus and accessibility bus, registers a listener for
every object: and window: event as a screen reader does, and runs kvirl at 1 ms (Tab to the
speed bar, Home, as the other measurements drive it) with the desktop's accessibility switch off
and on, in turns. Prints kvirl's CPU seconds per wall second in each case, and their ratio.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

from atspi_session import AccessibilitySession, Listener, find_application
from processes import end_with_parent, stop_process

from kvirl_bench.procfs import cpu_seconds as process_cpu_seconds
from kvirl_bench.procfs import group_members
from kvirl_bench.watched import KVIRL_TITLE, go_to_fastest, private_x_server, xdotool

ROUNDS = 2  # each setting is run this often, the two alternating, against drift of the machine
SETTLE_S = 2


def cpu_seconds(pids):
    """Time on a CPU of all the threads of `pids`, to the nanosecond; a process that has ended
    counts for nothing."""
    total = 0.0
    for pid in pids:
        try:
            total += process_cpu_seconds(pid)
        except FileNotFoundError:
            pass
    return total


def start_at_fastest(program, env, log_path):
    log = open(log_path, "w")
    process = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL, stdout=log,
                               stderr=subprocess.STDOUT, preexec_fn=end_with_parent)
    window = xdotool("search", "--sync", "--all", "--onlyvisible", "--pid", str(process.pid),
                     "--name", f"^{KVIRL_TITLE}$").split()[0]
    go_to_fastest(window)
    return process, log


def check_at_fastest(application):
    """The keys have set the speed bar to 1 ms: read through the bridge, where it is on."""
    deadline = time.monotonic() + 10
    while True:
        bars = [control for control in application[0] if control.getRoleName() == "scroll bar"]
        if bars and bars[0].queryValue().currentValue == 1.0:
            return
        if time.monotonic() > deadline:
            sys.exit("accessibility_cost: the speed bar did not reach 1 ms")
        time.sleep(0.1)


def on_bus(pyatspi, process):
    return any(application is not None and application.get_process_id() == process.pid
               for application in pyatspi.Registry.getDesktop(0))


def measure(program, env, session, listener, pyatspi, bridge_on, seconds, log_path):
    session.switch_accessibility(bridge_on)
    process, log = start_at_fastest(program, env, log_path)
    try:
        if bridge_on:
            check_at_fastest(find_application(pyatspi, process, 30))
        listener.pump(SETTLE_S)
        if not bridge_on and on_bus(pyatspi, process):
            sys.exit("accessibility_cost: kvirl is on the accessibility bus with the switch off")
        buses = group_members(session.launcher.pid)
        start = time.monotonic(), cpu_seconds([process.pid]), cpu_seconds(buses)
        listener.pump(seconds)
        end = time.monotonic(), cpu_seconds([process.pid]), cpu_seconds(buses)
    finally:
        stop_process(process)
        log.close()
    wall = end[0] - start[0]
    # A thread of the buses that ends meanwhile takes its time with it.
    return (end[1] - start[1]) / wall, max(0.0, end[2] - start[2]) / wall


def measure_both(program, seconds):
    work_dir = tempfile.mkdtemp(prefix="kvirl-a11y-bench-")
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=work_dir)
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    session = listener = None
    try:
        session = AccessibilitySession(work_dir, env)
        env["DBUS_SESSION_BUS_ADDRESS"] = os.environ["DBUS_SESSION_BUS_ADDRESS"] = \
            session.address
        session.switch_accessibility(True)
        import pyatspi

        listener = Listener(pyatspi)
        figures = {False: [], True: []}
        for round_number in range(ROUNDS):
            for bridge_on in (False, True):
                log_path = os.path.join(work_dir, f"kvirl-{bridge_on}-{round_number}.log")
                figures[bridge_on].append(measure(program, env, session, listener, pyatspi,
                                                  bridge_on, seconds, log_path))
        listener.stop()
        listener = None
    finally:
        if listener is not None:
            listener.stop()
        if session is not None:
            session.stop()
        shutil.rmtree(work_dir, ignore_errors=True)

    def mean(values):
        return sum(values) / len(values)

    off = mean([kvirl for kvirl, _ in figures[False]])
    on = mean([kvirl for kvirl, _ in figures[True]])
    buses_on = mean([buses for _, buses in figures[True]])
    print(f"kvirl at 1 ms under Xvfb, a listener registered for all object: and window: events; "
          f"{ROUNDS} runs of {seconds:g} s each")
    print(f"{'accessibility bridge off: kvirl CPU s per wall s':<58} {off:8.4f}")
    print(f"{'accessibility bridge on:  kvirl CPU s per wall s':<58} {on:8.4f}")
    print(f"{'  accessibility bus and registry meanwhile, CPU s per wall s':<58} {buses_on:8.4f}")
    print(f"{'ratio on / off':<58} {on / off:8.3f}")


def main():
    parser = argparse.ArgumentParser(
        prog="python3 -m kvirl_bench.accessibility_cost", description=__doc__,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kvirl", help="the kvirl program")
    parser.add_argument("seconds", type=float, nargs="?", default=10.0,
                        help="how long each run is measured (default: %(default)g)")
    options = parser.parse_args()
    with private_x_server():
        measure_both(os.path.abspath(options.kvirl), options.seconds)


if __name__ == "__main__":
    main()
