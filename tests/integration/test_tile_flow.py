"""A hand dealt by the scripted server up to the own discard: 12 deals and 5
draws, the own prompt, then either a press on the newest tile (the client with
a synthetic pointer) or the reply countdown running out (the real client);
both send the pass, then the discard of the newest tile with the token at
bytes 259-260. The pressed run also plays a few discards of the other seats
and renders the table at both scales."""

import os

import clienttest
from clienttest import LobbyTableCase, png_size, read_png

OWN, LEFT, TOP, RIGHT = 0, 8, 4, 2  # seat codes as seen from an unseated own code 0

DEAL = """wait login
send code=MSG_LOGIN v=0,8,0,1
sleep 0.5
send code=1 seat=0 v=0x81,0x82,0x83,0x84
send code=1 seat=8 v=0,0,0,0
send code=1 seat=4 v=0,0,0,0
send code=1 seat=2 v=0,0,0,0
send code=1 seat=0 v=0x41,0x42,0x43,0x44
send code=1 seat=8 v=0,0,0,0
send code=1 seat=4 v=0,0,0,0
send code=1 seat=2 v=0,0,0,0
send code=1 seat=0 v=0x21,0x22,0x23,0x24
send code=1 seat=8 v=0,0,0,0
send code=1 seat=4 v=0,0,0,0
send code=1 seat=2 v=0,0,0,0
send code=5 seat=0 v3=0x11
send code=5 seat=8
send code=5 seat=4
send code=5 seat=2
send code=5 seat=0 v3=0x17
"""

# The newest tile is the last both ways: an honour above every other tile, so
# also the last once the completed hand is sorted.
REPLY = """wait code=7 v0=1 byte259=1 byte260=2 timeout={t}
wait code=2 v0=0 v3=0x4017 byte259=1 byte260=2 timeout={t}
"""

# The own discard broadcast, then each other seat draws and discards once and
# the own seat draws: every discard is laid into its pile by the next draw.
DISCARDS = """send code=2 seat=0 v3=0x17
send code=5 seat=8
send code=2 seat=8 v3=0x25
send code=5 seat=4
send code=2 seat=4 v3=0x15
send code=5 seat=2
send code=2 seat=2 v3=0x46
send code=5 seat=0 v3=0x15
sleep 4
"""


# Where the table shows tiles once the discards are played, as boxes (left, top,
# right, bottom) on the 1024 x 768 layout; the small one is the same scaled.
OWN_HAND = (210, 575, 840, 640)                 # 14 tiles face up
DISCARDS_SHOWN = {"top-left pile": (285, 238, 335, 272), "top-right pile": (633, 238, 667, 272),
                  "left pile": (357, 438, 395, 485), "right pile": (757, 438, 807, 472)}
BARE_CENTRE = (400, 280, 620, 480)


def face_share(rows, box, scale):
    """The share of a box's pixels that are tile faces (near white)."""
    x0, y0, x1, y1 = (int(v * scale) for v in box)
    pixels = [rows[y][x] for y in range(y0, y1) for x in range(x0, x1)]
    return sum(1 for r, g, b in pixels if r > 200 and g > 200 and b > 190) / len(pixels)


def edges_across(rows, y, x0, x1, scale):
    """Changes of brightness along a row: the outlines of the tiles it crosses."""
    lum = [0.3 * r + 0.59 * g + 0.11 * b for r, g, b in rows[int(y * scale)][int(x0 * scale):int(x1 * scale)]]
    return sum(1 for a, b in zip(lum, lum[1:]) if abs(a - b) > 25)


def edges_down(rows, x, y0, y1, scale):
    lum = [0.3 * r + 0.59 * g + 0.11 * b for r, g, b in (row[int(x * scale)] for row in rows[int(y0 * scale):int(y1 * scale)])]
    return sum(1 for a, b in zip(lum, lum[1:]) if abs(a - b) > 25)


def table_problems(path):
    """What the picture of the played table lacks: the own hand, the other
    three hands, the four discards in their piles, a bare centre."""
    w, _, rows = read_png(path)
    scale = w / 1024
    problems = []
    if face_share(rows, OWN_HAND, scale) < 0.4:
        problems.append("own hand not face up along the bottom")
    for where, box in DISCARDS_SHOWN.items():
        if face_share(rows, box, scale) < 0.3:
            problems.append(f"no discard in the {where}")
    if edges_across(rows, 150, 250, 750, scale) < 13:
        problems.append("no hand at the top")
    if edges_down(rows, 160, 265, 530, scale) < 4:
        problems.append("no hand at the left")
    if edges_down(rows, 885, 265, 530, scale) < 4:
        problems.append("no hand at the right")
    if face_share(rows, BARE_CENTRE, scale) > 0.01:
        problems.append("tiles in the centre")
    return problems


class TileFlowCase(LobbyTableCase):
    prefix = "mjtf-"

    def test_a_press_on_the_newest_tile_passes_then_discards_it(self):
        for w, h in ((1024, 768), (800, 600)):
            with self.subTest(screen=f"{w}x{h}"):
                shot = os.path.join(clienttest.ARGS.out, f"tile_flow_{w}x{h}.png")
                if os.path.exists(shot):
                    os.remove(shot)
                err = self.run_hand(DEAL + "send code=6 seat=0 v0=1 byte100=8\n" + REPLY.format(t=10) + DISCARDS,
                                    [clienttest.ARGS.driver, "--shot", shot, "--shot-after-ms", "3500", "--"],
                                    self.screen(w, h))
                self.assertIn("driver: press image", err)
                self.assertIn("driver: shot written", err)
                pw, ph = png_size(shot)
                self.assertGreaterEqual(pw, w - 16)
                self.assertGreaterEqual(ph, h - 40)
                self.assertEqual(table_problems(shot), [])

    def test_a_turn_left_to_time_out_passes_and_discards_the_newest_tile(self):
        # Two seconds on the countdown, then the scheduler plays the turn.
        self.run_hand(DEAL + "send code=6 seat=0 v0=1 byte100=2\n" + REPLY.format(t=8),
                      [clienttest.ARGS.client], self.screen(1024, 768))


if __name__ == "__main__":
    clienttest.main("--driver", "--out")
