#!/usr/bin/env python3
"""Follows the demo's server and lobby logs and tells, one short line per
event, who did what at the table. The logs themselves (with every frame's hex
dump) stay in their files.

    narrate.py SERVER_LOG LOBBY_LOG
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import mjproto  # noqa: E402

SEATS = {8: "east", 4: "south", 2: "west", 1: "north"}
OWN = 8
HONOURS = ["东风", "南风", "西风", "北风", "红中", "发财", "白板"]
SUITS = {2: "条", 4: "万", 8: "筒"}
OPERATIONS = {1: "passes", 4: "chis", 8: "pengs", 16: "gangs", 32: "gangs (concealed)", 64: "gangs (added)",
              128: "wins"}


def tile(code: int) -> str:
    code &= 0xFF
    suit, rank = code >> 4, code & 15
    if suit == 1 and 1 <= rank <= 7:
        return HONOURS[rank - 1]
    return f"{rank}{SUITS[suit]}" if suit in SUITS and 1 <= rank <= 9 else f"tile {code:#04x}"


def who(seat: int) -> str:
    seat &= 15
    return "you" if seat == OWN else SEATS.get(seat, f"seat {seat}")


def amount(raw: bytes, at: int) -> int:
    return int.from_bytes(raw[at:at + 8], "little", signed=True)


class Narrator:
    def __init__(self):
        self.revealed = set()
        self.settled = 0

    def server(self, entry, line: str) -> str | None:
        if entry.event in ("ACCEPT",):
            return "the client connected to the game server"
        if entry.event == "FAIL":
            return "server: " + line.split(None, 2)[-1]
        if entry.event not in ("SEND", "RECV") or entry.frame is None:
            return None
        f = entry.frame
        v = f.values
        name = who(f.seat)
        if entry.event == "RECV":
            if f.code == 18:
                return "you log in"
            if f.code == 2:
                return f"you discard {tile(v[3])}"
            if f.code == 7:
                return "you pass" if v[0] == 1 else f"you claim: {OPERATIONS.get(v[0], v[0])}"
            if f.code == 16 and v[3] == 1:
                return "you are ready for the next hand"
            return None
        if f.code == 18:
            return "the server accepts the login"
        if f.code == 3:
            login = f.raw[16:32].split(b"\0")[0].decode("gbk", "replace")
            return f"{SEATS.get(f.seat & 15, '?')} seat: {login}"
        if f.code == 41:
            return f"a hand starts: {who(f.seat)} deal{'s' if name != 'you' else ''}"
        if f.code == 4:
            return f"the dice show {v[0]} and {v[1]}, then {v[2]} and {v[3]}"
        if f.code == 1:
            if (f.seat & 15) == OWN:
                return "you are dealt " + " ".join(tile(t) for t in v)
            return f"{name} is dealt four tiles"
        if f.code == 5:
            return f"you draw {tile(v[3])}" if (f.seat & 15) == OWN else f"{name} draws"
        if f.code == 6:
            if (f.seat & 15) != OWN:
                return f"{name}'s turn"
            offered = [OPERATIONS[b].rstrip("s") for b in (4, 8, 16, 128) if v[0] & b]
            if offered:
                return f"your chance: {' or '.join(offered)} (or pass) within {f.raw[100]} s"
            return f"your turn: click a tile to discard it within {f.raw[100]} s"
        if f.code == 2:
            return None if (f.seat & 15) == OWN else f"{name} discards {tile(v[3])}"
        if f.code == 7:
            op = OPERATIONS.get(v[0], f"plays {v[0]}")
            return f"{name} {op}" + ("" if v[0] in (1, 128) else f" {tile(v[1])}")
        if f.code == 15:
            if f.seat in self.revealed:
                return None
            self.revealed.add(f.seat)
            return f"{name} lay{'s' if name != 'you' else ''} their hand open"
        if f.code == 9:
            signed = amount(f.raw, 16) * (1 if v[1] else -1)
            return f"result: {name} {signed:+d}"
        if f.code == 17:
            self.settled += 1
            if self.settled % 16 == 0:
                return "the settlement is in: the sheet and the continue countdown are shown"
            return None
        if f.code == 21:
            return f"{name} left the table"
        return None

    @staticmethod
    def lobby(line: str) -> str | None:
        words = line.split()
        if len(words) < 2:
            return None
        if words[1] == "CLIENT_START":
            return "the lobby starts the table client"
        if words[1] == "CLIENT_EXIT":
            return "the table client has ended"
        if words[1] == "FAIL":
            return "lobby: " + " ".join(words[2:])
        return None


def follow(paths):
    """Yields (index, line) for every complete line appended to the files."""
    handles = [None] * len(paths)
    pending = [""] * len(paths)
    while True:
        idle = True
        for i, path in enumerate(paths):
            if handles[i] is None:
                try:
                    handles[i] = open(path, encoding="utf-8", errors="replace")
                except OSError:
                    continue
            chunk = handles[i].readline()
            while chunk:
                idle = False
                pending[i] += chunk
                if pending[i].endswith("\n"):
                    yield i, pending[i].rstrip("\n")
                    pending[i] = ""
                chunk = handles[i].readline()
        if idle:
            time.sleep(0.1)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    narrator = Narrator()
    try:
        for which, line in follow(argv[1:]):
            if which == 0:
                entry = mjproto.parse_log_line(line)
                text = narrator.server(entry, line) if entry else None
            else:
                text = narrator.lobby(line)
            if text:
                print(text, flush=True)
    except (KeyboardInterrupt, BrokenPipeError):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
