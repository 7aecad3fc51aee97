"""Three hands of the real client on a real X server (Xvfb) with a window
manager (openbox), pressed with the X server's own test input (xdotool) as a
player presses them. The hand header switches the send, chat-window and
start/continue buttons off while a hand is played; at each hand's end they
work again: 继续 sends the ready request at once (long before the continue
countdown would), 发送 sends the line typed into the chat box and 聊天 opens
the chat window, in the second and in the third hand. The settlement sheet is
a window owned by the table window: a click on the table beside it leaves it
in front and viewable, and it goes and comes back with the table when the
table is minimised and restored. Pictures of the whole screen at both scales
are kept for a look."""

import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

import clienttest
from clienttest import TableClientCase, le_hex, player_line, png_size, read_png, seating_lines, with_token

EAST, SOUTH, WEST, NORTH = 8, 4, 2, 1
SEATS = [(EAST, "alice", "爱丽丝", "m3", 1), (SOUTH, "south1", "南家", "w2", 0),
         (WEST, "west1", "西家", "m5", 1), (NORTH, "north1", "北家", "w8", 0)]
TABLE = "Velmora麻将"
SHEET = "战绩板"

# Pointer targets in pixels of the table window, by screen width: the send,
# chat-window and start/continue buttons, the chat box, a spot of the table
# beside the settlement sheet.
TARGETS = {
    1024: {"send": (597, 745), "chat": (675, 714), "start": (745, 714), "line": (437, 748), "beside": (100, 420)},
    800: {"send": (471, 585), "chat": (527, 558), "start": (582, 558), "line": (341, 585), "beside": (40, 300)},
}


def hand_start():
    return ["send code=MSG_HAND_HEADER seat=8 v=3,5,37,0", "send code=MSG_HAND_START seat=8 v=3,5,2,4", "sleep 5"]


def zero_results():
    """A hand in which nobody wins or loses: four results of 0, no sheet."""
    return [f"send code=MSG_HAND_RESULT seat={s} v=0,1" for s in (EAST, SOUTH, WEST, NORTH)]


def settled(amounts):
    """Four results and the sixteen settlement frames of a won hand."""
    lines = []
    for seat, amount in amounts.items():
        lines.append(f"send code=MSG_HAND_RESULT seat={seat} v=0,{1 if amount > 0 else 0} "
                     f"payload@16={le_hex(abs(amount))} byte27=1 payload@28={le_hex(24 if amount > 0 else 0)}")
    for seat, amount in amounts.items():
        lines.append(f"send code=MSG_SETTLE_ITEM seat={seat} byte8=1 byte9={3 if amount > 0 else 0} byte10=14 "
                     f"byte11=1 byte12=15 byte13={1 if amount > 0 else 0} byte14=17 payload@16={le_hex(abs(amount))}")
        for pairs in ((2, 1, 3, 1, 7, 0, 11, 1 if amount > 0 else 0), (4, 0, 5, 0, 6, 0, 8, 0),
                      (9, 0, 10, 0, 12, 1, 13, 0)):
            lines.append(f"send code=MSG_SETTLE_ITEM seat={seat} " +
                         " ".join(f"byte{8 + i}={b}" for i, b in enumerate(pairs)))
    return lines


READY = "wait code=MSG_TABLE_STATUS v3=1 timeout=60"


def server_script() -> str:
    lines = seating_lines(SEATS)
    lines += [READY]  # 开始
    lines += hand_start() + zero_results() + [READY]
    lines += hand_start() + settled({EAST: 2800, SOUTH: -800, WEST: -1200, NORTH: -800})
    lines += ["wait code=MSG_CHAT timeout=60", READY]
    lines += hand_start() + settled({EAST: -1200, SOUTH: -800, WEST: -800, NORTH: 2800})
    lines += ["wait code=MSG_CHAT timeout=60", READY, "sleep 60"]
    return with_token(lines)


def have(tool):
    return shutil.which(tool) is not None


@unittest.skipUnless(have("Xvfb") and have("xdotool") and have("xprop") and have("openbox"),
                     "needs Xvfb, xdotool, xprop and openbox (scripts/setup.sh installs them)")
class HandButtonsCase(TableClientCase):
    prefix = "mjhb-"

    def xdo(self, *args):
        return subprocess.run(["xdotool", *args], env=self.xenv, capture_output=True, text=True, timeout=10)

    def xprop(self, *args):
        return subprocess.run(["xprop", *args], env=self.xenv, capture_output=True, text=True, timeout=10).stdout

    def windows(self, title, visible=True):
        """The client's windows of that title (only its own, by its process id)."""
        return self.xdo("search", "--all", *(["--onlyvisible"] if visible else []), "--pid", str(self.pid),
                        "--name", title).stdout.split()

    def wait_until(self, check, timeout, what, pause=0.05):
        end = time.time() + timeout
        while time.time() < end:
            value = check()
            if value:
                return value
            time.sleep(pause)
        self.fail(f"{what} did not happen; the server's log ends:\n" + self.log_tail(self.server_log) +
                  "\nthe client's standard error ends:\n" + self.log_tail(self.client_err) +
                  "\nthe X server's log ends:\n" + self.log_tail(os.path.join(self.tmp, "xvfb.log")))

    @staticmethod
    def log_tail(path):
        if not path or not os.path.exists(path):
            return ""
        with open(path, encoding="utf-8", errors="replace") as f:
            return "\n".join(line[:160] for line in f.read().splitlines()[-12:])

    def count(self, *patterns):
        if not os.path.exists(self.server_log):
            return 0
        with open(self.server_log, encoding="utf-8", errors="replace") as f:
            return sum(1 for line in f if all(p in line for p in patterns))

    def ready_requests(self):
        return self.count("RECV", "MSG_TABLE_STATUS", "v=0,0,0,1")

    def chat_lines(self):
        with open(self.server_log, encoding="utf-8", errors="replace") as f:
            return [line for line in f if "RECV" in line and "MSG_CHAT" in line]

    def click(self, name):
        """A click on a spot of the table window, where the window is now."""
        x, y = TARGETS[self.width][name]
        self.xdo("mousemove", "--window", self.table, str(x), str(y))
        time.sleep(0.2)
        self.xdo("click", "1")

    def state(self):
        """The client's state line, asked for through its snapshot hook (which
        also writes its pictures, the whole screen's among them)."""
        self.shots += 1
        n = self.shots
        os.kill(self.pid, signal.SIGUSR1)

        def nth_line():
            with open(self.client_err, encoding="utf-8", errors="replace") as f:
                lines = [line for line in f if line.startswith("SNAPSHOT state ")]
            return lines[n - 1] if len(lines) >= n else None
        return self.wait_until(nth_line, 20, "the client's state line")

    def wait_ready(self, what):
        """Until a press on 开始/继续 would send the ready request: the client
        has taken in the seats or the hand's end (the frames come in at the
        client's own pace, slower on a loaded machine)."""
        self.wait_until(lambda: " ready=1 " in self.state(), 60, f"the client ready for {what}", pause=0.3)

    def press_start(self, what):
        """继续 (or 开始): the ready request arrives within a second."""
        self.wait_ready(what)
        before = self.ready_requests()
        self.click("start")
        pressed = time.time()
        self.wait_until(lambda: self.ready_requests() > before, 10, f"the ready request after {what}")
        self.assertLess(time.time() - pressed, 1.0, f"{what}: the ready request came late")

    def focused(self):
        return self.table in (self.xdo("getwindowfocus").stdout.strip(), self.xdo("getactivewindow").stdout.strip())

    def press_send(self, text):
        before = len(self.chat_lines())
        self.click("line")
        # The keys go where the window manager has put the focus: given a
        # moment to follow the click (what arrives is checked below).
        end = time.time() + 5
        while not self.focused() and time.time() < end:
            time.sleep(0.1)
        self.xdo("type", "--delay", "50", text)
        time.sleep(0.3)
        self.click("send")
        self.wait_until(lambda: len(self.chat_lines()) > before, 5, "the chat line after 发送")
        self.assertIn(text.encode().hex(), self.chat_lines()[-1], "the typed line is the one sent")

    def press_chat(self):
        self.click("chat")
        self.wait_until(lambda: self.windows("聊天"), 5, "the chat window after 聊天")

    def hand_end(self, results_sent, what):
        """Waits until the server has sent the hand's last result frame and the
        client has taken it in."""
        self.wait_until(lambda: self.count("SEND", "MSG_SETTLE_ITEM" if results_sent > 4 else "MSG_HAND_RESULT")
                        >= results_sent, 60, "the hand's end")
        self.wait_ready(what)

    @staticmethod
    def complete_png(path):
        try:
            read_png(path)
            return True
        except Exception:
            return False

    def shot(self, name):
        """The whole screen through the client's snapshot hook, kept under name."""
        self.state()
        path = os.path.join(self.tmp, f"screen-{self.shots}.png")
        self.wait_until(lambda: self.complete_png(path), 20, f"screen {name}")
        kept = os.path.join(clienttest.ARGS.out, f"{name}-{self.width}x{self.height}.png")
        shutil.copy(path, kept)
        self.assertEqual(png_size(kept), (self.width, self.height))

    def stacking(self):
        """The managed windows, bottom to top, as the window manager stacks them."""
        out = self.xprop("-root", "_NET_CLIENT_LIST_STACKING")
        return [int(w, 16) for w in out.split("#", 1)[1].replace(",", " ").split()] if "#" in out else []

    def viewable(self, wid):
        out = subprocess.run(["xwininfo", "-id", wid], env=self.xenv, capture_output=True, text=True).stdout
        return "IsViewable" in out

    def check_in_front(self, table, sheet, what):
        order = self.stacking()
        self.assertIn(int(table), order, what)
        self.assertIn(int(sheet), order, what)
        self.assertGreater(order.index(int(sheet)), order.index(int(table)), f"{what}: the sheet is behind the table")
        self.assertTrue(self.viewable(sheet), f"{what}: the sheet is not viewable")

    def start_wm(self):
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.xenv, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        self.procs.append(wm)
        self.wait_until(lambda: "window id" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK"), 15,
                        "the window manager")

    def run_table(self, width, height):
        self.width, self.height, self.shots = width, height, 0
        self.server_log = self.client_err = None
        display = self.start_x(width, height)
        self.xenv = dict(self.env, DISPLAY=display, QT_QPA_PLATFORM="xcb", MJ_SNAPSHOT_DIR=self.tmp)
        self.start_wm()
        _, port, self.server_log = self.start_server(server_script(), timeout=240, log_name=f"server-{width}.log")
        lobby_log = os.path.join(self.tmp, f"lobby-{width}.log")
        # The client writes to the lobby tool's standard error.
        self.client_err = os.path.join(self.tmp, f"client-{width}.err")
        with open(self.client_err, "wb") as err:
            lobby = subprocess.Popen([sys.executable, os.path.join(clienttest.ARGS.tools, "lobby_tool.py"),
                                      "--log", lobby_log, "--timeout", "240", "--",
                                      clienttest.ARGS.client, player_line(port, "测试房间")],
                                     stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=err,
                                     env=self.xenv, text=True)
        self.procs.append(lobby)

        def client_pid():
            if not os.path.exists(lobby_log):
                return None
            with open(lobby_log, encoding="utf-8", errors="replace") as f:
                for line in f:
                    if "pid=" in line:
                        return int(line.split("pid=")[1].split()[0])
            return None
        self.pid = self.wait_until(client_pid, 20, "the client's first notice")
        self.addCleanup(self.end_client, self.pid)
        self.table = table = self.wait_until(lambda: self.windows(TABLE), 40, "the table window")[0]
        self.wait_until(lambda: self.count("SEND", "MSG_PLAYER_INFO") >= 4, 20, "the seats")

        self.press_start("开始")
        # Hand 1 ends without a result: no sheet, the continue prompt.
        self.hand_end(4, "继续 after the first hand")
        self.press_start("继续 after the first hand")

        # Hand 2: the sheet, then the three buttons as a player presses them.
        self.hand_end(16, "the second hand's end")
        sheet = self.wait_until(lambda: self.windows(SHEET), 10, "the settlement sheet")[0]
        self.shot("second-hand-sheet")
        self.press_send("hello")
        self.press_chat()
        self.press_start("继续 after the second hand")

        # Hand 3: the same, and the sheet (shown since the second hand) in front again.
        self.hand_end(32, "the third hand's end")
        # The hand start hid it; the hand's end shows it again once the
        # hand start's animations let the results through.
        self.wait_until(lambda: self.viewable(sheet), 15, "the third hand's sheet shown")
        self.check_in_front(table, sheet, "the third hand's sheet")
        self.press_send("again")
        self.press_chat()
        self.press_start("继续 after the third hand")

        # The sheet belongs to the table window: transient for it, no window of its own.
        self.assertIn(f"window id # 0x{int(table):x}", self.xprop("-id", sheet, "WM_TRANSIENT_FOR"))
        self.assertIn("_NET_WM_WINDOW_TYPE_UTILITY", self.xprop("-id", sheet, "_NET_WM_WINDOW_TYPE"))
        # A click on the table beside it leaves it in front.
        self.click("beside")
        time.sleep(1.0)
        self.check_in_front(table, sheet, "after a click on the table")
        self.shot("sheet-after-table-click")
        # Minimised with the table, and back with it.
        self.xdo("windowminimize", table)
        self.wait_until(lambda: not self.viewable(table), 10, "the table minimised")
        self.wait_until(lambda: not self.viewable(sheet), 10, "the sheet minimised with the table")
        self.xdo("windowactivate", table)
        self.wait_until(lambda: self.viewable(table), 10, "the table restored")
        self.wait_until(lambda: self.viewable(sheet), 10, "the sheet restored with the table")
        time.sleep(0.5)
        self.check_in_front(table, sheet, "after the table was restored")
        lobby.stdin.close()

    def test_full_scale(self):
        self.run_table(1024, 768)

    def test_small_scale(self):
        self.run_table(800, 600)


if __name__ == "__main__":
    clienttest.main("--out")
