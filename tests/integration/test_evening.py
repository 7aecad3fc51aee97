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
    lines = ["send code=MSG_HAND_HEADER seat=8 v=3,5,37,0", "send code=MSG_HAND_START seat=8 v=3,5,2,4", "sleep 4"]
    for own in rounds:
        lines.append("send code=MSG_DEAL seat=8 v=" + ",".join(hex(t) for t in own))
        lines += [f"send code=MSG_DEAL seat={s}" for s in (SOUTH, WEST, NORTH)]
    lines.append(f"send code=MSG_DRAW seat=8 v3={first:#x}")
    lines += [f"send code=MSG_DRAW seat={s}" for s in (SOUTH, WEST, NORTH)]
    lines.append(f"send code=MSG_DRAW seat=8 v3={last:#x}")
    return lines


def own_discard():
    return ["send code=MSG_PROMPT seat=8 v0=1 byte100=60", f"wait code=MSG_DISCARD {WAIT}",
            "send code=MSG_DISCARD seat=8 byte15=last", "sleep 1"]


def other(seat, tile):
    return [f"send code=MSG_DRAW seat={seat}", "sleep 0.5", f"send code=MSG_DISCARD seat={seat} v3={tile:#x}",
            "sleep 0.5"]


def claim(flags, op):
    """A prompt on another seat's discard; the script goes on only with the expected answer."""
    return [f"send code=MSG_PROMPT seat=8 v0={flags} byte100=60", f"wait code=MSG_OPERATION v0={op} {WAIT}"]


def own_meld(op):
    return [f"send code=MSG_OPERATION seat=8 v0={op} byte11=last byte13=last byte15=last", "sleep 0.5"]


def settled(amounts):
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


READY = f"wait code=MSG_TABLE_STATUS v3=1 {WAIT}"


def evening_script() -> str:
    lines = seating_lines(SEATS) + [READY]
    # Hand 1: 1筒 ×3, 3筒, 4 5 7 8万, 2 3条, 东 东, 白; 9条 drawn last.
    lines += deal([[0x81, 0x81, 0x81, 0x83], [0x44, 0x45, 0x47, 0x48], [0x22, 0x23, 0x11, 0x11]], 0x17, 0x29)
    lines += own_discard()                                          # 白
    lines += other(SOUTH, 0x46) + claim(5, 4) + own_meld(4) + own_discard()   # chi 6万, then 9条
    lines += other(WEST, 0x11) + claim(9, 1)                        # 东 offered: pass
    lines += other(NORTH, 0x81) + claim(25, 16) + own_meld(16)      # 1筒: gang
    lines += ["send code=MSG_DRAW seat=8 v3=0x21"] + own_discard()  # the replacement 1条, discarded
    lines += other(SOUTH, 0x49) + other(WEST, 0x16) + other(NORTH, 0x88)
    lines += ["send code=MSG_DRAW seat=8 v3=0x24", "send code=MSG_PROMPT seat=8 v0=129 byte100=60",
              f"wait code=MSG_OPERATION v0=128 {WAIT}", "send code=MSG_OPERATION seat=8 v=128,0x24,0,0", "sleep 2"]
    lines += settled({EAST: 2800, SOUTH: -800, WEST: -1200, NORTH: -800}) + [READY]
    # Hand 2: a peng of 东, a chat line and a phrase sent, north wins by self-draw.
    lines += deal([[0x81, 0x82, 0x83, 0x84], [0x44, 0x45, 0x46, 0x47], [0x22, 0x23, 0x11, 0x11]], 0x17, 0x15)
    lines += own_discard()
    lines += ["wait code=MSG_CHAT v0=0 timeout=120", "wait code=MSG_CHAT v0=2 timeout=120"]
    lines += other(SOUTH, 0x29) + other(WEST, 0x27) + other(NORTH, 0x11) + claim(9, 8) + own_meld(8)
    lines += own_discard()
    lines += ["send code=MSG_DRAW seat=1", "sleep 1", "send code=MSG_OPERATION seat=1 v=128,0x33,0,0", "sleep 2"]
    lines += settled({EAST: -1200, SOUTH: -800, WEST: -800, NORTH: 2800}) + [READY]
    # Hand 3: the own hu on north's discard.
    lines += deal([[0x81, 0x82, 0x83, 0x84], [0x44, 0x45, 0x46, 0x47], [0x22, 0x23, 0x24, 0x11]], 0x11, 0x15)
    lines += own_discard() + other(SOUTH, 0x29) + other(NORTH, 0x84)
    lines += ["send code=MSG_PROMPT seat=8 v0=129 byte100=60", f"wait code=MSG_OPERATION v0=128 {WAIT}",
              "send code=MSG_OPERATION seat=8 v=128,0x84,0,0", "sleep 2"]
    lines += settled({EAST: 1600, SOUTH: 0, WEST: 0, NORTH: -1600}) + ["sleep 120"]
    return with_token(lines)


def seated_script() -> str:
    return with_token(seating_lines(SEATS) + ["sleep 120"])


def have(tool):
    return shutil.which(tool) is not None


@unittest.skipUnless(have("Xvfb") and have("xdotool") and have("xprop") and have("xwininfo") and have("openbox"),
                     "needs Xvfb, xdotool, xprop, xwininfo and openbox (scripts/setup.sh installs them)")
class EveningCase(TableClientCase):
    prefix = "mjev-"

    # The X server and the client's windows.

    def xdo(self, *args):
        return subprocess.run(["xdotool", *args], env=self.xenv, capture_output=True, text=True, timeout=10)

    def windows(self, title):
        return self.xdo("search", "--all", "--onlyvisible", "--pid", str(self.pid), "--name", title).stdout.split()

    def geometry(self, wid):
        out = subprocess.run(["xwininfo", "-id", str(wid)], env=self.xenv, capture_output=True, text=True).stdout
        values = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), int(values["Width"]),
                int(values["Height"]), values.get("Map State") == "IsViewable")

    def stacking(self):
        out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=self.xenv, capture_output=True,
                             text=True).stdout
        return [int(w, 16) for w in out.split("#", 1)[1].replace(",", " ").split()] if "#" in out else []

    def wait_until(self, check, timeout, what):
        end = time.time() + timeout
        while time.time() < end:
            value = check()
            if value:
                return value
            time.sleep(0.05)
        self.fail(f"{what} did not happen; the server's log ends:\n" + self.log_tail())

    def log_tail(self):
        if not os.path.exists(self.server_log):
            return ""
        with open(self.server_log, encoding="utf-8", errors="replace") as f:
            return "\n".join(line[:150] for line in f.read().splitlines()[-10:])

    def count(self, *parts):
        if not os.path.exists(self.server_log):
            return 0
        with open(self.server_log, encoding="utf-8", errors="replace") as f:
            return sum(1 for line in f if all(p in line for p in parts))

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
        x, y = self.point(name)
        self.xdo("mousemove", str(x), str(y))
        time.sleep(0.15)
        self.xdo("click", *(["--repeat", "2", "--delay", "80"] if twice else []), "1")
        time.sleep(0.4)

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
        self.fail(f"a click on the {name} tile discarded nothing; the server's log ends:\n" + self.log_tail())

    # What the player sees.

    def shot(self, name):
        self.shots += 1
        os.kill(self.pid, signal.SIGUSR1)
        path = os.path.join(self.tmp, f"screen-{self.shots}.png")

        def complete():
            try:
                return read_png(path)
            except Exception:
                return None
        picture = self.wait_until(complete, 20, f"screen {name}")
        kept = os.path.join(clienttest.ARGS.out, f"evening-{name}-{self.width}x{self.height}.png")
        shutil.copy(path, kept)
        self.assertEqual(png_size(kept), (self.width, self.height))
        return picture

    @staticmethod
    def mean_colour(picture, rect):
        """The mean colour of the middle of a rectangle on the screen."""
        _, _, rows = picture
        left, top, w, h = rect
        x0, y0, x1, y1 = left + w // 5, top + h // 5, left + w * 4 // 5, top + h * 4 // 5
        pixels = [rows[y][x] for y in range(y0, y1) for x in range(x0, x1)]
        return [sum(p[i] for p in pixels) / len(pixels) for i in range(3)]

    def side_window(self, title, timeout=10):
        return self.wait_until(lambda: self.windows(title), timeout, f"the window {title!r}")[0]

    def in_front(self, wid, what):
        order = self.stacking()
        self.assertIn(int(self.table), order, what)
        self.assertIn(int(wid), order, what)
        self.assertGreater(order.index(int(wid)), order.index(int(self.table)), f"{what}: behind the table")
        self.assertTrue(self.geometry(wid)[4], f"{what}: not viewable")

    def sheet_back(self, sheet, what):
        """The sheet of a later hand, once the client has taken the sixteenth
        settlement frame (one frame a tick after the server sent it) and shown
        it again, in front of the table."""
        self.wait_until(lambda: self.geometry(sheet)[4] and int(sheet) in self.stacking(), 30, what)
        time.sleep(0.5)
        self.in_front(sheet, what)

    def stays_in_front(self, wid, what, beside="beside"):
        """Above the table, also after a click on the table beside it."""
        self.in_front(wid, what)
        self.click(beside)
        time.sleep(0.5)
        self.in_front(wid, f"{what}, after a click on the table")

    def within_table(self, wid, what):
        tx, ty, tw, th, _ = self.geometry(self.table)
        x, y, w, h, shown = self.geometry(wid)
        self.assertTrue(shown, f"{what}: not viewable")
        self.assertTrue(tx <= x and y >= ty and x + w <= tx + tw and y + h <= ty + th,
                        f"{what} at {(x, y, w, h)} is not over the table window at {(tx, ty, tw, th)}")

    # The session.

    def start(self, width, height, script):
        self.width, self.height, self.shots, self.last_step = width, height, 0, 0
        self.scale = 1.0 if width >= 1024 and height >= 768 else 0.78125
        display = self.start_x(width, height)
        self.xenv = dict(self.env, DISPLAY=display, QT_QPA_PLATFORM="xcb", MJ_SNAPSHOT_DIR=self.tmp)
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.xenv, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        self.procs.append(wm)
        self.wait_until(lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.xenv, capture_output=True, text=True).stdout,
            15, "the window manager")
        _, port, self.server_log = self.start_server(script, timeout=400, log_name=f"server-{width}.log")
        lobby_log = os.path.join(self.tmp, f"lobby-{width}.log")
        self.lobby = subprocess.Popen([sys.executable, os.path.join(clienttest.ARGS.tools, "lobby_tool.py"),
                                       "--log", lobby_log, "--timeout", "400", "--",
                                       clienttest.ARGS.client, player_line(port, "测试房间")],
                                      stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                      env=self.xenv, text=True)
        self.procs.append(self.lobby)

        def client_pid():
            if os.path.exists(lobby_log):
                with open(lobby_log, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        if "pid=" in line:
                            return int(line.split("pid=")[1].split()[0])
            return None
        self.pid = self.wait_until(client_pid, 20, "the client's first notice")
        self.addCleanup(self.end_client, self.pid)
        self.table = self.wait_until(lambda: self.windows(TABLE), 40, "the table window")[0]
        self.place_table()
        self.wait_until(lambda: self.count("SEND", "MSG_PLAYER_INFO") >= 4, 20, "the seats")
        time.sleep(2)

    def place_table(self):
        """The table area's place on the screen: the window's, inside its skin
        frame when the screen is larger than the table."""
        x, y, w, _, _ = self.geometry(self.table)
        frame = (8, 20) if w > 1024 else (0, 0)
        self.origin = (x + frame[0], y + frame[1])

    def play_evening(self, width, height):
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
        sheet = self.side_window("战绩板")
        time.sleep(1)
        self.stays_in_front(sheet, "the first hand's sheet")
        self.shot("first-sheet")
        self.click("start")

        # Hand 2: the sheet goes when the hand starts; side windows over the table.
        self.at_step("wait code=MSG_DISCARD")
        self.assertFalse(self.geometry(sheet)[4], "the last hand's sheet covers the new hand")
        self.shot("second-hand")
        self.discard("newest")
        self.at_step("wait code=MSG_CHAT v0=0")
        self.click("line")
        self.xdo("type", "--delay", "50", "hello")
        self.xdo("key", "Return")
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
        self.wait_until(lambda: not self.geometry(settings)[4], 10, "the sound settings closed by their button")
        self.click("centre")
        self.xdo("key", "alt+c")
        talk = self.side_window("聊天")
        self.in_front(talk, "the chat window")
        self.click("centre")  # a click on the table closes it
        self.wait_until(lambda: not self.geometry(talk)[4], 10, "the chat window closed by a click on the table")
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
        self.wait_until(lambda: not self.geometry(hero)[4], 10, "the game record board closed by its button")
        self.click("start")

        # Hand 3: the hu on a discard; the boss key and the quit dialog at its end.
        self.at_step("wait code=MSG_DISCARD")
        self.assertFalse(self.geometry(sheet)[4], "the last hand's sheet covers the third hand")
        self.discard("newest")
        self.at_step("wait code=MSG_OPERATION v0=128")
        self.click("hu")
        self.wait_until(lambda: self.count("SEND", "MSG_SETTLE_ITEM") >= 48, 60, "the third hand's end")
        self.sheet_back(sheet, "the third hand's sheet")
        self.shot("third-sheet")
        self.click("boss")
        self.wait_until(lambda: not self.geometry(self.table)[4], 10, "the table hidden by the boss key")
        self.xdo("windowactivate", self.table)
        self.wait_until(lambda: self.geometry(self.table)[4], 10, "the table back")
        self.click("quit")
        dialog = self.side_window("退出")
        self.stays_in_front(dialog, "the quit dialog")
        self.shot("quit-dialog")
        self.click("cancel")
        self.wait_until(lambda: not self.windows("退出"), 10, "the quit dialog closed by its cancel")
        self.lobby.stdin.close()

    def test_full_scale(self):
        self.play_evening(1024, 768)

    def test_small_scale(self):
        self.play_evening(800, 600)

    def test_a_moved_table_window_keeps_its_side_windows_over_it(self):
        self.start(1280, 1024, seated_script())
        self.xdo("windowmove", self.table, "200", "150")
        self.wait_until(lambda: self.geometry(self.table)[:2] == (200, 150), 10, "the table window moved")
        time.sleep(0.5)
        self.place_table()
        x, y = self.point("face")

        def card():
            self.xdo("mousemove", str(x), str(y))
            self.xdo("mousemove_relative", "2", "2")
            time.sleep(0.4)
            return self.windows("玩家信息")
        self.within_table(self.wait_until(card, 20, "the player card")[0], "the player card")
        self.click("centre")
        self.click("sound")
        self.within_table(self.side_window("音效设置"), "the sound settings")
        self.click("sound")
        self.click("centre")
        self.xdo("key", "alt+c")
        self.within_table(self.side_window("聊天"), "the chat window")
        self.shot("moved-window")
        self.lobby.stdin.close()


if __name__ == "__main__":
    clienttest.main("--out")
