#!/usr/bin/env bash
# Builds the client and runs it.
#   scripts/run.sh                  the demo: the scripted game server and the
#                                   lobby tool on 127.0.0.1; the lobby starts
#                                   the client, which logs in, is seated and
#                                   plays a whole hand to its settlement
#                                   (tools/demo/); the terminal tells what the
#                                   player sees, the full logs go to build/demo/.
#                                   Leaving the table (the quit dialog's 确定)
#                                   or Ctrl-C ends it.
#   scripts/run.sh '<command line>' the client with this lobby command line,
#                                   started by the lobby tool without a script:
#                                   the terminal shows what the client tells the
#                                   lobby, and lobby commands typed there (such
#                                   as "send LOBBY_CONNECT") go to the client.
#                                   It ends with the client, or on Ctrl-D or
#                                   Ctrl-C.
# For the tests: MJ_RUN_CLIENT names a client that is built already (the
# set-up and the build are skipped) and MJ_DEMO_DIR the demo's log folder.
set -euo pipefail
cd "$(dirname "$0")/.."
# Ctrl-C while the demo is still being built ends it the same plain way.
[ $# -gt 0 ] || trap 'echo "demo ended"; exit 0' INT TERM
client=${MJ_RUN_CLIENT:-}
if [ -z "$client" ]; then
  scripts/setup.sh
  client=build/game/mjtable
fi

if [ $# -gt 0 ]; then
  echo "lobby: the table client starts with the given command line; type lobby commands here" \
    "(send LOBBY_CONNECT, send LOBBY_QUERY, ...), Ctrl-D to end"
  exec python3 tools/lobby_tool.py --timeout 86400 -- "$client" "$@"
fi

# Job control gives each background job its own process group, so a Ctrl-C
# reaches only this script, which then asks the lobby tool to end the client.
set -m
work=${MJ_DEMO_DIR:-build/demo}
mkdir -p "$work"
server_pid=""
lobby_pid=""
narrator_pid=""
last_line="demo ended"
cleanup() {
  trap - EXIT INT TERM
  set +m  # no job notices: the jobs end as intended
  for pid in $lobby_pid $server_pid; do
    kill "$pid" 2>/dev/null || true
  done
  # The last lines are told before the narrator goes.
  sleep 0.3
  [ -n "$narrator_pid" ] && kill "$narrator_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  echo "$last_line"
}
trap cleanup EXIT
# The lobby tool ends the client on an interrupt, then the rest is stopped.
# Ending the demo with Ctrl-C is no failure.
stop_lobby() {
  # Reaped here with its notice silenced, so the terminal shows no "Terminated".
  if [ -n "$server_pid" ]; then
    { kill "$server_pid" && wait "$server_pid"; } 2>/dev/null || true
  fi
  [ -n "$lobby_pid" ] || exit 0
  kill -INT "$lobby_pid" 2>/dev/null || true
  for _ in $(seq 30); do
    kill -0 "$lobby_pid" 2>/dev/null || exit 0
    sleep 0.1
  done
  # The lobby tool did not take the interrupt: end the client it started, then the tool.
  client_pid=$(awk '$2 == "CLIENT_START" { sub("pid=", "", $3); print $3; exit }' "$work/lobby.log")
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  exit 0
}
trap stop_lobby INT TERM

# The server prints its port first; both logs go to files, and the narrator
# tells what they record, one line per event.
: >"$work/server.log"
: >"$work/lobby.log"
python3 tools/game_server.py --port 0 --script tools/demo/server.txt --log "$work/server.log" \
  --timeout 86400 >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
for _ in $(seq 100); do
  port=$(awk '$1 == "PORT" { print $2; exit }' "$work/server.out")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || { echo "the game server did not start" >&2; exit 1; }
  sleep 0.1
done
[ -n "${port:-}" ] || { echo "the game server did not report its port" >&2; exit 1; }
python3 tools/demo/narrate.py "$work/server.log" "$work/lobby.log" &
narrator_pid=$!

line="demo\$demo\$127.0.0.1\$$port\$演示桌\$0\$\$0\$\$\$0\$\$\$0\$0\$"
echo "demo: game server on 127.0.0.1:$port; leave the table (× or Esc, then 确定) or press Ctrl-C to end"
echo "demo: the full logs (every frame in hex) are in $work/server.log and $work/lobby.log"
# The lobby's script ends when the client has left the table and gone back
# to the lobby; the lobby tool then ends the client.
python3 tools/lobby_tool.py --script tools/demo/lobby.txt --log "$work/lobby.log" --timeout 86400 \
  -- "$client" "$line" &
lobby_pid=$!
status=0
wait "$lobby_pid" || status=$?
lobby_pid=""
if [ "$status" -eq 0 ] && grep -q ' CLIENT_END ' "$work/lobby.log"; then
  last_line="you left the table; demo ended"
fi
exit "$status"
