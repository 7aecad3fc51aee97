"""The demo's narrator: what it tells from the server's and the lobby's logs,
and when."""

import os
import sys
import unittest

import toolsupport  # noqa: F401  (puts tools/ on the path)
import mjproto
from mjproto import Frame, build_frame

sys.path.insert(0, os.path.join(toolsupport.TOOLS, "demo"))
import narrate  # noqa: E402

EAST, SOUTH, WEST, NORTH = 8, 4, 2, 1


class Replay:
    """Feeds log lines to a narrator at given moments (the server's log time
    and the narrator's clock run together here) and collects what it tells."""

    def __init__(self):
        self.narrator = narrate.Narrator()
        self.told = []
        self.seq = 0

    def frame(self, direction, at, code, seat=0, values=(), **kw):
        self.seq += 1
        line = mjproto.format_frame_line(Frame(build_frame(code, seat, values, **kw)), direction, self.seq, at)
        self.told += self.narrator.server(mjproto.parse_log_line(line), at)

    def send(self, at, code, seat=0, values=(), **kw):
        self.frame("SEND", at, code, seat, values, **kw)

    def recv(self, at, code, values=(), **kw):
        self.frame("RECV", at, code, EAST, values, **kw)

    def lobby(self, at, text):
        self.told += self.narrator.lobby(f"{at:.3f} {text}", at)

    def wait(self, at):
        self.told += self.narrator.due(at)

    def take(self):
        told, self.told = self.told, []
        return told


def prompt(replay, at, seat, offered, seconds):
    replay.send(at, 6, seat, (offered, 0, 0, 0), set_bytes={100: seconds})


class Narration(unittest.TestCase):
    def dealt(self):
        r = Replay()
        r.send(0.0, 3, EAST, payload={16: b"demo"})
        r.send(0.0, 3, WEST, payload={16: b"west1"})
        r.send(1.0, 41, EAST, (3, 5, 37, 0))
        r.send(1.0, 4, EAST, (3, 5, 2, 4))
        r.lobby(1.1, "RECV GAME_HAND_START msg=0x467 wparam=0x0 lparam=0x0 pid=1")
        r.send(2.0, 1, EAST, (0x81, 0x81, 0x82, 0x83))
        r.send(2.2, 1, SOUTH)
        r.send(2.4, 5, WEST)
        r.send(2.6, 5, EAST, (0, 0, 0, 0x15))
        self.assertEqual(r.take(), [
            "you sit in the east seat", "west1 sits in the west seat",
            "a new hand starts and you are the dealer", "the dice show 3 and 5, then 2 and 4",
            "you are dealt 1筒 1筒 2筒 3筒", "you draw 红中"])
        return r

    def test_a_discard_is_told_as_a_discard_and_a_pass_only_on_a_claim(self):
        r = self.dealt()
        prompt(r, 5.0, EAST, 1, 30)
        # The client passes before every discard it sends.
        r.recv(7.0, 7, (1, 0, 0, 0))
        r.recv(7.05, 2, (0, 0, 0, 0x4081))
        r.wait(8.0)
        self.assertEqual(r.take(), ["it is your turn: click a tile within 30 seconds to discard it",
                                    "you discard 1筒"])
        r.send(7.1, 2, EAST, (0, 0, 0, 0x81))
        r.send(8.0, 7, SOUTH, (8, 0x81, 0x81, 0x81))
        r.send(9.0, 2, WEST, (0, 0, 0, 0x11))
        prompt(r, 9.0, EAST, 9, 15)
        self.assertEqual(r.take(), ["south takes your 1筒 for a peng", "west discards 东风",
                                    "you may peng west's 东风 (click its button) or pass (过) within 15 seconds"])
        # A pass on the claim: told once no discard has followed it.
        r.recv(11.0, 7, (1, 0, 0, 0))
        r.wait(11.2)
        self.assertEqual(r.take(), [])
        r.wait(11.6)
        self.assertEqual(r.take(), ["you pass on west's 东风"])
        # A claim instead, and the own meld laid out by the server.
        prompt(r, 20.0, EAST, 9, 15)
        r.recv(21.0, 7, (8, 0x2011, 0x2011, 0))
        r.send(21.1, 7, EAST, (8, 0x11, 0x11, 0x11))
        self.assertEqual(r.take()[1:], ["you call peng on west's 东风", "your peng of 东风 is laid out"])

    def test_two_timeouts_tell_the_automatic_boss_key_in_either_log_order(self):
        for minimise_first in (False, True):
            with self.subTest(minimise_first=minimise_first):
                r = self.dealt()
                prompt(r, 5.0, EAST, 1, 30)
                r.recv(36.0, 7, (1, 0, 0, 0))
                r.recv(36.05, 2, (0, 0, 0, 0x4015))
                r.send(37.0, 2, WEST, (0, 0, 0, 0x11))
                prompt(r, 37.0, EAST, 9, 15)
                self.assertEqual(r.take()[1:], [
                    "the time is up: the client discards your newest tile, 红中, for you",
                    "west discards 东风",
                    "you may peng west's 东风 (click its button) or pass (过) within 15 seconds"])
                minimise = "RECV MINIMIZE msg=0x112 wparam=0xf020 lparam=0x0 pid=1"
                if minimise_first:
                    r.lobby(53.0, minimise)
                r.recv(53.05, 7, (1, 0, 0, 0))
                r.wait(53.7)
                if not minimise_first:
                    r.lobby(53.8, minimise)
                told = r.take()
                self.assertIn("the time is up: the client passes on west's 东风 for you", told)
                self.assertIn(narrate.AUTO_BOSS_KEY, told)
                self.assertEqual(len(told), 2)
                # Hidden, the table plays each turn itself; bringing it back is told.
                r.send(55.0, 5, EAST, (0, 0, 0, 0x29))
                prompt(r, 55.0, EAST, 1, 30)
                r.recv(57.0, 7, (1, 0, 0, 0))
                r.recv(57.05, 2, (0, 0, 0, 0x4029))
                r.lobby(60.0, minimise)
                self.assertEqual(r.take(), ["you draw 9条",
                                            "it is your turn; the hidden table plays it by itself in a second",
                                            "the hidden table discards 9条 for you",
                                            "the table is back and plays as before"])

    def test_the_players_own_minimise_is_no_timeout(self):
        r = self.dealt()
        prompt(r, 5.0, EAST, 1, 30)
        r.lobby(8.0, "RECV MINIMIZE msg=0x112 wparam=0xf020 lparam=0x0 pid=1")
        r.recv(12.0, 7, (1, 0, 0, 0))
        r.recv(12.05, 2, (0, 0, 0, 0x4081))
        self.assertEqual(r.take()[1:], ["you discard 1筒"])

    def test_the_hands_end_and_leaving(self):
        r = self.dealt()
        r.send(9.0, 2, WEST, (0, 0, 0, 0x29))
        r.send(10.0, 5, NORTH)
        r.send(11.0, 7, NORTH, (128, 0x33, 0, 0))
        for seat, gold, won in ((EAST, 1200, 0), (SOUTH, 800, 0), (WEST, 800, 0), (NORTH, 2800, 1)):
            r.send(12.0, 9, seat, (0, won), payload={16: gold.to_bytes(8, "little")})
        for _ in range(16):
            r.send(12.5, 17, EAST)
        r.recv(30.0, 16, (0, 0, 0, 1))
        r.recv(40.0, 16)
        r.lobby(41.0, "CLIENT_END terminating")
        r.lobby(41.1, "CLIENT_EXIT code=-15 signal=SIGTERM")
        self.assertEqual(r.take(), [
            "west discards 9条", "north draws a tile", "north wins by self-draw",
            "the hand is settled: you lose 1200, south loses 800, west loses 800 and north wins 2800 gold;"
            " the settlement sheet is shown",
            "the next hand starts when you click 继续 or when the 15-second countdown ends",
            "you are ready for the next hand",
            "you leave the table: the client tells the server and goes back to the lobby",
            "the lobby ends the table client"])
        r.lobby(42.0, "CLIENT_EXIT code=3")
        self.assertEqual(r.take(), [])
        other = Replay()
        other.lobby(1.0, "CLIENT_EXIT code=3")
        self.assertEqual(other.take(), ["the table client has ended by itself (exit status 3)"])


if __name__ == "__main__":
    unittest.main()
