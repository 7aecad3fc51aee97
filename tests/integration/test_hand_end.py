"""A whole hand with the real client and the scripted server, in fast mode, on
a real X server (Xvfb) with a window manager (openbox), played as a player
plays it with the X server's own test input (xdotool): seating, deal, the own
discard clicked, discards and claims of the other seats, the chance to peng
answered with 过, the win, the reveal, the four results, the sixteen
settlement frames, then the next hand. The settlement sheet must be on
screen: viewable, and above the table window in the window manager's
stacking. The client must write "info.qr" with section "juNum:1", send the
ready request (code 16, value(3) 1) after the 3-second countdown that the
totals start, and start the next hand. In the second run a player-left frame
comes between the results and the settlement: it must not stall the
settlement behind it and is handled once the totals are up (its own 15-second
countdown then replaces the totals' one). Pictures of the whole screen (the
revealed table, the settlement sheet over it) and of the game record board
are taken at both scales."""

import os
import shutil
import signal
import subprocess
import time
import unittest

import clienttest
from clienttest import TableClientCase, png_size, read_png, with_token, seating_lines, le_hex

EAST, SOUTH, WEST, NORTH = 8, 4, 2, 1
SEATS = [(EAST, "alice", "爱丽丝", "m3", 1), (SOUTH, "south1", "南家", "w2", 0),
         (WEST, "west1", "西家", "m5", 1), (NORTH, "north1", "北家", "w8", 0)]
LOBBY = "Quorrin山庄"
TABLE = "Velmora麻将"
SHEET = "战绩板"

# Pointer targets in pixels of the table window, by screen width: the first
# tile of the own hand (1筒) and the pass button (过).
TARGETS = {
    1280: {"tile": (242, 624), "pass": (590, 516)},
    800: {"tile": (183, 472), "pass": (455, 387)},
}


def gbk(text: str) -> str:
    return text.encode("gbk").hex()


def seating():
    return seating_lines(SEATS, wait="wait login timeout=30")


def hand_start():
    return ["send code=MSG_HAND_HEADER seat=8 v=3,5,37,0", "send code=MSG_HAND_START seat=8 v=3,5,2,4", "sleep 4"]


def deal():
    own = [(0x81, 0x82, 0x83, 0x84), (0x41, 0x42, 0x43, 0x44), (0x21, 0x22, 0x23, 0x24)]
    lines = []
    for tiles in own:
        lines.append("send code=MSG_DEAL seat=8 v=" + ",".join(str(t) for t in tiles))
        lines += [f"send code=MSG_DEAL seat={s}" for s in (SOUTH, WEST, NORTH)]
    lines += ["send code=MSG_DRAW seat=8 v3=0x11"] + [f"send code=MSG_DRAW seat={s}" for s in (SOUTH, WEST, NORTH)]
    lines.append("send code=MSG_DRAW seat=8 v3=0x15")
    return lines


REPLY_SECONDS = 20


def play():
    """The player clicks the first tile of the hand (1筒, which the countdown
    would never choose); south pengs it and discards, west draws and
    discards, the player passes the chance to peng it with 过, north draws and
    wins by self-draw. The own hand turns face up a second after its last
    tile; the prompt comes once it has."""
    return [
        "sleep 3",
        f"send code=MSG_PROMPT seat=8 v0=1 byte100={REPLY_SECONDS}",
        f"wait code=MSG_DISCARD v3=0x4081 timeout={REPLY_SECONDS + 5}",
        "send code=MSG_DISCARD seat=8 v3=0x81",
        "send code=MSG_OPERATION seat=4 v=8,0x81,0x81,0x81",
        "send code=MSG_DISCARD seat=4 v3=0x29",
        "send code=MSG_DRAW seat=2",
        "send code=MSG_DISCARD seat=2 v3=0x46",
        f"send code=MSG_PROMPT seat=8 v0=9 byte100={REPLY_SECONDS}",
        f"wait code=MSG_OPERATION v0=1 timeout={REPLY_SECONDS + 5}",
        "send code=MSG_DRAW seat=1",
        "send code=MSG_OPERATION seat=1 v=128,0x33,0,0",
    ]


def reveal():
    """Sixteen tiles for each other seat: more than any hand holds, so every
    hand is complete whatever its melds."""
    hand = [0x81, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x41, 0x42, 0x43, 0x21, 0x22, 0x23, 0x33, 0x33, 0x33]
    lines = []
    for seat in (SOUTH, WEST, NORTH):
        for k in range(0, 16, 4):
            lines.append(f"send code=MSG_REVEAL_HAND seat={seat} v=" + ",".join(str(t) for t in hand[k:k + 4]))
    return lines + ["sleep 2"]


AMOUNTS = {EAST: -1200, SOUTH: -800, WEST: -800, NORTH: 2800}


def results(player_left):
    lines = []
    for seat, amount in AMOUNTS.items():
        lines.append(f"send code=MSG_HAND_RESULT seat={seat} v=0,{1 if amount > 0 else 0} "
                     f"payload@16={le_hex(abs(amount))} byte27=1 payload@28={le_hex(24 if amount > 0 else 0)}")
    if player_left:
        # West leaves while the result is being shown: held back, not stalling
        # the settlement behind it, and handled once the totals are up.
        lines.append('send code=MSG_PLAYER_LEFT seat=2 payload@16="text:west1"')
    text = gbk("自摸清一色")
    for seat, amount in AMOUNTS.items():
        kind = 3 if amount > 0 else 0
        lines.append(f"send code=MSG_SETTLE_ITEM seat={seat} byte8=1 byte9={kind} byte10=14 byte11=1 "
                     f"byte12=15 byte13={1 if amount > 0 else 0} byte14=17 payload@16={le_hex(abs(amount))} "
                     f"payload@24={gbk('二级')} byte93=1 payload@235={text}")
        for pairs in ((2, 1, 3, 1, 7, 0, 11, 1 if amount > 0 else 0), (4, 0, 5, 0, 6, 0, 8, 0),
                      (9, 0, 10, 0, 12, 1, 13, 0)):
            lines.append(f"send code=MSG_SETTLE_ITEM seat={seat} " +
                         " ".join(f"byte{8 + i}={b}" for i, b in enumerate(pairs)) + f" payload@235={text}")
    return lines


def paced(lines):
    """One frame at a time, so that the client handles each as it goes out."""
    out = []
    for line in lines:
        out += [line, "sleep 0.15"]
    return out


def script(player_left):
    lines = seating() + hand_start() + deal() + paced(play()) + paced(reveal()) + paced(results(player_left))
    lines += ["wait code=MSG_TABLE_STATUS v3=1 timeout=30"]
    lines += hand_start()
    lines += ["sleep 2"]
    return with_token(lines)


def fast_line(port: int) -> str:
    fields = ["alice", "secret", "127.0.0.1", str(port), "test", "0", "", "0", "", "",
              "1", LOBBY, "Velmora麻将", "0", "0"]
    return "".join(f + "$" for f in fields)


def have(tool):
    return shutil.which(tool) is not None


@unittest.skipUnless(have("Xvfb") and have("xdotool") and have("xprop") and have("xwininfo") and have("openbox"),
                     "needs Xvfb, xdotool, x11-utils and openbox (scripts/setup.sh installs them)")
class HandEndCase(TableClientCase):
    prefix = "mjhe-"

    def setUp(self):
        super().setUp()
        import lobbylink
        self.lobby = lobbylink.Window(LOBBY, lobbylink.open_folder(self.env))
        # The client keeps its hand history beside its program: a private copy.
        built = os.path.dirname(os.path.realpath(clienttest.ARGS.client))
        self.game = os.path.join(self.tmp, "game")
        os.mkdir(self.game)
        shutil.copy2(clienttest.ARGS.client, self.game)
        os.symlink(os.path.join(os.path.dirname(built), "common"), os.path.join(self.tmp, "common"))

    def tearDown(self):
        self.lobby.close()
        super().tearDown()

    def wait_log(self, path, pattern, timeout):
        end = time.time() + timeout
        while time.time() < end:
            if os.path.exists(path):
                with open(path, encoding="utf-8", errors="replace") as f:
                    hits = [line for line in f if pattern in line]
                if hits:
                    return hits
            time.sleep(0.05)
        self.fail(f"{pattern!r} did not appear in {path}")

    def wait_sent(self, log, name, count, timeout, direction="SEND"):
        end = time.time() + timeout
        while len([line for line in self.wait_log(log, name, timeout) if direction in line]) < count:
            if time.time() > end:
                with open(log, encoding="utf-8", errors="replace") as f:
                    tail = f.read().splitlines()[-15:]
                self.fail(f"{count} frames {name} did not all go out:\n" + "\n".join(l[:160] for l in tail))
            time.sleep(0.05)

    def wait_until(self, check, timeout, what):
        end = time.time() + timeout
        while time.time() < end:
            value = check()
            if value:
                return value
            time.sleep(0.05)
        self.fail(f"{what} did not happen")

    def xdo(self, *args):
        return subprocess.run(["xdotool", *args], env=self.xenv, capture_output=True, text=True, timeout=10)

    def xprop(self, *args):
        return subprocess.run(["xprop", *args], env=self.xenv, capture_output=True, text=True, timeout=10).stdout

    def windows(self, pid, title):
        return self.xdo("search", "--all", "--onlyvisible", "--pid", str(pid), "--name", title).stdout.split()

    def stacking(self):
        """The managed windows, bottom to top, as the window manager stacks them."""
        out = self.xprop("-root", "_NET_CLIENT_LIST_STACKING")
        return [int(w, 16) for w in out.split("#", 1)[1].replace(",", " ").split()] if "#" in out else []

    def viewable(self, wid):
        out = subprocess.run(["xwininfo", "-id", wid], env=self.xenv, capture_output=True, text=True).stdout
        return "IsViewable" in out

    def click(self, name):
        x, y = TARGETS[self.width][name]
        self.xdo("mousemove", str(self.origin[0] + x), str(self.origin[1] + y))
        time.sleep(0.2)
        self.xdo("click", "1")

    def answer(self, log, name, pattern, prompt_count, target):
        """Waits for the own prompt, then clicks as a player does when the
        countdown shows; the answer must come long before the countdown ends."""
        self.wait_sent(log, "MSG_PROMPT code=6 seat=8", prompt_count, 60)
        time.sleep(1.0)
        clicked = time.time()
        self.click(target)
        self.wait_until(lambda: any(pattern in line for line in self.wait_log(log, name, 10) if "RECV" in line),
                        REPLY_SECONDS / 2, f"the answer {pattern} to the prompt")
        self.assertLess(time.time() - clicked, REPLY_SECONDS / 2)

    @staticmethod
    def complete_png(path):
        try:
            read_png(path)
            return True
        except Exception:
            return False

    def snapshot(self, pid, n, name, width):
        """The whole screen (side windows included) and the game record board,
        through the client's snapshot hook."""
        os.kill(pid, signal.SIGUSR1)
        shot = os.path.join(self.tmp, "shots", f"screen-{n}.png")
        self.wait_until(lambda: self.complete_png(shot), 20, f"screen {name}")
        self.assertEqual(png_size(shot), (self.width, self.height))
        keep = os.environ.get("MJ_KEEP_SNAPSHOTS")
        if keep:
            shutil.copy(shot, os.path.join(keep, f"hand-end-{name}-{width}.png"))
            hero = os.path.join(self.tmp, "shots", f"snapshot-{n}-hero.png")
            if os.path.exists(hero):
                shutil.copy(hero, os.path.join(keep, f"hand-end-hero-{width}.png"))
        return shot

    def play_hand(self, width, height, player_left):
        self.width, self.height = width, height
        os.makedirs(os.path.join(self.tmp, "shots"), exist_ok=True)
        display = self.start_x(width, height)
        self.xenv = dict(self.env, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                         MJ_SNAPSHOT_DIR=os.path.join(self.tmp, "shots"))
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.xenv, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        self.procs.append(wm)
        self.wait_until(lambda: "window id" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK"), 15,
                        "the window manager")
        server, port, log = self.start_server(script(player_left), timeout=150, log_name=f"server-{width}.log")
        client = subprocess.Popen([os.path.join(self.game, "mjtable"), fast_line(port)], env=self.xenv,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.procs.append(client)
        table = self.wait_until(lambda: self.windows(client.pid, TABLE), 40, "the table window")[0]
        values = dict(line.split("=", 1) for line in self.xdo("getwindowgeometry", "--shell", table).stdout.split())
        self.origin = (int(values["X"]), int(values["Y"]))
        # The own discard clicked, the chance to peng passed with 过.
        self.answer(log, "MSG_DISCARD", "v=0,0,0,16513", 1, "tile")
        self.answer(log, "MSG_OPERATION", "v=1,", 2, "pass")
        # The revealed table, before the results come.
        self.wait_sent(log, "MSG_REVEAL_HAND", 12, 60)
        time.sleep(1.0)
        self.snapshot(client.pid, 1, "revealed", width)
        # The sheet: shown at the sixteenth settlement frame, 3 s before the
        # ready request, viewable and above the table.
        self.wait_sent(log, "MSG_SETTLE_ITEM", 16, 30)
        sheet = self.wait_until(lambda: self.windows(client.pid, SHEET), 5, "the settlement sheet shown")[0]
        self.assertTrue(self.viewable(sheet), "the sheet is not viewable")
        self.assertTrue(self.viewable(table), "the table is not viewable")
        order = self.stacking()
        self.assertGreater(order.index(int(sheet)), order.index(int(table)), "the sheet is behind the table")
        self.snapshot(client.pid, 2, "sheet", width)
        status = server.wait(timeout=60)
        client.kill()
        client.wait()
        err = client.stderr.read()
        with open(log, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        self.assertEqual(status, 0, server.stderr.read() + "\n".join(lines) + err)
        return lines

    def check_hand(self, width, height, player_left=False):
        lines = self.play_hand(width, height, player_left)
        last_settle = [line for line in lines if "SEND" in line and "MSG_SETTLE_ITEM" in line][-1]
        ready = [line for line in lines if "RECV" in line and "MSG_TABLE_STATUS" in line and "v=0,0,0,1" in line]
        self.assertEqual(len(ready), 1, "one ready request")
        waited = float(ready[0].split()[0]) - float(last_settle.split()[0])
        if player_left:
            # The held player-left frame is handled after the totals: it empties
            # west's seat and starts the 15-second countdown of a table waiting
            # for a player again, in place of the totals' 3 seconds.
            self.assertGreater(waited, 12.0, "the player-left frame was handled before the totals")
            self.assertLess(waited, 18.0)
        else:
            # The countdown shows 3, 2, 1 and 0 a second apart; the request goes
            # out at the next second.
            self.assertGreater(waited, 2.9, "the countdown runs 3 s in fast mode")
            self.assertLess(waited, 5.0)
        # The next hand's start went out after it and the client stayed connected.
        after = lines[lines.index(ready[0]):]
        self.assertTrue(any("MSG_HAND_START" in line and "SEND" in line for line in after))
        self.assertFalse(any("DISCONNECT" in line for line in after[:-2]), "\n".join(after))
        with open(os.path.join(self.game, "info.qr"), "rb") as f:
            saved = f.read()
        self.assertIn(b"[juNum:1]\r\n", saved)
        self.assertIn("最终分:2800".encode("gbk"), saved)
        self.assertIn("count( 3 )( 0 )".encode(), saved)

    def test_a_hand_played_to_its_end_at_full_scale(self):
        self.check_hand(1280, 1024)

    def test_a_hand_played_to_its_end_at_small_scale_with_a_player_leaving(self):
        self.check_hand(800, 600, player_left=True)


if __name__ == "__main__":
    clienttest.main()
