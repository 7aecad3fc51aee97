"""Claims in a hand dealt by the scripted server, with the client's synthetic
pointer (tile_flow_driver): the other seats chi, peng and gang, the own prompt
offers peng and pass, a press on peng sends the request, the server's
broadcast lays the own meld and the player discards; the table with melds of
all four seats is rendered at both scales. A second hand ends with the own
self-drawn win: a press on hu sends request 128."""

import os

import clienttest
from clienttest import LobbyTableCase, png_size

# Seat codes as seen from an unseated own code 0: 8 left, 4 top, 2 right.
OWN_TILES = [[0x81, 0x82, 0x83, 0x84], [0x41, 0x42, 0x43, 0x26], [0x26, 0x27, 0x28, 0x29]]


def deal(own_draws):
    lines = ["wait login", "send code=MSG_LOGIN v=0,8,0,1", "sleep 0.5"]
    for own in OWN_TILES:
        lines.append("send code=1 seat=0 v=" + ",".join(hex(t) for t in own))
        lines += [f"send code=1 seat={s} v=0,0,0,0" for s in (8, 4, 2)]
    # One single draw each, then the own fifth: fourteen own tiles, the deal over.
    lines.append(f"send code=5 seat=0 v3={own_draws[0]:#x}")
    lines += [f"send code=5 seat={s}" for s in (8, 4, 2)]
    lines.append(f"send code=5 seat=0 v3={own_draws[1]:#x}")
    return "\n".join(lines) + "\n"


# The own first discard (the drawn red dragon, the last tile), then: left
# discards 7万 and right chis it; right discards 9条 and top pengs it; top
# discards 8筒 and left makes an exposed gang of it, draws its replacement and
# discards 6条; the own prompt offers peng and pass.
PENG_HAND = deal([0x11, 0x15]) + """send code=6 seat=0 v0=1 byte100=8
wait code=7 v0=1 byte259=1 byte260=2
wait code=2 v3=0x4015 byte259=1 byte260=2
send code=2 seat=0 v3=0x15
send code=5 seat=8
send code=2 seat=8 v3=0x47
sleep 0.3
send code=7 seat=2 v=4,0x45,0x46,0x47
send code=2 seat=2 v3=0x29
sleep 0.3
send code=7 seat=4 v=8,0x29,0x29,0x29
send code=2 seat=4 v3=0x88
sleep 0.3
send code=7 seat=8 v=16,0x88,0x88,0x88
send code=5 seat=8
send code=2 seat=8 v3=0x26
send code=6 seat=0 v0=9 byte100=8
wait code=7 v=8,0x2026,0x2026,0x2026 byte259=1 byte260=2 timeout=10
send code=7 seat=0 v=8,0x26,0x26,0x26
send code=6 seat=0 v0=1 byte100=8
wait code=7 v0=1 timeout=10
wait code=2 v0=0 timeout=10
sleep 4
"""

# Fourteen tiles after the deal and the own prompt offers hu and pass.
HU_HAND = deal([0x11, 0x11]) + """send code=6 seat=0 v0=129 byte100=8
wait code=7 v=128,0,0,0 byte259=1 byte260=2 timeout=10
expect_none 1 code=7 v0=1
send code=7 seat=0 v0=128
sleep 1
"""


class ClaimsCase(LobbyTableCase):
    prefix = "mjcl-"

    def test_a_press_on_peng_claims_the_discard_and_the_broadcast_lays_the_meld(self):
        for w, h in ((1024, 768), (800, 600)):
            with self.subTest(screen=f"{w}x{h}"):
                shot = os.path.join(clienttest.ARGS.out, f"claims_{w}x{h}.png")
                if os.path.exists(shot):
                    os.remove(shot)
                err = self.run_hand(PENG_HAND, [clienttest.ARGS.driver, "--claim", "1", "--turns", "2", "--shot",
                                                shot, "--shot-after-ms", "2500", "--"], self.screen(w, h))
                self.assertIn("driver: press claim 1", err)
                self.assertEqual(err.count("driver: press image"), 2, err)
                self.assertIn("driver: shot written", err)
                pw, ph = png_size(shot)
                self.assertGreaterEqual(pw, w - 16)
                self.assertGreaterEqual(ph, h - 40)

    def test_a_press_on_hu_after_a_self_draw_sends_the_win(self):
        err = self.run_hand(HU_HAND, [clienttest.ARGS.driver, "--no-press", "--claim", "3", "--"],
                            self.screen(1024, 768))
        self.assertIn("driver: press claim 3", err)


if __name__ == "__main__":
    clienttest.main("--driver", "--out")
