"""Start-up of the real table client on an X server (Xvfb), against the bare Qt
window: the time from the process start to its first top-level window being
mapped (seen as a MapNotify on the root window), the peak memory (VmHWM,
read 0.5 s after the map, or the whole process's maximum resident set when
it has ended) and the threads it runs then. The client is started with no
server connection (proxy type 3) and a lobby window present (bound here),
as the lobby starts it. With BASELINE (another build of the client, kept
beside it in the same folder so that it finds its files) that one runs in the
same alternation, so that a change is measured against the unchanged program
under the same load.

Both run in a D-Bus session of their own, as on a desktop: the first list box
or other item view starts Qt's accessibility bridge, which connects to the
session bus. Without a bus (BENCH_SESSION_BUS=0, or no dbus-daemon here) the
bridge first tries to start one through dbus-launch, a fork of the whole
process that no desktop session makes.
  python3 bench/startup_x.py RUNS WIDTHxHEIGHT CLIENT BARE TOOLS [BASELINE]"""

import ctypes
import ctypes.util
import os
import re
import shutil
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

runs, size, client, bare, tools = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
baseline = sys.argv[6] if len(sys.argv) > 6 else None
sys.path.insert(0, tools)
import lobbylink  # noqa: E402

w, h = (int(v) for v in size.split("x"))
LINE = "bench$secret$127.0.0.1$1$bench$3$$0$$$0$$$0$0$"
LOBBY = "Quorrin山庄"
SETTLE = 0.5  # seconds after the map before memory and threads are read

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
SUBSTRUCTURE_NOTIFY = 1 << 19
MAP_NOTIFY = 19


def start_xvfb():
    r, wfd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", f"{w}x{h}x24", "-nolisten", "tcp"],
                            pass_fds=(wfd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(wfd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            sys.exit("Xvfb did not start")
        number += chunk
    os.close(r)
    return xvfb, ":" + number.decode().strip()


def start_session_bus():
    """A private session bus, or (None, None) where none is wanted or can be had."""
    if os.environ.get("BENCH_SESSION_BUS", "1") == "0" or not shutil.which("dbus-daemon"):
        return None, None
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    if not address:
        bus.kill()
        bus.wait()
        return None, None
    return bus, address


def status_fields(pid):
    fields = {}
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                key, _, value = line.partition(":")
                fields[key] = value.strip()
    except OSError:
        return None
    return fields


def gl_libraries(pid):
    """The parts of a GL driver the process has mapped (the dispatch stubs
    libGLX, libEGL and libGLdispatch come with Qt's GUI library and are not
    counted)."""
    found = set()
    try:
        with open(f"/proc/{pid}/maps") as f:
            for line in f:
                name = line.rsplit(None, 1)[-1]
                if re.search(r"_dri\.so|libLLVM|libgallium|libglapi|libGL\.so|libGLX_mesa|libvulkan|swrast", name):
                    found.add(os.path.basename(name))
    except OSError:
        pass
    return sorted(found)


def main():
    xvfb, display = start_xvfb()
    bus, bus_address = start_session_bus()
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        sys.exit("cannot open " + display)
    x11.XSelectInput(dpy, x11.XDefaultRootWindow(dpy), SUBSTRUCTURE_NOTIFY)
    x11.XFlush(dpy)
    event = ctypes.create_string_buffer(192)
    xfd = x11.XConnectionNumber(dpy)
    win_w = 1040 if w > 1024 else w
    win_h = 796 if h > 768 else h
    programs = {"client": [client, LINE], "bare": [bare, str(win_w), str(win_h), "stay"]}
    if baseline:
        programs["base"] = [baseline, LINE]
    results = {name: {"time": [], "peak": [], "threads": []} for name in programs}
    libraries = {}
    with tempfile.TemporaryDirectory() as tmp:

        def run(name):
            runtime = tempfile.mkdtemp(dir=tmp)  # private lock and lobby socket per run
            env = dict(os.environ, QT_QPA_PLATFORM="xcb", DISPLAY=display, XDG_RUNTIME_DIR=runtime,
                       MJ_NONINTERACTIVE="1")
            env.pop("QT_XCB_GL_INTEGRATION", None)
            if bus_address:
                env["DBUS_SESSION_BUS_ADDRESS"] = bus_address
            else:
                env.pop("DBUS_SESSION_BUS_ADDRESS", None)
            lobby = lobbylink.Window(LOBBY, lobbylink.open_folder(env))
            while x11.XPending(dpy):  # events of earlier runs
                x11.XNextEvent(dpy, event)
            t0 = time.perf_counter()
            child = subprocess.Popen(programs[name], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            mapped = None
            end = t0 + 10
            while mapped is None and time.perf_counter() < end:
                while x11.XPending(dpy):
                    x11.XNextEvent(dpy, event)
                    if ctypes.c_int.from_buffer(event).value == MAP_NOTIFY:
                        mapped = time.perf_counter() - t0
                        break
                if mapped is None:
                    select.select([xfd], [], [], 0.05)
            if mapped is None:
                child.kill()
                sys.exit(f"{name}: no window mapped within 10 s")
            time.sleep(SETTLE)
            fields = status_fields(child.pid)
            libraries[name] = gl_libraries(child.pid)
            child.send_signal(signal.SIGKILL)
            _, _, usage = os.wait4(child.pid, 0)
            lobby.close()
            peak = usage.ru_maxrss / 1024.0
            threads = None
            if fields:
                peak = max(peak, int(fields["VmHWM"].split()[0]) / 1024.0)
                threads = int(fields["Threads"])
            return mapped, peak, threads

        for name in programs:
            run(name)  # warm-up: caches, fonts, shared libraries
        for _ in range(runs):
            for name in programs:  # alternating, so that a busy spell hits both
                t, peak, threads = run(name)
                results[name]["time"].append(t * 1000)
                results[name]["peak"].append(peak)
                if threads is not None:
                    results[name]["threads"].append(threads)
    xvfb.terminate()
    xvfb.wait()
    if bus:
        bus.terminate()
        bus.wait()
    med = {name: {k: statistics.median(v) if v else float("nan") for k, v in r.items()} for name, r in results.items()}
    print("Xvfb %s, %s, %d runs each; time to the window mapped in ms (median, min, max), peak memory in MiB and"
          " threads (medians, %.1f s after the map)"
          % (size, "a session bus" if bus else "no session bus", runs, SETTLE))
    for name in programs:
        t = results[name]["time"]
        print("  %-6s %7.1f  %7.1f  %7.1f   %6.1f MiB   %3d threads   GL driver: %s"
              % (name, med[name]["time"], min(t), max(t), med[name]["peak"], med[name]["threads"],
                 ", ".join(libraries[name]) or "none"))
    print("ratio client/bare: time %.2f, peak memory %.2f (goal: at most 1.30 each); threads %+d (goal: at most +2)"
          % (med["client"]["time"] / med["bare"]["time"], med["client"]["peak"] / med["bare"]["peak"],
             med["client"]["threads"] - med["bare"]["threads"]))
    if baseline:
        print("ratio client/base: time %.2f, peak memory %.2f; base/bare: time %.2f"
              % (med["client"]["time"] / med["base"]["time"], med["client"]["peak"] / med["base"]["peak"],
                 med["base"]["time"] / med["bare"]["time"]))


main()
