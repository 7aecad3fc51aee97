"""The real client as a spectator: a command line that does not end with "$"
follows the player with id 5002. The scripted server sends the watch-mode hand
header, the four players, the hand start, the table-state group of the hand in
progress, then discards, draws and a peng of other seats and of the followed
one, a burst of 300 chat frames while the spectator pauses over a discard, and
the reveal and the results. The server must receive nothing but keep-alives
after the login; the burst must be taken whole and in order without the client
ending; pictures of the table at both scales mid-hand, after the burst and at
the hand's end, each looked at: the melds face up where their seats lay them,
every hand face down until the reveal lays them open, a bare centre."""

import os
import subprocess
import time

import clienttest
from clienttest import LobbyTableCase, le_hex, png_size, read_png, reveal_lines, seat_state_lines, with_token

FOLLOWED = 5002
# Seat codes 8 east, 4 south (followed), 2 west, 1 north.
SEATS = [(8, "east1", "东家", "m3", 1, 5001), (4, "alice", "爱丽丝", "w2", 0, FOLLOWED),
         (2, "west1", "西家", "m10", 1, 5003), (1, "north1", "北家", "w10", 0, 5004)]
BURST = 300


# Where the spectator's table shows tiles, as boxes (left, top, right, bottom)
# in pixels of the 1024 x 768 table area.
BOXES = {
    "the followed seat's melds (red dragon, peng of 3万)": (20, 565, 192, 615),
    "the followed hand": (357, 570, 832, 640),
    "the top seat's peng of 5条, claimed in play": (604, 122, 702, 160),
    "the top seat's gang of 7筒": (706, 122, 807, 160),
    "the right seat's chi": (912, 490, 967, 555),
    "the top hand": (267, 122, 517, 160),
    "the left hand": (85, 262, 180, 520),
    "the right hand": (862, 282, 940, 470),
    "the centre": (390, 300, 640, 430),
}


def to_picture(box, width):
    """A box of the table area in the picture's pixels: at full scale the
    window adds its frame (8 pixels) and caption (20); the small table fills
    the picture and is 0.78125 of the design."""
    ox, oy, s = (8, 20, 1.0) if width > 1024 else (0, 0, width / 1024)
    x0, y0, x1, y1 = box
    return int(ox + x0 * s), int(oy + y0 * s), int(ox + x1 * s), int(oy + y1 * s)


def face_share(rows, box):
    """The share of a box's pixels that are tile faces (near white)."""
    x0, y0, x1, y1 = box
    pixels = [rows[y][x] for y in range(y0, y1) for x in range(x0, x1)]
    return sum(1 for r, g, b in pixels if r > 200 and g > 200 and b > 190) / len(pixels)


def outlines(rows, box, across):
    """Changes of brightness along the box's middle row (or column): the
    outlines of the tiles it crosses, face up or down."""
    x0, y0, x1, y1 = box
    if across:
        line = rows[(y0 + y1) // 2][x0:x1]
    else:
        line = [row[(x0 + x1) // 2] for row in rows[y0:y1]]
    lum = [0.3 * r + 0.59 * g + 0.11 * b for r, g, b in line]
    return sum(1 for a, b in zip(lum, lum[1:]) if abs(a - b) > 25)


def table_problems(path, revealed):
    """What the spectator's picture gets wrong: melds not face up, a hand not
    drawn, a hand face up before the reveal (or down after it), tiles in the
    centre."""
    w, _, rows = read_png(path)
    box = {k: to_picture(b, w) for k, b in BOXES.items()}
    names = list(BOXES)
    own_melds, own_hand, top_peng, top_gang, right_melds, top_hand, left_hand, right_hand, centre = names
    problems = []
    for where, least in ((own_melds, 0.4), (top_peng, 0.4), (top_gang, 0.3), (right_melds, 0.2)):
        if face_share(rows, box[where]) < least:
            problems.append(f"{where} not face up")
    for where, tiles, across in ((own_hand, 9, True), (top_hand, 6, True), (left_hand, 6, False),
                                 (right_hand, 6, False)):
        if outlines(rows, box[where], across) < tiles:
            problems.append(f"{where} not drawn")
    if revealed:
        for where, least in ((own_hand, 0.3), (top_hand, 0.3), (left_hand, 0.15), (right_hand, 0.15)):
            if face_share(rows, box[where]) < least:
                problems.append(f"{where} not laid open")
    else:
        for where in (own_hand, top_hand):
            if face_share(rows, box[where]) > 0.03:
                problems.append(f"{where} shows faces before the reveal")
    if face_share(rows, box[centre]) > 0.01:
        problems.append("tiles in the centre")
    return problems


def watch_line(port: int) -> str:
    return "".join(f + "$" for f in ["watcher", "secret", "127.0.0.1", str(port), "旁观"]) + str(FOLLOWED)


def server_script() -> str:
    lines = ["wait login", "send code=MSG_LOGIN v=0,8,0,1"]
    # East deals, dice 3 and 5, the wild tile 0x25 (5条); then the players.
    lines.append("send code=MSG_HAND_HEADER seat=8 v=3,5,37,0")
    for code, login, nick, face, sex, uid in SEATS:
        lines.append(f'send code=MSG_PLAYER_INFO seat={code} payload@16="text:{nick}" '
                     f'payload@48="text:{face}" byte64={sex} payload@96={le_hex(5000)} '
                     f'payload@112="text:一级" payload@168="text:{login}" payload@184="text:新手" '
                     f'payload@226={le_hex(uid)}')
    lines.append("send code=MSG_HAND_START seat=8 v=3,5,2,4")
    lines.append("sleep 4")
    lines += seat_state_lines()  # the hand in progress that clienttest describes
    lines.append("sleep 2")
    # East discards; the followed seat draws and discards; west discards and
    # north pengs it (announced: balloon, word, two seconds), then discards.
    lines += ["send code=MSG_DISCARD seat=8 v3=0x13",
              "send code=MSG_DRAW seat=4 v3=0x35",
              "send code=MSG_PROMPT seat=4 v=1 byte100=5",  # the followed seat's turn: not the spectator's
              "send code=MSG_DISCARD seat=4 v3=0x81",
              "send code=MSG_DRAW seat=2 v3=0x36",
              "send code=MSG_DISCARD seat=2 v3=0x25",
              "send code=MSG_OPERATION seat=1 v=8,0x25,0x25,0x25",
              "send code=MSG_DISCARD seat=1 v3=0x21",
              "sleep 9",
              "send code=MSG_IGNORED v=1",  # marks the mid-hand picture in the log
              "sleep 3"]
    # A discard, and at once a burst of numbered chat lines that waits behind
    # its pause: more than the receive ring holds.
    lines.append("send code=MSG_DRAW seat=8 v3=0x14")
    lines.append("send code=MSG_DISCARD seat=8 v3=0x14")
    for n in range(1, BURST + 1):
        lines.append(f'send code=MSG_CHAT payload@16="text:n{n:03d}"')
    lines.append("sleep 25")
    lines += ["send code=MSG_IGNORED v=3", "sleep 3"]  # the burst is through
    # The followed seat wins on its draw; the other hands are laid open (more
    # tiles than any of them holds) and the hand ends with no payments.
    lines += ["send code=MSG_DRAW seat=4 v3=0x36", "send code=MSG_OPERATION seat=4 v=128"]
    lines += reveal_lines((8, 2, 1))
    lines.append("sleep 2")
    for code, *_ in SEATS:
        lines.append(f"send code=MSG_HAND_RESULT seat={code}")
    lines += ["sleep 1", "send code=MSG_IGNORED v=2", "sleep 20"]
    return with_token(lines)


class WatchCase(LobbyTableCase):
    prefix = "mjwa-"

    def run_watch(self, width, height):
        env = dict(self.screen(width, height), MJ_SNAPSHOT_DIR=self.tmp)
        server, port, log = self.start_server(server_script(), timeout=120, log_name=f"server-{width}.log")
        err_path = os.path.join(self.tmp, f"client-{width}.err")
        with open(err_path, "w") as err:
            client = subprocess.Popen([clienttest.ARGS.client, watch_line(port)], env=env,
                                      stdout=subprocess.DEVNULL, stderr=err)
        self.procs.append(client)

        # Mid-hand, after the peng and its announcement.
        self.wait_for(log, "code=26 seat=0 b5=0 b7=0 v=1,", 60)
        time.sleep(1.5)
        shot, state = self.snapshot(client, err_path, 1)
        self.keep(shot, f"watch-{width}x{height}.png")
        self.assertEqual(png_size(shot), (1040, 796) if width > 1024 else (width, height))
        self.assertIn("tiles=136 ", state, "every tile is somewhere on the table")
        self.assertEqual(table_problems(shot, revealed=False), [])

        # The burst was taken whole and in order: the ticker's first line is the
        # last line but one.
        self.wait_for(log, "code=26 seat=0 b5=0 b7=0 v=3,", 90)
        time.sleep(1.5)
        self.assertIsNone(client.poll(), "the spectator's client keeps running")
        shot, state = self.snapshot(client, err_path, 2)
        self.keep(shot, f"watch-after-burst-{width}x{height}.png")
        self.assertIn(f"sysmsg=n{BURST - 1:03d}", state)
        self.assertEqual(table_problems(shot, revealed=False), [])

        # The hand's end as a spectator sees it: the hands laid open, the
        # continue prompt, and no countdown or ready request of its own.
        self.wait_for(log, "code=26 seat=0 b5=0 b7=0 v=2,", 60)
        time.sleep(1.5)
        shot, state = self.snapshot(client, err_path, 3)
        self.keep(shot, f"watch-end-{width}x{height}.png")
        self.assertIn("sysmsg=请点击【继续】按钮继续游戏！", state)
        self.assertEqual(table_problems(shot, revealed=True), [])
        self.assertIsNone(client.poll())

        with open(log, encoding="utf-8", errors="replace") as f:
            received = [line for line in f if " RECV " in line]
        self.assertTrue(received and "code=18" in received[0], received[:1])
        others = [line for line in received[1:] if "code=24 " not in line]
        self.assertEqual(others, [], "a spectator sends nothing but keep-alives")
        self.assertGreaterEqual(len(received), 3, "keep-alives every 5 seconds")
        with open(err_path, encoding="utf-8", errors="replace") as f:
            err = f.read()
        self.assertNotIn("dropped", err)
        self.assertNotIn("run-time error", err)

    def test_a_hand_watched_at_full_scale(self):
        self.run_watch(1280, 1024)

    def test_a_hand_watched_at_small_scale(self):
        self.run_watch(800, 600)


if __name__ == "__main__":
    clienttest.main()
