"""The real-window checks' helpers for the Python checks: x11_lib.sh's, the one place where a
window is measured, a window manager started and known ready, and the designed figures read.

The window manager, the rectangles and the window lookup come from x11_lib.sh run as a
program; the figures from the same file the shell checks read. What is Python's own: the
log's lines (check), waiting by polling with a bound and a message (wait_for, settle), and
the processes a check starts, each ended by the handle it was started with (start, stop_all).
"""
import os
import subprocess
import time

try:
    from gi.repository import GLib  # the accessibility bus's events arrive through it
except ImportError:  # a check without pyatspi
    GLib = None

SKIP = 77
LIB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "x11_lib.sh")

started = []  # the processes a check started, ended newest first by stop_all
failures = []


def check(what, ok, detail=""):
    print(("ok    " if ok else "FAIL  ") + what + ("" if ok else f"  ({detail})"))
    if not ok:
        failures.append(what)


def pump():
    """Delivers what has arrived on the accessibility bus."""
    if GLib is None:
        return
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, timeout=30.0):
    """Polls probe() until it returns something true; fails with `what` after `timeout`."""
    end = time.monotonic() + timeout
    while True:
        pump()
        try:
            value = probe()
        except Exception:  # objects go stale while a window changes
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise TimeoutError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(0.05)


def settle(what, probe, timeout=30.0):
    """Polls probe() until it gives the same value twice 150 ms apart; returns that value."""
    end = time.monotonic() + timeout
    previous = None
    while True:
        pump()
        now = probe()
        if now == previous:
            return now
        if time.monotonic() > end:
            raise TimeoutError(f"timed out after {timeout:.0f} s waiting for {what}")
        previous = now
        time.sleep(0.15)


def start(args, **kwargs):
    """Starts args, its output dropped unless asked for; stop_all ends it."""
    kwargs.setdefault("stdout", subprocess.DEVNULL)
    kwargs.setdefault("stderr", subprocess.DEVNULL)
    proc = subprocess.Popen(args, **kwargs)
    started.append(proc)
    return proc


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(5)


def stop_all():
    for proc in reversed(started):
        stop(proc)


def start_wm(name):
    """The window manager `name` on this display, once it manages windows (x11_lib.sh's
    start_wm, in a process of its own that ends it when stopped)."""
    proc = start([LIB, "window-manager", name], stdout=subprocess.PIPE, stderr=None, text=True)
    # start_wm's own waits are bounded; it says what went wrong on the check's log.
    if proc.stdout.readline().strip() != "ready":
        raise TimeoutError(f"{name} did not start")
    proc.stdout.close()
    return proc


def _rectangle(what, wid):
    out = subprocess.run([LIB, what, str(wid)], capture_output=True, text=True, timeout=20,
                         check=True).stdout
    x, y, w, h = (int(v) for v in out.split())
    return x, y, w, h


def client_geometry(wid):
    """The window's client rectangle on screen, as the X server has it: x, y, width, height."""
    return _rectangle("client", wid)


def outer_geometry(wid):
    """The window's outer rectangle on screen: its client's plus the frame it publishes."""
    return _rectangle("outer", wid)


def x_window(pid, title):
    """The id of process pid's viewable X window titled `title`, once there is one."""
    def probe():
        out = subprocess.run([LIB, "window", str(pid), title], capture_output=True, text=True,
                             timeout=20)
        return out.stdout.strip() if out.returncode == 0 else None
    return wait_for(f"the X window {title!r}", probe)


def designed():
    """The designed figures, by the names the shell checks know them by (designed_main_w:
    the main window's client width in pixels at 96 dpi, designed_main_w_twips in twips)."""
    path = os.environ.get("ORVANE_DESIGNED_FIGURES")
    if not path:
        raise RuntimeError("ORVANE_DESIGNED_FIGURES names no file of the designed figures")
    figures = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            name, is_, value = line.strip().partition("=")
            if is_ and not name.startswith("#"):
                figures[name] = float(value)
    # The pixels from the twips, whole: the file's are rounded for reading.
    per_pixel = figures["designed_twips_per_pixel"]
    for name in [n for n in figures if n.endswith("_twips")]:
        figures[name[:-len("_twips")]] = figures[name] / per_pixel
    return figures
