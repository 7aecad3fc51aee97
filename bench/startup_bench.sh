#!/usr/bin/env bash
# Start-up time of the table client, whole process to its window shown, against
# a bare Qt Widgets program that only shows a window of the same size; both on
# Qt's offscreen platform with a screen of the given size. Prints the median of
# several runs of each (after one warm-up run each) and their ratio.
#   bench/startup_bench.sh [runs] [WIDTHxHEIGHT] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-21}
SIZE=${2:-1024x768}
BUILD=${3:-build}
PROBE=$BUILD/benchgame/startup_probe
BARE=$BUILD/bench/bare_window
for b in "$PROBE" "$BARE"; do
  [ -x "$b" ] || { echo "build first: cmake --build $BUILD --target startup_probe bare_window" >&2; exit 1; }
done
exec python3 - "$RUNS" "$SIZE" "$PROBE" "$BARE" <<'PY'
import os, statistics, subprocess, sys, tempfile, time

runs, size, probe, bare = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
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

    def run(name):
        runtime = tempfile.mkdtemp(dir=tmp)  # private lock and lobby socket per run
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen:configfile=" + config,
                   XDG_RUNTIME_DIR=runtime, MJ_NONINTERACTIVE="1")
        t0 = time.perf_counter()
        done = subprocess.run(programs[name], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        t = time.perf_counter() - t0
        if done.returncode != 0:
            sys.exit("%s ended with status %d" % (name, done.returncode))
        return t

    for name in programs:
        run(name)  # warm-up: caches, fonts, shared libraries
    for _ in range(runs):
        for name in programs:
            times[name].append(run(name))

median = {name: statistics.median(t) * 1000 for name, t in times.items()}
print("screen %s, %d runs each (median, min, max in ms)" % (size, runs))
for name, t in times.items():
    print("  %-6s %7.1f  %7.1f  %7.1f" % (name, median[name], min(t) * 1000, max(t) * 1000))
ratio = median["client"] / median["bare"]
print("ratio client/bare: %.2f (goal: at most 1.50)" % ratio)
PY
