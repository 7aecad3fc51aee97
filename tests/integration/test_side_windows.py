"""The real client on a real X server (Xvfb), seated by the scripted server,
driven by the X server's own test input (xdotool): the player card over a
seat's face, the sound settings from their button, Alt then C for the chat
log, F1 minimising the table (the lobby hears it), and Esc opening the quit
dialog whose confirm sends the quit frame and restores the lobby window.
Pictures of the whole screen at both scales are kept for a look."""

import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

import clienttest
from clienttest import TableClientCase, player_line, png_size, read_png, seating_lines, with_token

SEATS = [(8, "east1", "东家", "m3", 1), (4, "alice", "爱丽丝", "w2", 0),
         (2, "west1", "西家", "m5", 1), (1, "north1", "北家", "w8", 0)]

# Pointer targets in screen pixels, by screen width: the left seat's face, the
# sound-settings button, an empty spot of the table, the quit dialog's confirm.
TARGETS = {
    1024: {"face": (42, 46), "sound": (815, 714), "table": (512, 300), "confirm": (464, 428)},
    800: {"face": (32, 36), "sound": (637, 558), "table": (400, 240), "confirm": (352, 344)},
}


def server_script() -> str:
    lines = with_token(seating_lines(SEATS)).splitlines()
    lines.append("wait code=16 timeout=120")
    lines.append("sleep 5")
    return "\n".join(lines) + "\n"


def have(tool):
    return shutil.which(tool) is not None


@unittest.skipUnless(have("Xvfb") and have("xdotool") and have("xdpyinfo"),
                     "needs Xvfb, xdotool and xdpyinfo (scripts/setup.sh installs them)")
class SideWindowsCase(TableClientCase):
    prefix = "mjsw-"

    def keys(self, *names):
        """Keys typed into the table area, after a click on it as a player does."""
        self.click(*TARGETS[self.width]["table"])
        for name in names:
            self.xdo("key", name)
            time.sleep(0.2)

    def xdo(self, *args):
        return subprocess.run(["xdotool", *args], env=self.xenv, capture_output=True, text=True, timeout=10)

    def visible_window(self, title):
        """The client's shown windows of that title (only its own, by its process id)."""
        return self.xdo("search", "--all", "--onlyvisible", "--pid", str(self.pid), "--name", title).stdout.split()

    def wait_until(self, check, timeout, what):
        end = time.time() + timeout
        while time.time() < end:
            if check():
                return
            time.sleep(0.1)
        log = ""
        if getattr(self, "lobby_log", None) and os.path.exists(self.lobby_log):
            with open(self.lobby_log, encoding="utf-8", errors="replace") as f:
                log = f.read()[-2000:]
        self.fail(f"{what} did not happen; the lobby's log ends:\n{log}")

    def log_has(self, path, pattern):
        if not os.path.exists(path):
            return None
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if pattern in line:
                    return line
        return None

    def lobby_commands(self, path, wparam):
        """How many window commands with that wParam the lobby window received."""
        with open(path, encoding="utf-8", errors="replace") as f:
            return sum(1 for line in f if " RECV " in f" {line}" and f"wparam=0x{wparam:x}" in line)

    @staticmethod
    def quit_frame_at(server_log):
        with open(server_log, encoding="utf-8", errors="replace") as f:
            return any("code=16" in line and "RECV" in line for line in f)

    @staticmethod
    def complete_png(path):
        try:
            read_png(path)
            return True
        except Exception:
            return False

    def shot(self, name):
        """The whole screen through the client's snapshot hook, kept under name."""
        self.shots += 1
        os.kill(self.pid, signal.SIGUSR1)
        path = os.path.join(self.tmp, f"screen-{self.shots}.png")
        self.wait_until(lambda: self.complete_png(path), 20, f"screen {name}")
        kept = os.path.join(clienttest.ARGS.out, f"{name}-{self.width}x{self.height}.png")
        shutil.copy(path, kept)
        self.assertEqual(png_size(kept), (self.width, self.height))
        return kept

    def click(self, x, y):
        self.xdo("mousemove", str(x), str(y))
        time.sleep(0.2)
        self.xdo("click", "1")
        time.sleep(0.5)

    def run_table(self, width, height):
        self.width, self.height, self.shots = width, height, 0
        display = self.start_x(width, height)
        self.xenv = dict(self.env, DISPLAY=display, QT_QPA_PLATFORM="xcb", MJ_SNAPSHOT_DIR=self.tmp)
        _, port, server_log = self.start_server(server_script(), timeout=150, log_name=f"server-{width}.log")
        lobby_log = os.path.join(self.tmp, f"lobby-{width}.log")
        lobby = subprocess.Popen([sys.executable, os.path.join(clienttest.ARGS.tools, "lobby_tool.py"),
                                  "--log", lobby_log, "--timeout", "150", "--",
                                  clienttest.ARGS.client, player_line(port, "测试房间")],
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 env=self.xenv, text=True)
        self.procs.append(lobby)
        self.wait_until(lambda: self.log_has(lobby_log, "pid="), 20, "the client's first notice")
        self.pid = int(self.log_has(lobby_log, "pid=").split("pid=")[1].split()[0])
        self.addCleanup(self.end_client, self.pid)
        self.lobby_log = lobby_log
        self.wait_until(lambda: self.visible_window("Velmora麻将"), 40, "the table window")
        time.sleep(3)  # the seats fill in
        t = TARGETS[width]

        # The player card over the left seat's face.
        # (Hovered again until the seat's player is there: the seats fill in as the frames arrive.)
        def hover_face():
            self.xdo("mousemove", *map(str, t["face"]))
            self.xdo("mousemove_relative", "2", "2")
            time.sleep(0.5)
            return self.visible_window("玩家信息")
        self.wait_until(hover_face, 30, "the player card")
        self.shot("player-card")
        self.xdo("mousemove", *map(str, t["table"]))
        self.wait_until(lambda: not self.visible_window("玩家信息"), 15, "the card hidden over the table")

        # The sound settings from their button, closed again by it.
        self.click(*t["sound"])
        self.wait_until(lambda: self.visible_window("音效设置"), 15, "the sound settings")
        self.shot("sound-settings")
        self.click(*t["sound"])
        self.wait_until(lambda: not self.visible_window("音效设置"), 15, "the sound settings hidden")

        # Alt then C over the table opens the chat log.
        self.xdo("mousemove", *map(str, t["table"]))
        self.keys("alt+c")
        self.wait_until(lambda: self.visible_window("聊天"), 15, "the chat log")

        # F1: the table is minimised and the lobby window told to minimise.
        before = self.lobby_commands(lobby_log, 0xF020)
        self.xdo("mousemove", *map(str, t["table"]))
        self.keys("F1")
        self.wait_until(lambda: self.lobby_commands(lobby_log, 0xF020) > before, 15, "the lobby's minimise after F1")
        self.wait_until(lambda: not self.visible_window("聊天"), 15, "the chat log hidden by F1")
        lobby.stdin.write("send RESTORE\n")
        lobby.stdin.flush()
        time.sleep(1)

        # Esc opens the quit dialog; its confirm leaves the table.
        self.xdo("mousemove", *map(str, t["table"]))
        self.keys("Escape")
        self.wait_until(lambda: self.visible_window("退出"), 15, "the quit dialog")
        self.shot("quit-dialog")
        restores = self.lobby_commands(lobby_log, 0xF120)
        self.click(*t["confirm"])
        self.wait_until(lambda: self.quit_frame_at(server_log), 20, "the quit frame at the server")
        self.wait_until(lambda: self.lobby_commands(lobby_log, 0xF120) > restores, 20, "the lobby window restored")
        self.wait_until(lambda: not self.visible_window("退出"), 15, "the quit dialog closed")
        lobby.stdin.close()

    def test_full_scale(self):
        self.run_table(1024, 768)

    def test_small_scale(self):
        self.run_table(800, 600)


if __name__ == "__main__":
    clienttest.main("--out")
