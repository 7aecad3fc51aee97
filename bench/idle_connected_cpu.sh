#!/usr/bin/env bash
# CPU use of a client that is connected and logged in but idle: the 50 ms
# scheduler runs with nothing to do. Uses the scripted game server.
#   bench/idle_connected_cpu.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
S=${1:-20}
RUNDIR=$(mktemp -d)
printf 'wait login\nsleep %d\n' $((S + 10)) > "$RUNDIR/script"
python3 tools/game_server.py --port 0 --script "$RUNDIR/script" --timeout $((S + 15)) --log "$RUNDIR/server.log" > "$RUNDIR/port" &
SERVER=$!
for _ in $(seq 50); do grep -q PORT "$RUNDIR/port" 2>/dev/null && break; sleep 0.1; done
PORT=$(awk '/PORT/ {print $2}' "$RUNDIR/port")
trap 'kill $SERVER 2>/dev/null || true; rm -rf "$RUNDIR"' EXIT
bench/idle_cpu.sh "$S" "bench\$secret\$127.0.0.1\$$PORT\$bench\$0\$\$0\$\$\$0\$\$\$0\$0\$"
