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
import subprocess
import time

import clienttest
from clienttest import (EAST, LOBBY, NORTH, SEATS, SHEET, SOUTH, TABLE, WEST, LobbyTableCase, count_lines,
                        deal_lines, hand_start_lines, needs_desktop, result_lines, reveal_lines, seating_lines,
                        settle_item_lines, with_token)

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


def deal():
    return deal_lines([(0x81, 0x82, 0x83, 0x84), (0x41, 0x42, 0x43, 0x44), (0x21, 0x22, 0x23, 0x24)], 0x11, 0x15)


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
    """Every other seat's hand laid open."""
    return reveal_lines((SOUTH, WEST, NORTH)) + ["sleep 2"]


AMOUNTS = {EAST: -1200, SOUTH: -800, WEST: -800, NORTH: 2800}


def results(player_left):
    lines = result_lines(AMOUNTS)
    if player_left:
        # West leaves while the result is being shown: held back, not stalling
        # the settlement behind it, and handled once the totals are up.
        lines.append('send code=MSG_PLAYER_LEFT seat=2 payload@16="text:west1"')
    # Each seat's rank and the hand's name; every frame names the hand.
    return lines + settle_item_lines(AMOUNTS, first_extra=f" payload@24={gbk('二级')} byte93=1",
                                     extra=f" payload@235={gbk('自摸清一色')}")


def paced(lines):
    """One frame at a time, so that the client handles each as it goes out."""
    out = []
    for line in lines:
        out += [line, "sleep 0.15"]
    return out


def script(player_left):
    lines = seating() + hand_start_lines() + deal() + paced(play()) + paced(reveal()) + paced(results(player_left))
    lines += ["wait code=MSG_TABLE_STATUS v3=1 timeout=30"]
    lines += hand_start_lines()
    lines += ["sleep 2"]
    return with_token(lines)


def fast_line(port: int) -> str:
    fields = ["alice", "secret", "127.0.0.1", str(port), "test", "0", "", "0", "", "",
              "1", LOBBY, "Velmora麻将", "0", "0"]
    return "".join(f + "$" for f in fields)


@needs_desktop()
class HandEndCase(LobbyTableCase):
    prefix = "mjhe-"

    def setUp(self):
        super().setUp()
        # The client keeps its hand history beside its program: a private copy.
        built = os.path.dirname(os.path.realpath(clienttest.ARGS.client))
        self.game = os.path.join(self.tmp, "game")
        os.mkdir(self.game)
        shutil.copy2(clienttest.ARGS.client, self.game)
        os.symlink(os.path.join(os.path.dirname(built), "common"), os.path.join(self.tmp, "common"))

    def wait_sent(self, log, name, count, timeout, direction="SEND"):
        self.wait_until(lambda: count_lines(log, direction, name) >= count, timeout,
                        f"all {count} frames {name} going out")

    def click(self, name):
        self.desk.click(*TARGETS[self.width][name], window=self.table)

    def answer(self, log, name, pattern, prompt_count, target):
        """Waits for the own prompt, then clicks as a player does when the
        countdown shows; the answer must come long before the countdown ends."""
        self.wait_sent(log, "MSG_PROMPT code=6 seat=8", prompt_count, 60)
        time.sleep(1.0)
        clicked = time.time()
        self.click(target)
        self.wait_until(lambda: count_lines(log, "RECV", name, pattern), REPLY_SECONDS / 2,
                        f"the answer {pattern} to the prompt")
        self.assertLess(time.time() - clicked, REPLY_SECONDS / 2)

    def snapshot(self, name, width):
        """The whole screen (side windows included) and the game record board,
        through the client's snapshot hook."""
        n = self.snap()
        shot, _ = self.screen_shot(n, name)
        keep = os.environ.get("MJ_KEEP_SNAPSHOTS")
        if keep:
            shutil.copy(shot, os.path.join(keep, f"hand-end-{name}-{width}.png"))
            hero = os.path.join(self.snapshots, f"snapshot-{n}-hero.png")
            if os.path.exists(hero):
                shutil.copy(hero, os.path.join(keep, f"hand-end-hero-{width}.png"))
        return shot

    def play_hand(self, width, height, player_left):
        self.start_desktop(width, height, snapshots=os.path.join(self.tmp, "shots"))
        server, port, log = self.start_server(script(player_left), timeout=150, log_name=f"server-{width}.log")
        self.tails = [("the server's log", log)]
        client = subprocess.Popen([os.path.join(self.game, "mjtable"), fast_line(port)], env=self.xenv,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.procs.append(client)
        self.pid = client.pid
        self.table = table = self.desk.window(client.pid, TABLE, 40, "the table window")
        # The own discard clicked, the chance to peng passed with 过.
        self.answer(log, "MSG_DISCARD", "v=0,0,0,16513", 1, "tile")
        self.answer(log, "MSG_OPERATION", "v=1,", 2, "pass")
        # The revealed table, before the results come.
        self.wait_sent(log, "MSG_REVEAL_HAND", 12, 60)
        time.sleep(1.0)
        self.snapshot("revealed", width)
        # The sheet: shown at the sixteenth settlement frame, 3 s before the
        # ready request, viewable and above the table.
        self.wait_sent(log, "MSG_SETTLE_ITEM", 16, 30)
        sheet = self.desk.window(client.pid, SHEET, 5, "the settlement sheet shown")
        self.assertTrue(self.desk.viewable(table), "the table is not viewable")
        self.assert_in_front(sheet, table, "the sheet")
        self.snapshot("sheet", width)
        status, err = self.finish(server, client, timeout=60)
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
