"""The real client on a real X server (Xvfb), seated by the scripted server,
driven by the X server's own test input (xdotool): the player card over a
seat's face, the sound settings from their button, Alt then C for the chat
log, F1 minimising the table (the lobby hears it), and Esc opening the quit
dialog whose confirm sends the quit frame and restores the lobby window.
Pictures of the whole screen at both scales are kept for a look."""

import os
import time

import clienttest
from clienttest import (SEATS_SOUTH, TABLE, AtBothScales, TableClientCase, count_lines, lines_with, needs_desktop,
                        player_line, seating_lines, with_token)

# Pointer targets in screen pixels, by screen width: the left seat's face, the
# sound-settings button, an empty spot of the table, the quit dialog's confirm.
TARGETS = {
    1024: {"face": (42, 46), "sound": (815, 714), "table": (512, 300), "confirm": (464, 428)},
    800: {"face": (32, 36), "sound": (637, 558), "table": (400, 240), "confirm": (352, 344)},
}


def server_script() -> str:
    lines = with_token(seating_lines(SEATS_SOUTH)).splitlines()
    lines.append("wait code=16 timeout=120")
    lines.append("sleep 5")
    return "\n".join(lines) + "\n"


@needs_desktop(wm=False)
class SideWindowsCase(AtBothScales, TableClientCase):
    prefix = "mjsw-"

    def keys(self, *names):
        """Keys typed into the table area, after a click on it as a player does."""
        self.click(*TARGETS[self.width]["table"])
        self.desk.key(*names, pause=0.2)

    def visible_window(self, title):
        """The client's shown windows of that title (only its own, by its process id)."""
        return self.desk.windows(self.pid, title)

    @staticmethod
    def lobby_commands(path, wparam):
        """How many window commands with that wParam the lobby window received."""
        return count_lines(path, " RECV ", f"wparam=0x{wparam:x}")

    @staticmethod
    def quit_frame_at(server_log):
        return bool(lines_with(server_log, "code=16", "RECV"))

    def shot(self, name):
        """The whole screen through the client's snapshot hook, kept under name."""
        kept = os.path.join(clienttest.ARGS.out, f"{name}-{self.width}x{self.height}.png")
        self.screen_shot(self.snap(), name, keep_as=kept)
        return kept

    def click(self, x, y):
        self.desk.click(x, y, after=0.5)

    def run_at(self, width, height):
        self.start_desktop(width, height, wm=False)
        _, port, server_log = self.start_server(server_script(), timeout=150, log_name=f"server-{width}.log")
        lobby, lobby_log = self.start_lobby(player_line(port, "测试房间"), 150, self.xenv, log_name=f"lobby-{width}.log")
        self.tails = [("the lobby's log", lobby_log)]
        self.pid = self.lobby_client(lobby_log)
        self.desk.window(self.pid, TABLE, 40, "the table window")
        time.sleep(3)  # the seats fill in
        t = TARGETS[width]

        # The player card over the left seat's face.
        # (Hovered again until the seat's player is there: the seats fill in as the frames arrive.)
        def hover_face():
            self.desk.hover(*t["face"])
            return self.visible_window("玩家信息")
        self.wait_until(hover_face, 30, "the player card")
        self.shot("player-card")
        self.desk.move(*t["table"])
        self.wait_until(lambda: not self.visible_window("玩家信息"), 15, "the card hidden over the table")

        # The sound settings from their button, closed again by it.
        self.click(*t["sound"])
        self.wait_until(lambda: self.visible_window("音效设置"), 15, "the sound settings")
        self.shot("sound-settings")
        self.click(*t["sound"])
        self.wait_until(lambda: not self.visible_window("音效设置"), 15, "the sound settings hidden")

        # Alt then C over the table opens the chat log.
        self.desk.move(*t["table"])
        self.keys("alt+c")
        self.wait_until(lambda: self.visible_window("聊天"), 15, "the chat log")

        # F1: the table is minimised and the lobby window told to minimise.
        before = self.lobby_commands(lobby_log, 0xF020)
        self.desk.move(*t["table"])
        self.keys("F1")
        self.wait_until(lambda: self.lobby_commands(lobby_log, 0xF020) > before, 15, "the lobby's minimise after F1")
        self.wait_until(lambda: not self.visible_window("聊天"), 15, "the chat log hidden by F1")
        lobby.stdin.write("send RESTORE\n")
        lobby.stdin.flush()
        time.sleep(1)

        # Esc opens the quit dialog; its confirm leaves the table.
        self.desk.move(*t["table"])
        self.keys("Escape")
        self.wait_until(lambda: self.visible_window("退出"), 15, "the quit dialog")
        self.shot("quit-dialog")
        restores = self.lobby_commands(lobby_log, 0xF120)
        self.click(*t["confirm"])
        self.wait_until(lambda: self.quit_frame_at(server_log), 20, "the quit frame at the server")
        self.wait_until(lambda: self.lobby_commands(lobby_log, 0xF120) > restores, 20, "the lobby window restored")
        self.wait_until(lambda: not self.visible_window("退出"), 15, "the quit dialog closed")
        lobby.stdin.close()


if __name__ == "__main__":
    clienttest.main("--out")
