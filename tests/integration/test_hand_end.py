"""A whole hand with the real client and the scripted server, in fast mode:
seating, deal, the own turn left to time out, discards and claims of the other
seats, the win, the reveal, the four results, the sixteen settlement frames,
then the next hand. The client must write "info.qr" with section "juNum:1",
send the ready request (code 16, value(3) 1) after the 3-second countdown that
the totals start, and start the next hand. In the second run a player-left
frame comes between the results and the settlement: it must not stall the
settlement behind it and is handled once the totals are up (its own 15-second
countdown then replaces the totals' one). Pictures of the revealed table, the
settlement sheet over it and the game record board are taken at both scales."""

import os
import shutil
import signal
import subprocess
import time

import clienttest
from clienttest import TableClientCase, png_size, with_token, seating_lines, le_hex

EAST, SOUTH, WEST, NORTH = 8, 4, 2, 1
SEATS = [(EAST, "alice", "爱丽丝", "m3", 1), (SOUTH, "south1", "南家", "w2", 0),
         (WEST, "west1", "西家", "m5", 1), (NORTH, "north1", "北家", "w8", 0)]
LOBBY = "Quorrin山庄"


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


def play():
    """The own turn times out (the client passes and discards its newest tile,
    0x15); south pengs it and discards, west draws and discards, the player's
    chance to peng it times out as a pass, north draws and wins by self-draw."""
    return [
        "send code=MSG_PROMPT seat=8 v0=1 byte100=2",
        "wait code=MSG_DISCARD v3=0x4015 timeout=15",
        "send code=MSG_DISCARD seat=8 v3=0x15",
        "send code=MSG_OPERATION seat=4 v=8,0x15,0x15,0x15",
        "send code=MSG_DISCARD seat=4 v3=0x29",
        "send code=MSG_DRAW seat=2",
        "send code=MSG_DISCARD seat=2 v3=0x46",
        # The player may peng west's discard; left to time out, the client passes.
        "send code=MSG_PROMPT seat=8 v0=9 byte100=2",
        "wait code=MSG_OPERATION v0=1 timeout=10",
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

    def wait_sent(self, log, name, count, timeout):
        end = time.time() + timeout
        while len([line for line in self.wait_log(log, name, timeout) if "SEND" in line]) < count:
            if time.time() > end:
                with open(log, encoding="utf-8", errors="replace") as f:
                    tail = f.read().splitlines()[-15:]
                self.fail(f"{count} frames {name} did not all go out:\n" + "\n".join(l[:160] for l in tail))
            time.sleep(0.05)

    def snapshot(self, pid, n, name, width):
        os.kill(pid, signal.SIGUSR1)
        shot = os.path.join(self.tmp, "shots", f"snapshot-{n}.png")
        end = time.time() + 10
        while not os.path.exists(shot) and time.time() < end:
            time.sleep(0.05)
        time.sleep(0.5)
        self.assertTrue(os.path.exists(shot), "no snapshot")
        keep = os.environ.get("MJ_KEEP_SNAPSHOTS")
        if keep:
            shutil.copy(shot, os.path.join(keep, f"hand-end-{name}-{width}.png"))
            hero = os.path.join(self.tmp, "shots", f"snapshot-{n}-hero.png")
            if os.path.exists(hero):
                shutil.copy(hero, os.path.join(keep, f"hand-end-hero-{width}.png"))
        return png_size(shot)

    def play_hand(self, width, height, player_left):
        os.makedirs(os.path.join(self.tmp, "shots"), exist_ok=True)
        env = dict(self.screen(width, height), MJ_SNAPSHOT_DIR=os.path.join(self.tmp, "shots"))
        server, port, log = self.start_server(script(player_left), timeout=120, log_name=f"server-{width}.log")
        client = subprocess.Popen([os.path.join(self.game, "mjtable"), fast_line(port)], env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.procs.append(client)
        # The revealed table, before the results come.
        self.wait_sent(log, "MSG_REVEAL_HAND", 12, 60)
        time.sleep(1.0)
        self.snapshot(client.pid, 1, "revealed", width)
        # The sheet: shown at the sixteenth settlement frame, 3 s before the ready request.
        self.wait_sent(log, "MSG_SETTLE_ITEM", 16, 30)
        time.sleep(1.0)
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
