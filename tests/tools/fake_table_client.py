"""A stand-in for the table client on the lobby link, for the lobby tool's
tests: takes the client's one "$" argument, binds its caption, restores the
lobby and posts GAME_CONNECTING; answers LOBBY_QUERY with GAME_IDLE; on
LOBBY_CLOSE posts GAME_IDLE and exits with status 7. With FAKE_HANG=1 set it
ignores every order and never exits by itself."""

import os
import select
import sys

import toolsupport  # noqa: F401  (puts tools/ on the path)
import lobby_tool
import lobbylink


def main():
    lobby, caption = lobby_tool.titles_from_command_line(sys.argv[1])
    folder = lobbylink.open_folder()
    window = lobbylink.Window(caption, folder)
    window.post(lobby, folder, *lobbylink.COMMANDS["RESTORE"])
    window.post(lobby, folder, lobbylink.TO_LOBBY["GAME_CONNECTING"])
    if os.environ.get("FAKE_HANG") == "1":
        while True:
            select.select([], [], [])
    while True:
        select.select([window], [], [], 30)
        got = window.receive()
        if got is None or not got.accepted:
            continue
        if got.message == lobbylink.TO_CLIENT["LOBBY_QUERY"]:
            window.post(lobby, folder, lobbylink.TO_LOBBY["GAME_IDLE"])
        elif got.message == lobbylink.TO_CLIENT["LOBBY_CLOSE"]:
            window.post(lobby, folder, lobbylink.TO_LOBBY["GAME_IDLE"])
            window.close()
            sys.exit(7)


if __name__ == "__main__":
    main()
