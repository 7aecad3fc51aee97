#!/usr/bin/env bash
# CPU use of the idle client: starts it offscreen, lets it settle, then reads its
# user+system CPU time from /proc over a measuring window.
#   bench/idle_cpu.sh [seconds] [command line]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_MEASURE=${1:-20}
# Proxy type 3: the client opens no connection and waits at its table.
LINE=${2:-'bench$secret$127.0.0.1$1$bench$3$$0$$$0$$$0$0$'}
BIN=build/game/mjtable
[ -x "$BIN" ] || { echo "build first: scripts/setup.sh" >&2; exit 1; }
RUNDIR=$(mktemp -d)
PID=
LOBBY=
trap 'kill $PID $LOBBY 2>/dev/null || true; rm -rf "$RUNDIR"' EXIT
# The client starts only beside its lobby: a lobby window of the title its
# command line names stays bound while it runs.
XDG_RUNTIME_DIR=$RUNDIR python3 - "$LINE" "$((SECONDS_TO_MEASURE + 10))" <<'PY' &
import sys, time
sys.path.insert(0, "tools")
import lobby_tool, lobbylink
title, _ = lobby_tool.titles_from_command_line(sys.argv[1])
window = lobbylink.Window(title, lobbylink.open_folder())
time.sleep(float(sys.argv[2]))
PY
LOBBY=$!
sleep 0.5
XDG_RUNTIME_DIR=$RUNDIR MJ_NONINTERACTIVE=1 QT_QPA_PLATFORM=offscreen "$BIN" "$LINE" >/dev/null 2>&1 &
PID=$!
sleep 2
kill -0 "$PID" 2>/dev/null || { echo "the client did not stay up" >&2; exit 1; }
ticks() { awk '{print $14 + $15}' "/proc/$PID/stat"; }
HZ=$(getconf CLK_TCK)
T0=$(ticks)
sleep "$SECONDS_TO_MEASURE"
T1=$(ticks)
awk -v a="$T0" -v b="$T1" -v hz="$HZ" -v s="$SECONDS_TO_MEASURE" \
  'BEGIN { cpu = (b - a) / hz; printf "idle CPU: %.3f s over %d s = %.2f%% of one core\n", cpu, s, 100 * cpu / s }'
