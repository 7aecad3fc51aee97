#!/usr/bin/env bash
# Builds the client and runs it.
#   scripts/run.sh                  the demo: the scripted game server and the
#                                   lobby tool on 127.0.0.1; the lobby starts
#                                   the client, which logs in, is seated and
#                                   plays the first turn of a hand (tools/demo/)
#   scripts/run.sh '<command line>' the client with this lobby command line
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

if [ $# -gt 0 ]; then
  exec build/game/mjtable "$@"
fi

# Job control gives each background job its own process group, so a Ctrl-C
# reaches only this script, which then asks the lobby tool to end the client.
set -m
work=$(mktemp -d)
server_pid=""
lobby_pid=""
cleanup() {
  trap - EXIT INT TERM
  for pid in $lobby_pid $server_pid; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The lobby tool ends the client on an interrupt, then the rest is stopped.
stop_lobby() {
  [ -n "$lobby_pid" ] || exit 130
  kill -INT "$lobby_pid" 2>/dev/null || true
  for _ in $(seq 30); do
    kill -0 "$lobby_pid" 2>/dev/null || exit 130
    sleep 0.1
  done
  # The lobby tool did not take the interrupt: end the client it started, then the tool.
  client_pid=$(awk '$2 == "CLIENT_START" { sub("pid=", "", $3); print $3; exit }' "$work/lobby.log")
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  exit 130
}
trap stop_lobby INT TERM

# The server prints its port first; both logs go to files shown as they grow.
: >"$work/server.log"
: >"$work/lobby.log"
python3 tools/game_server.py --port 0 --script tools/demo/server.txt --log "$work/server.log" \
  --timeout 86400 >"$work/server.out" &
server_pid=$!
for _ in $(seq 100); do
  port=$(awk '$1 == "PORT" { print $2; exit }' "$work/server.out")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || { echo "the game server did not start" >&2; exit 1; }
  sleep 0.1
done
[ -n "${port:-}" ] || { echo "the game server did not report its port" >&2; exit 1; }
tail -n +1 -f --pid="$server_pid" "$work/server.log" | sed -u 's/^/server: /' &

line="demo\$demo\$127.0.0.1\$$port\$演示桌\$0\$\$0\$\$\$0\$\$\$0\$0\$"
echo "demo: game server on 127.0.0.1:$port; close the table window or press Ctrl-C to end"
python3 tools/lobby_tool.py --script tools/demo/lobby.txt --log "$work/lobby.log" --timeout 86400 \
  -- build/game/mjtable "$line" &
lobby_pid=$!
tail -n +1 -f --pid="$lobby_pid" "$work/lobby.log" | sed -u 's/^/lobby: /' &
status=0
wait "$lobby_pid" || status=$?
exit "$status"
