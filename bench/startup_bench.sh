#!/usr/bin/env bash
# Start-up of the table client against a bare Qt Widgets program that shows a
# frameless window of the same size and paints one line of Chinese text (so
# that it pays the font set-up too), three ways:
#  1. whole process to its window's first paint, on Qt's offscreen platform
#     with a screen of the given size;
#  2. the same two programs on an X server (Xvfb) of that size;
#  3. the real client (build/game/mjtable, with a lobby window present and no
#     server connection) on Xvfb: time to its window mapped, peak memory,
#     threads and the GL libraries it has mapped (bench/startup_x.py).
# Prints the median, minimum and maximum time, the median processor time (user
# and system, all threads: less disturbed by other work on the machine than the
# wall-clock time) and the median peak memory (maximum resident set) of several
# runs of each, after one warm-up run each, and the ratios. Parts 2 and 3 need
# Xvfb (scripts/setup.sh installs it).
#   bench/startup_bench.sh [runs] [WIDTHxHEIGHT] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-15}
SIZE=${2:-1280x1024}
BUILD=${3:-build}
PROBE=$BUILD/benchgame/startup_probe
BARE=$BUILD/bench/bare_window
for b in "$PROBE" "$BARE"; do
  [ -x "$b" ] || { echo "build first: cmake --build $BUILD --target startup_probe bare_window" >&2; exit 1; }
done
first_paint() {
python3 - "$RUNS" "$SIZE" "$PROBE" "$BARE" "$1" <<'PY'
import os, statistics, subprocess, sys, tempfile, time

runs, size, probe, bare, platform = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
w, h = (int(v) for v in size.split("x"))
# Proxy type 3: the client opens no connection.
line = "bench$secret$127.0.0.1$1$bench$3$$0$$$0$$$0$0$"

with tempfile.TemporaryDirectory() as tmp:
    config = os.path.join(tmp, "screens.json")
    with open(config, "w") as f:
        f.write('{"screens":[{"name":"bench","x":0,"y":0,"width":%d,"height":%d,"logicalDpi":96,"dpr":1}]}' % (w, h))
    # The table window's size on that screen (the skin frame widens and heightens it).
    win_w = 1040 if w > 1024 else w
    win_h = 796 if h > 768 else h
    programs = {
        "client": [probe, line],
        "bare": [bare, str(win_w), str(win_h)],
    }
    times = {name: [] for name in programs}
    peaks = {name: [] for name in programs}
    cpus = {name: [] for name in programs}

    def run(name):
        runtime = tempfile.mkdtemp(dir=tmp)  # private lock and lobby socket per run
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, MJ_NONINTERACTIVE="1")
        if platform == "offscreen":
            env["QT_QPA_PLATFORM"] = "offscreen:configfile=" + config
        else:
            env["QT_QPA_PLATFORM"], env["DISPLAY"] = "xcb", platform
        t0 = time.perf_counter()
        child = subprocess.Popen(programs[name], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        t = time.perf_counter() - t0
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            sys.exit("%s ended with status %d" % (name, child.returncode))
        return t, usage.ru_maxrss / 1024.0, usage.ru_utime + usage.ru_stime  # s, MiB, s

    for name in programs:
        run(name)  # warm-up: caches, fonts, shared libraries
    for _ in range(runs):
        for name in programs:  # alternating, so that a busy spell hits both
            t, peak, cpu = run(name)
            times[name].append(t)
            peaks[name].append(peak)
            cpus[name].append(cpu)

median = {name: statistics.median(t) * 1000 for name, t in times.items()}
memory = {name: statistics.median(m) for name, m in peaks.items()}
cpu = {name: statistics.median(c) * 1000 for name, c in cpus.items()}
print("%s screen %s, %d runs each; time to the first paint in ms (median, min, max), processor time in ms and"
      " peak memory in MiB (medians)" % ("offscreen" if platform == "offscreen" else "Xvfb", size, runs))
for name in programs:
    t = times[name]
    print("  %-6s %7.1f  %7.1f  %7.1f   cpu %6.1f   %6.1f MiB"
          % (name, median[name], min(t) * 1000, max(t) * 1000, cpu[name], memory[name]))
print("ratio client/bare: time %.2f, peak memory %.2f (goal: at most 1.50 each); processor time %.2f"
      % (median["client"] / median["bare"], memory["client"] / memory["bare"], cpu["client"] / cpu["bare"]))
PY
}

first_paint offscreen
command -v Xvfb >/dev/null || { echo "no Xvfb: the X server measurements are skipped" >&2; exit 0; }
# One X server for the first-paint runs; startup_x.py starts its own.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 "${SIZE}x24" -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null' EXIT
read -r -t 10 -u "$fd" NUMBER || { echo "Xvfb did not start" >&2; exit 1; }
first_paint ":$NUMBER"
python3 bench/startup_x.py "$RUNS" "$SIZE" "$BUILD/game/mjtable" "$BARE" tools
