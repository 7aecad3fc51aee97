"""Three hands in a row of the real client on a real X server (Xvfb) with a
window manager (openbox), played with the X server's own test input (xdotool)
as a player plays them: discards by clicking tiles, a chi picked from its
choices, a pass, a gang, a peng, a self-drawn hu and a hu on a discard, 继续 at
each hand's end. The chi button shows its picture when a chi is offered; the
settlement sheet goes when the next hand starts; the side windows opened from
their buttons and keys (sound settings, game record board, quick phrases, chat
window, quit dialog) stand above the table, also after a click on the table
beside them; the boss key hides the table and the desktop brings it back. A
table window the player moved keeps the player card, the sound settings and
the chat window over it. Pictures of the whole screen are kept for a look."""

import os
import time

import clienttest
from clienttest import (EAST, NORTH, SEATS, SHEET, SOUTH, TABLE, WEST, AtBothScales, TableClientCase, count_lines,
                        deal_lines, hand_start_lines, needs_desktop, other_turn, player_line, seating_lines,
                        settled_lines, with_token)

WAIT = "timeout=120"

# Pointer targets in table pixels at full scale (the window's skin frame and
# the small scale are applied by the test): tiles of the own hand, the claim
# buttons, the chi choice of the middle pair, the function buttons, the first
# quick-phrase button and its fourth phrase, the chat box, the quit dialog's
# cancel, the left seat's face and spots of the table.
T = {
    "newest": (858, 605), "ninth": (763, 605), "tenth": (810, 605), "eleventh": (883, 605),
    "chat": (675, 714), "start": (745, 714), "sound": (815, 714), "boss": (885, 714),
    "hero": (745, 746), "quit": (885, 746), "phrases": (668, 665), "phrase 4": (400, 605),
    "line": (437, 748), "cancel": (559, 428), "face": (42, 46),
    "beside": (160, 420), "centre": (512, 300),
}
# The claim buttons: the first at (358, 461) of the design, each a picture of
# 50 x 71 pixels at both scales, edge to edge.
CLAIMS = ["chi", "peng", "gang", "hu", "pass"]


def deal(rounds, first, last):
    return hand_start_lines() + deal_lines(rounds, first, last)


def own_discard():
    return ["send code=MSG_PROMPT seat=8 v0=1 byte100=60", f"wait code=MSG_DISCARD {WAIT}",
            "send code=MSG_DISCARD seat=8 byte15=last", "sleep 1"]


def claim(flags, op):
    """A prompt on another seat's discard; the script goes on only with the expected answer."""
    return [f"send code=MSG_PROMPT seat=8 v0={flags} byte100=60", f"wait code=MSG_OPERATION v0={op} {WAIT}"]


def own_meld(op):
    return [f"send code=MSG_OPERATION seat=8 v0={op} byte11=last byte13=last byte15=last", "sleep 0.5"]


READY = f"wait code=MSG_TABLE_STATUS v3=1 {WAIT}"


def evening_script() -> str:
    lines = seating_lines(SEATS) + [READY]
    # Hand 1: 1筒 ×3, 3筒, 4 5 7 8万, 2 3条, 东 东, 白; 9条 drawn last.
    lines += deal([[0x81, 0x81, 0x81, 0x83], [0x44, 0x45, 0x47, 0x48], [0x22, 0x23, 0x11, 0x11]], 0x17, 0x29)
    lines += own_discard()                                          # 白
    lines += other_turn(SOUTH, 0x46) + claim(5, 4) + own_meld(4) + own_discard()  # chi 6万, then 9条
    lines += other_turn(WEST, 0x11) + claim(9, 1)                   # 东 offered: pass
    lines += other_turn(NORTH, 0x81) + claim(25, 16) + own_meld(16)  # 1筒: gang
    lines += ["send code=MSG_DRAW seat=8 v3=0x21"] + own_discard()  # the replacement 1条, discarded
    lines += other_turn(SOUTH, 0x49) + other_turn(WEST, 0x16) + other_turn(NORTH, 0x88)
    lines += ["send code=MSG_DRAW seat=8 v3=0x24", "send code=MSG_PROMPT seat=8 v0=129 byte100=60",
              f"wait code=MSG_OPERATION v0=128 {WAIT}", "send code=MSG_OPERATION seat=8 v=128,0x24,0,0", "sleep 2"]
    lines += settled_lines({EAST: 2800, SOUTH: -800, WEST: -1200, NORTH: -800}) + [READY]
    # Hand 2: a peng of 东, a chat line and a phrase sent, north wins by self-draw.
    lines += deal([[0x81, 0x82, 0x83, 0x84], [0x44, 0x45, 0x46, 0x47], [0x22, 0x23, 0x11, 0x11]], 0x17, 0x15)
    lines += own_discard()
    lines += ["wait code=MSG_CHAT v0=0 timeout=120", "wait code=MSG_CHAT v0=2 timeout=120"]
    lines += other_turn(SOUTH, 0x29) + other_turn(WEST, 0x27) + other_turn(NORTH, 0x11) + claim(9, 8) + own_meld(8)
    lines += own_discard()
    lines += ["send code=MSG_DRAW seat=1", "sleep 1", "send code=MSG_OPERATION seat=1 v=128,0x33,0,0", "sleep 2"]
    lines += settled_lines({EAST: -1200, SOUTH: -800, WEST: -800, NORTH: 2800}) + [READY]
    # Hand 3: the own hu on north's discard.
    lines += deal([[0x81, 0x82, 0x83, 0x84], [0x44, 0x45, 0x46, 0x47], [0x22, 0x23, 0x24, 0x11]], 0x11, 0x15)
    lines += own_discard() + other_turn(SOUTH, 0x29) + other_turn(NORTH, 0x84)
    lines += ["send code=MSG_PROMPT seat=8 v0=129 byte100=60", f"wait code=MSG_OPERATION v0=128 {WAIT}",
              "send code=MSG_OPERATION seat=8 v=128,0x84,0,0", "sleep 2"]
    lines += settled_lines({EAST: 1600, SOUTH: 0, WEST: 0, NORTH: -1600}) + ["sleep 120"]
    return with_token(lines)


def seated_script() -> str:
    return with_token(seating_lines(SEATS) + ["sleep 120"])


@needs_desktop()
class EveningCase(AtBothScales, TableClientCase):
    prefix = "mjev-"

    # The server's log and the client's windows.

    def count(self, *parts):
        return count_lines(self.server_log, *parts)

    def windows(self, title):
        return self.desk.windows(self.pid, title)

    def at_step(self, step, timeout=60):
        """Waits until the script waits at a new step that holds this text."""
        def ready():
            with open(self.server_log, encoding="utf-8", errors="replace") as f:
                steps = [line for line in f if " STEP " in line]
            if len(steps) > self.last_step and step in steps[-1]:
                self.last_step = len(steps)
                return True
            return False
        self.wait_until(ready, timeout, f"the step {step!r}")
        time.sleep(0.4)

    # Pointer and keys.

    def claim_button(self, name):
        """A claim button's rectangle on the screen (left, top, width, height)."""
        return (self.origin[0] + round(358 * self.scale) + 50 * CLAIMS.index(name),
                self.origin[1] + round(461 * self.scale), 50, 71)

    def point(self, name):
        if name in CLAIMS:
            left, top, w, h = self.claim_button(name)
            return (left + w // 2, top + h // 2)
        if name == "middle choice":
            # The second of three chi choices: a pair of tile pictures (0.8 of
            # the own standing tile) over the peng button, one row up.
            left, top, _, _ = self.claim_button("peng")
            w, h = 0.8 * 48 * self.scale, 0.8 * 78 * self.scale
            return (round(left + w), round(top - 0.8 * h + h / 2))
        x, y = T[name]
        return (self.origin[0] + round(x * self.scale), self.origin[1] + round(y * self.scale))

    def click(self, name, twice=False):
        self.desk.click(*self.point(name), twice=twice, after=0.4)

    def discard(self, name):
        """Clicks a hand tile until its discard reaches the server: a hand
        just dealt is shown a few seconds after the server's frames."""
        before = self.count("RECV", "MSG_DISCARD")
        for _ in range(10):
            self.click(name)
            end = time.time() + 1.0
            while time.time() < end:
                if self.count("RECV", "MSG_DISCARD") > before:
                    return
                time.sleep(0.05)
        self.fail(f"a click on the {name} tile discarded nothing" + self.failure_detail())

    # What the player sees.

    def shot(self, name):
        kept = os.path.join(clienttest.ARGS.out, f"evening-{name}-{self.width}x{self.height}.png")
        return self.screen_shot(self.snap(), name, keep_as=kept)[1]

    @staticmethod
    def mean_colour(picture, rect):
        """The mean colour of the middle of a rectangle on the screen."""
        _, _, rows = picture
        left, top, w, h = rect
        x0, y0, x1, y1 = left + w // 5, top + h // 5, left + w * 4 // 5, top + h * 4 // 5
        pixels = [rows[y][x] for y in range(y0, y1) for x in range(x0, x1)]
        return [sum(p[i] for p in pixels) / len(pixels) for i in range(3)]

    def side_window(self, title):
        return self.desk.window(self.pid, title)

    def in_front(self, wid, what):
        self.assert_in_front(wid, self.table, what)

    def sheet_back(self, sheet, what):
        """The sheet of a later hand, once the client has taken the sixteenth
        settlement frame (one frame a tick after the server sent it) and shown
        it again, in front of the table."""
        self.wait_until(lambda: self.desk.viewable(sheet) and int(sheet) in self.desk.stacking(), 30, what)
        time.sleep(0.5)
        self.in_front(sheet, what)

    def stays_in_front(self, wid, what, beside="beside"):
        """Above the table, also after a click on the table beside it."""
        self.in_front(wid, what)
        self.click(beside)
        time.sleep(0.5)
        self.in_front(wid, f"{what}, after a click on the table")

    def within_table(self, wid, what):
        tx, ty, tw, th = self.desk.geometry(self.table)
        x, y, w, h = self.desk.geometry(wid)
        self.assertTrue(self.desk.viewable(wid), f"{what}: not viewable")
        self.assertTrue(tx <= x and y >= ty and x + w <= tx + tw and y + h <= ty + th,
                        f"{what} at {(x, y, w, h)} is not over the table window at {(tx, ty, tw, th)}")

    # The session.

    def start(self, width, height, script):
        self.last_step = 0
        self.scale = 1.0 if width >= 1024 and height >= 768 else 0.78125
        self.start_desktop(width, height)
        _, port, self.server_log = self.start_server(script, timeout=400, log_name=f"server-{width}.log")
        self.tails = [("the server's log", self.server_log)]
        self.lobby, lobby_log = self.start_lobby(player_line(port, "测试房间"), 400, self.xenv,
                                                 log_name=f"lobby-{width}.log")
        self.pid = self.lobby_client(lobby_log)
        self.table = self.desk.window(self.pid, TABLE, 40, "the table window")
        self.place_table()
        self.wait_until(lambda: self.count("SEND", "MSG_PLAYER_INFO") >= 4, 20, "the seats")
        time.sleep(2)

    def place_table(self):
        """The table area's place on the screen: the window's, inside its skin
        frame when the screen is larger than the table."""
        x, y, w, _ = self.desk.geometry(self.table)
        frame = (8, 20) if w > 1024 else (0, 0)
        self.origin = (x + frame[0], y + frame[1])

    def run_at(self, width, height):
        self.start(width, height, evening_script())
        self.click("start")
        self.at_step("wait code=MSG_DISCARD")

        # Hand 1. A tile clicked is discarded.
        self.discard("newest")
        self.at_step("wait code=MSG_OPERATION v0=4")
        # The chi offer shows the chi button, as the pass button is shown.
        picture = self.shot("chi-offer")
        chi, passing = (self.mean_colour(picture, self.claim_button(b)) for b in ("chi", "pass"))
        self.assertLess(max(abs(a - b) for a, b in zip(chi, passing)), 40,
                        f"the offered chi button shows no picture: {chi} against the pass button's {passing}")
        self.click("chi")
        self.click("middle choice")
        self.at_step("wait code=MSG_DISCARD")
        self.discard("ninth")
        self.at_step("wait code=MSG_OPERATION v0=1")
        self.click("pass")
        self.at_step("wait code=MSG_OPERATION v0=16")
        self.click("gang")
        self.at_step("wait code=MSG_DISCARD")
        self.discard("eleventh")
        self.at_step("wait code=MSG_OPERATION v0=128")
        self.click("hu")
        self.wait_until(lambda: self.count("SEND", "MSG_SETTLE_ITEM") >= 16, 60, "the first hand's end")
        sheet = self.side_window(SHEET)
        time.sleep(1)
        self.stays_in_front(sheet, "the first hand's sheet")
        self.shot("first-sheet")
        self.click("start")

        # Hand 2: the sheet goes when the hand starts; side windows over the table.
        self.at_step("wait code=MSG_DISCARD")
        self.assertFalse(self.desk.viewable(sheet), "the last hand's sheet covers the new hand")
        self.shot("second-hand")
        self.discard("newest")
        self.at_step("wait code=MSG_CHAT v0=0")
        self.click("line")
        self.desk.type("hello", self.table)
        self.desk.key("Return")
        self.at_step("wait code=MSG_CHAT v0=2")
        self.click("phrases")
        time.sleep(0.5)
        self.click("phrase 4", twice=True)  # the script goes on once the phrase came
        self.at_step("wait code=MSG_OPERATION v0=8")
        self.click("sound")
        settings = self.side_window("音效设置")
        self.stays_in_front(settings, "the sound settings", beside="centre")
        self.shot("sound-settings")
        self.click("sound")
        self.wait_until(lambda: not self.desk.viewable(settings), 10, "the sound settings closed by their button")
        self.click("centre")
        self.desk.key("alt+c")
        talk = self.side_window("聊天")
        self.in_front(talk, "the chat window")
        self.click("centre")  # a click on the table closes it
        self.wait_until(lambda: not self.desk.viewable(talk), 10, "the chat window closed by a click on the table")
        self.click("peng")
        self.at_step("wait code=MSG_DISCARD")
        self.discard("tenth")
        self.wait_until(lambda: self.count("SEND", "MSG_SETTLE_ITEM") >= 32, 60, "the second hand's end")
        self.sheet_back(sheet, "the second hand's sheet")
        self.click("hero")
        hero = self.side_window("英雄榜")
        self.stays_in_front(hero, "the game record board")
        self.shot("game-record-board")
        self.click("hero")
        self.wait_until(lambda: not self.desk.viewable(hero), 10, "the game record board closed by its button")
        self.click("start")

        # Hand 3: the hu on a discard; the boss key and the quit dialog at its end.
        self.at_step("wait code=MSG_DISCARD")
        self.assertFalse(self.desk.viewable(sheet), "the last hand's sheet covers the third hand")
        self.discard("newest")
        self.at_step("wait code=MSG_OPERATION v0=128")
        self.click("hu")
        self.wait_until(lambda: self.count("SEND", "MSG_SETTLE_ITEM") >= 48, 60, "the third hand's end")
        self.sheet_back(sheet, "the third hand's sheet")
        self.shot("third-sheet")
        self.click("boss")
        self.wait_until(lambda: not self.desk.viewable(self.table), 10, "the table hidden by the boss key")
        self.desk.xdo("windowactivate", self.table)
        self.wait_until(lambda: self.desk.viewable(self.table), 10, "the table back")
        self.click("quit")
        dialog = self.side_window("退出")
        self.stays_in_front(dialog, "the quit dialog")
        self.shot("quit-dialog")
        self.click("cancel")
        self.wait_until(lambda: not self.windows("退出"), 10, "the quit dialog closed by its cancel")
        self.lobby.stdin.close()

    def test_a_moved_table_window_keeps_its_side_windows_over_it(self):
        self.start(1280, 1024, seated_script())
        self.desk.xdo("windowmove", self.table, "200", "150")
        self.wait_until(lambda: self.desk.geometry(self.table)[:2] == (200, 150), 10, "the table window moved")
        time.sleep(0.5)
        self.place_table()
        x, y = self.point("face")

        def card():
            self.desk.hover(x, y, after=0.4)
            return self.windows("玩家信息")
        self.within_table(self.wait_until(card, 20, "the player card")[0], "the player card")
        self.click("centre")
        self.click("sound")
        self.within_table(self.side_window("音效设置"), "the sound settings")
        self.click("sound")
        self.click("centre")
        self.desk.key("alt+c")
        self.within_table(self.side_window("聊天"), "the chat window")
        self.shot("moved-window")
        self.lobby.stdin.close()


if __name__ == "__main__":
    clienttest.main("--out")
