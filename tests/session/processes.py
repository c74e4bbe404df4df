"""Helper programs started by the end-to-end tests and the benchmarks: each ends when the
process that started it ends, and each is stopped or run to completion cleanly."""

import ctypes
import signal
import subprocess

PR_SET_PDEATHSIG = 1  # from <sys/prctl.h>


class ProcessError(Exception):
    """A helper program failed or did not come up."""


def end_with_parent():
    """Run in a child before it starts: should its parent be killed (a CTest timeout, Ctrl-C
    on a benchmark), the kernel ends the child too, so that no X server or program is left
    running."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def stop_process(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def run_quietly(command, env=None):
    """Runs a helper command to its end; its output is shown only when it fails."""
    result = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                            text=True, timeout=30)
    if result.returncode != 0:
        raise ProcessError(f"{' '.join(command)} failed with {result.returncode}: "
                           f"{result.stderr.strip()}")
