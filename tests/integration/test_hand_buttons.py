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
import time

import clienttest
from clienttest import (EAST, NORTH, SEATS, SHEET, SOUTH, TABLE, WEST, AtBothScales, TableClientCase, count_lines,
                        hand_start_lines, lines_with, needs_desktop, player_line, seating_lines, settled_lines,
                        with_token)

# Pointer targets in pixels of the table window, by screen width: the send,
# chat-window and start/continue buttons, the chat box, a spot of the table
# beside the settlement sheet.
TARGETS = {
    1024: {"send": (597, 745), "chat": (675, 714), "start": (745, 714), "line": (437, 748), "beside": (100, 420)},
    800: {"send": (471, 585), "chat": (527, 558), "start": (582, 558), "line": (341, 585), "beside": (40, 300)},
}


def zero_results():
    """A hand in which nobody wins or loses: four results of 0, no sheet."""
    return [f"send code=MSG_HAND_RESULT seat={s} v=0,1" for s in (EAST, SOUTH, WEST, NORTH)]


READY = "wait code=MSG_TABLE_STATUS v3=1 timeout=60"


def server_script() -> str:
    lines = seating_lines(SEATS)
    lines += [READY]  # 开始
    lines += hand_start_lines(5) + zero_results() + [READY]
    lines += hand_start_lines(5) + settled_lines({EAST: 2800, SOUTH: -800, WEST: -1200, NORTH: -800})
    lines += ["wait code=MSG_CHAT timeout=60", READY]
    lines += hand_start_lines(5) + settled_lines({EAST: -1200, SOUTH: -800, WEST: -800, NORTH: 2800})
    lines += ["wait code=MSG_CHAT timeout=60", READY, "sleep 60"]
    return with_token(lines)


@needs_desktop()
class HandButtonsCase(AtBothScales, TableClientCase):
    prefix = "mjhb-"

    def windows(self, title):
        """The client's shown windows of that title (only its own, by its process id)."""
        return self.desk.windows(self.pid, title)

    def count(self, *patterns):
        return count_lines(self.server_log, *patterns)

    def ready_requests(self):
        return self.count("RECV", "MSG_TABLE_STATUS", "v=0,0,0,1")

    def chat_lines(self):
        return lines_with(self.server_log, "RECV", "MSG_CHAT")

    def click(self, name):
        """A click on a spot of the table window, where the window is now."""
        self.desk.click(*TARGETS[self.width][name], window=self.table)

    def state(self):
        """The client's state line, asked for through its snapshot hook (which
        also writes its pictures, the whole screen's among them)."""
        n = self.snap()

        def nth_line():
            lines = lines_with(self.client_err, "SNAPSHOT state ")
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

    def press_send(self, text):
        before = len(self.chat_lines())
        self.click("line")
        # The keys go where the window manager has put the focus: given a
        # moment to follow the click (what arrives is checked below).
        self.desk.type(text, self.table)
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

    def shot(self, name):
        """The whole screen through the client's snapshot hook, kept under name."""
        self.state()
        self.screen_shot(self.shots, name,
                         keep_as=os.path.join(clienttest.ARGS.out, f"{name}-{self.width}x{self.height}.png"))

    def run_at(self, width, height):
        self.start_desktop(width, height)
        _, port, self.server_log = self.start_server(server_script(), timeout=240, log_name=f"server-{width}.log")
        # The client writes to the lobby tool's standard error.
        self.client_err = os.path.join(self.tmp, f"client-{width}.err")
        self.tails = [("the server's log", self.server_log), ("the client's standard error", self.client_err),
                      ("the X server's log", os.path.join(self.tmp, "xvfb.log"))]
        lobby, lobby_log = self.start_lobby(player_line(port, "测试房间"), 240, self.xenv, log_name=f"lobby-{width}.log",
                                            err_name=os.path.basename(self.client_err))
        self.pid = self.lobby_client(lobby_log)
        self.table = table = self.desk.window(self.pid, TABLE, 40, "the table window")
        self.wait_until(lambda: self.count("SEND", "MSG_PLAYER_INFO") >= 4, 20, "the seats")

        self.press_start("开始")
        # Hand 1 ends without a result: no sheet, the continue prompt.
        self.hand_end(4, "继续 after the first hand")
        self.press_start("继续 after the first hand")

        # Hand 2: the sheet, then the three buttons as a player presses them.
        self.hand_end(16, "the second hand's end")
        sheet = self.desk.window(self.pid, SHEET, 10, "the settlement sheet")
        self.shot("second-hand-sheet")
        self.press_send("hello")
        self.press_chat()
        self.press_start("继续 after the second hand")

        # Hand 3: the same, and the sheet (shown since the second hand) in front again.
        self.hand_end(32, "the third hand's end")
        # The hand start hid it; the hand's end shows it again once the
        # hand start's animations let the results through.
        self.wait_until(lambda: self.desk.viewable(sheet), 15, "the third hand's sheet shown")
        self.assert_in_front(sheet, table, "the third hand's sheet")
        self.press_send("again")
        self.press_chat()
        self.press_start("继续 after the third hand")

        # The sheet belongs to the table window: transient for it, no window of its own.
        self.assertIn(f"window id # 0x{int(table):x}", self.desk.xprop("-id", sheet, "WM_TRANSIENT_FOR"))
        self.assertIn("_NET_WM_WINDOW_TYPE_UTILITY", self.desk.xprop("-id", sheet, "_NET_WM_WINDOW_TYPE"))
        # A click on the table beside it leaves it in front.
        self.click("beside")
        time.sleep(1.0)
        self.assert_in_front(sheet, table, "the sheet after a click on the table")
        self.shot("sheet-after-table-click")
        # Minimised with the table, and back with it.
        self.desk.xdo("windowminimize", table)
        self.wait_until(lambda: not self.desk.viewable(table), 10, "the table minimised")
        self.wait_until(lambda: not self.desk.viewable(sheet), 10, "the sheet minimised with the table")
        self.desk.xdo("windowactivate", table)
        self.wait_until(lambda: self.desk.viewable(table), 10, "the table restored")
        self.wait_until(lambda: self.desk.viewable(sheet), 10, "the sheet restored with the table")
        time.sleep(0.5)
        self.assert_in_front(sheet, table, "the sheet after the table was restored")
        lobby.stdin.close()


if __name__ == "__main__":
    clienttest.main("--out")
