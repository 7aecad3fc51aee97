#!/usr/bin/env python3
"""Follows the demo's server and lobby logs and tells, one plain sentence per
event, what the player sees at the table. The logs themselves (with every
frame's hex dump) stay in their files.

    narrate.py SERVER_LOG LOBBY_LOG

What the client does is told from what it sends: the frames the server
receives from it and the notices the lobby receives. The server's own frames
are told when the server sends them; the demo's script sends them at the pace
the client shows them, so the player sees each one as its line appears.
"""

from __future__ import annotations

import os
import sys
import time
from dataclasses import dataclass

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import mjproto  # noqa: E402

SEATS = {8: "east", 4: "south", 2: "west", 1: "north"}
HONOURS = ["东风", "南风", "西风", "北风", "红中", "发财", "白板"]
SUITS = {2: "条", 4: "万", 8: "筒"}
# Claims a prompt may offer (bit 1 is the pass) and how a sentence names them.
CLAIMS = {4: "chi", 8: "peng", 16: "gang", 32: "gang", 64: "gang", 128: "win"}
MELDS = {4: "chi", 8: "peng", 16: "gang", 32: "concealed gang", 64: "added gang"}
PASS = 1

# A pass that the client sends this shortly before a discard belongs to that
# discard (the client passes before every discard it sends).
PASS_BEFORE_DISCARD = 0.5
# The client answers for the player this long after the prompt's seconds
# have passed (its countdown shows 0 for a second first).
TIMEOUT_SLACK = 0.5
# The automatic boss key minimises the lobby at the same moment as the reply
# that timed out goes out; the two logs are read one after the other.
BOSS_KEY_WINDOW = 1.5

AUTO_BOSS_KEY = ("two replies timed out: the table is hidden (boss key); "
                 "click its task-bar entry to bring it back")
DEFAULT_OWN_REPLY = 8       # seconds the client allows when a prompt gives fewer than 2
BOSS_MODE_REPLY = 1         # seconds of every own prompt while the table is hidden


def tile(code: int) -> str:
    code &= 0xFF
    suit, rank = code >> 4, code & 15
    if suit == 1 and 1 <= rank <= 7:
        return HONOURS[rank - 1]
    return f"{rank}{SUITS[suit]}" if suit in SUITS and 1 <= rank <= 9 else f"the tile {code:#04x}"


def amount(raw: bytes, at: int) -> int:
    return int.from_bytes(raw[at:at + 8], "little", signed=True)


def join_words(words) -> str:
    words = list(words)
    return words[0] if len(words) == 1 else ", ".join(words[:-1]) + " and " + words[-1]


@dataclass
class Prompt:
    """The own prompt the client is answering."""
    stamp: float        # server-log time it was sent
    read_at: float      # narrator time it was read
    limit: int          # seconds the client allows
    claims: list
    tile_text: str      # the tile a claim would take ("" on the own turn)
    hidden: bool        # shown while the boss key hid the table: it plays itself


class Narrator:
    def __init__(self, own_seat: int = 8):
        self.own = own_seat
        self.account = ""
        self.revealed = set()
        self.settled = 0
        self.results = {}
        self.dealer = None
        self.dice = None
        self.dealing = False
        self.at_table = False
        self.own_turn = False
        self.hidden = False
        self.last_discard = None    # (seat, tile code) of the discard a claim would take
        self.last_draw = None       # seat that drew last
        self.prompt: Prompt | None = None
        self.held_pass = None       # (server-log time, narrator time, prompt) of a pass not yet told
        self.last_timeout_at = None  # narrator time of the last reply the client gave for the player
        self.lobby_ended_client = False

    # -- names --

    def who(self, seat: int) -> str:
        seat &= 15
        return "you" if seat == self.own else SEATS.get(seat, f"seat {seat}")

    def whose(self, seat: int) -> str:
        name = self.who(seat)
        return "your" if name == "you" else name + "'s"

    def verb(self, seat: int, base: str, third: str | None = None) -> str:
        """'you draw' or 'west draws'."""
        name = self.who(seat)
        return f"{name} {base}" if name == "you" else f"{name} {third or base + 's'}"

    # -- the server's log --

    def server(self, entry, now: float) -> list:
        out = []
        if self.held_pass and entry.frame is not None and not self._is_own_discard(entry):
            out += self._flush_pass()
        if entry.event == "DISCONNECT":
            out.append("the table client is no longer connected to the game server")
        elif entry.event == "FAIL":
            out.append("the game server's script stopped: " + " ".join(entry.words + [
                f"{k}={v}" for k, v in entry.fields.items()]))
        elif entry.event == "RECV" and entry.frame is not None:
            out += self._from_client(entry, now)
        elif entry.event == "SEND" and entry.frame is not None:
            out += self._from_server(entry, now)
        return [line for line in out if line]

    def _is_own_discard(self, entry) -> bool:
        return entry.event == "RECV" and entry.frame is not None and entry.frame.code == 2

    def _timed_out(self, stamp: float, prompt: Prompt | None) -> bool:
        return prompt is not None and stamp - prompt.stamp >= prompt.limit + TIMEOUT_SLACK

    def _from_client(self, entry, now: float) -> list:
        f = entry.frame
        v = f.values
        if f.code == 18:
            account = entry.fields.get("account", "")
            self.account = account
            return [f"you log in as {account}" if account else "you log in"]
        if f.code == 2:
            prompt = self.prompt
            self.prompt = None
            self.own_turn = False
            held, self.held_pass = self.held_pass, None
            if held and entry.stamp - held[0] > PASS_BEFORE_DISCARD:
                self.held_pass = held
                lines = self._flush_pass()
            else:
                lines = []
            name = tile(v[3])
            if prompt and prompt.hidden:
                return lines + [f"the hidden table discards {name} for you"]
            if self._timed_out(entry.stamp, prompt):
                self.last_timeout_at = now
                return lines + [f"the time is up: the client discards your newest tile, {name}, for you"]
            return lines + [f"you discard {name}"]
        if f.code == 7:
            prompt = self.prompt
            if v[0] == PASS:
                # Told once it is clear that no discard follows it.
                self.held_pass = (entry.stamp, now, prompt)
                return []
            self.prompt = None
            claim = CLAIMS.get(v[0], f"operation {v[0]}")
            taken = f" {prompt.tile_text}" if prompt and prompt.tile_text else ""
            return [f"you call {claim}" + (f" on{taken}" if taken else "")]
        if f.code == 16:
            if v[3] == 1:
                return ["you are ready for the next hand"]
            if v == (0, 0, 0, 0):
                return ["you leave the table: the client tells the server and goes back to the lobby"]
        return []

    def _flush_pass(self) -> list:
        stamp, read_at, prompt = self.held_pass
        self.held_pass = None
        if prompt is self.prompt:
            self.prompt = None
        what = f" on {prompt.tile_text}" if prompt and prompt.tile_text else ""
        if prompt and prompt.hidden:
            return [f"the hidden table passes{what} for you"]
        if self._timed_out(stamp, prompt):
            self.last_timeout_at = read_at
            return [f"the time is up: the client passes{what} for you"]
        return [f"you pass{what}"]

    def _from_server(self, entry, now: float) -> list:
        f = entry.frame
        v = f.values
        seat = f.seat & 15
        if f.code == 3:
            login = f.raw[16:32].split(b"\0")[0].decode("gbk", "replace")
            if seat == self.own or (self.account and login == self.account):
                self.own = seat
                return [f"you sit in the {SEATS.get(seat, '?')} seat"]
            return [f"{login} sits in the {SEATS.get(seat, '?')} seat"]
        if f.code == 41:
            self.dealer = seat
            self.dealing = True
            self.revealed.clear()
            self.settled = 0
            self.results.clear()
            return []
        if f.code == 4:
            self.dice = tuple(v)
            return []
        if f.code == 1:
            if seat == self.own:
                return ["you are dealt " + " ".join(tile(t) for t in v)]
            return []
        if f.code == 5:
            self.last_draw = seat
            if seat == self.own:
                self.own_turn = True
                return [f"you draw {tile(v[3])}"]
            return [] if self.dealing else [f"{self.who(seat)} draws a tile"]
        if f.code == 6:
            self.dealing = False
            if seat != self.own:
                return [f"it is {self.whose(seat)} turn"]
            return [self._own_prompt(entry, now)]
        if f.code == 2:
            self.last_discard = (seat, v[3])
            self.own_turn = False
            self.dealing = False
            return [] if seat == self.own else [f"{self.who(seat)} discards {tile(v[3])}"]
        if f.code == 7:
            return self._operation(seat, v)
        if f.code == 15:
            if seat in self.revealed:
                return []
            self.revealed.add(seat)
            return [f"{self.who(seat)} lay{'' if seat == self.own else 's'} their hand open"]
        if f.code == 9:
            self.results[seat] = amount(f.raw, 16) * (1 if v[1] else -1)
            return []
        if f.code == 17:
            self.settled += 1
            return self._settlement() if self.settled == 16 else []
        if f.code == 21:
            return [f"{self.who(seat)} leaves the table"]
        return []

    def _own_prompt(self, entry, now: float) -> str:
        f = entry.frame
        offered = f.values[0]
        claims = []
        for bit, word in CLAIMS.items():
            if offered & bit and word not in claims:
                claims.append(word)
        seconds = f.raw[100]
        limit = BOSS_MODE_REPLY if self.hidden else (DEFAULT_OWN_REPLY if seconds < 2 else seconds)
        taken = ""
        if claims and not self.own_turn and self.last_discard:
            taken = f"{self.whose(self.last_discard[0])} {tile(self.last_discard[1])}"
        self.prompt = Prompt(entry.stamp, now, limit, claims, taken, self.hidden)
        if self.hidden:
            return "it is your turn; the hidden table plays it by itself in a second"
        if not claims:
            return f"it is your turn: click a tile within {limit} seconds to discard it"
        choice = " or ".join(claims)
        if self.own_turn:
            return (f"it is your turn: you may {choice} (click its button), "
                    f"or click a tile to discard it, within {limit} seconds")
        return f"you may {choice} {taken} (click its button) or pass (过) within {limit} seconds"

    def _operation(self, seat: int, v) -> list:
        op, code = v[0], v[1]
        if op == PASS:
            return []
        if op == 128:
            if self.last_draw == seat:
                return [f"{self.verb(seat, 'win')} by self-draw"]
            if self.last_discard:
                return [f"{self.verb(seat, 'win')} on {self.whose(self.last_discard[0])} "
                        f"{tile(self.last_discard[1])}"]
            return [self.verb(seat, "win")]
        meld = MELDS.get(op)
        if meld is None:
            return [f"{self.verb(seat, 'make')} the move {op}"]
        article = "an" if meld[0] in "aeiou" else "a"
        if seat == self.own:
            self.own_turn = True
            return [f"your {meld} of {tile(code)} is laid out"]
        if op in (4, 8, 16) and self.last_discard:
            source = self.whose(self.last_discard[0])
            return [f"{self.verb(seat, 'take')} {source} {tile(self.last_discard[1])} for {article} {meld}"]
        return [f"{self.verb(seat, 'make')} {article} {meld} of {tile(code)}"]

    def _settlement(self) -> list:
        parts = []
        for seat in (self.own, *(s for s in SEATS if s != self.own)):
            if seat not in self.results:
                continue
            gold = self.results[seat]
            name = self.who(seat)
            if gold > 0:
                parts.append(f"{name} win{'' if name == 'you' else 's'} {gold}")
            elif gold < 0:
                parts.append(f"{name} lose{'' if name == 'you' else 's'} {-gold}")
            else:
                parts.append(f"{name} break{'' if name == 'you' else 's'} even")
        told = "the hand is settled" + (": " + join_words(parts) + " gold" if parts else "")
        if self.hidden:
            return [told, "the table is hidden, so the next hand starts when the 15-second countdown ends"]
        return [told + "; the settlement sheet is shown",
                "the next hand starts when you click 继续 or when the 15-second countdown ends"]

    # -- the lobby's log --

    def lobby(self, line: str, now: float) -> list:
        words = line.split()
        if len(words) < 2:
            return []
        event = words[1]
        if event == "CLIENT_START":
            return ["the lobby starts the table client"]
        if event == "CLIENT_END":
            self.lobby_ended_client = True
            return ["the lobby ends the table client"]
        if event == "CLIENT_EXIT":
            if self.lobby_ended_client:
                return []
            code = next((w.split("=", 1)[1] for w in words if w.startswith("code=")), "?")
            return [f"the table client has ended by itself (exit status {code})"]
        if event == "FAIL":
            return ["the lobby's script stopped: " + " ".join(words[2:])]
        if event != "RECV" or len(words) < 3:
            return []
        notice = words[2]
        if notice == "GAME_CONNECTED":
            return ["the game server accepts your login"]
        if notice == "GAME_HAND_START":
            self.at_table = True
            return self._hand_start()
        if notice == "MINIMIZE" and self.at_table:
            return self._minimise(now)
        return []

    def _hand_start(self) -> list:
        if self.dealer is None:
            lines = ["a new hand starts"]
        elif self.dealer == self.own:
            lines = ["a new hand starts and you are the dealer"]
        else:
            lines = [f"a new hand starts with {self.who(self.dealer)} as the dealer"]
        if self.dice:
            d = self.dice
            lines.append(f"the dice show {d[0]} and {d[1]}, then {d[2]} and {d[3]}")
        self.dealer = self.dice = None
        return lines

    def _minimise(self, now: float) -> list:
        """The client minimises the lobby when its boss key hides the table
        and again when the table is brought back."""
        if self.hidden:
            self.hidden = False
            return ["the table is back and plays as before"]
        p = self.prompt
        waiting_out = p is not None and now - p.read_at >= p.limit - TIMEOUT_SLACK
        just_timed_out = self.last_timeout_at is not None and now - self.last_timeout_at <= BOSS_KEY_WINDOW
        if not (waiting_out or just_timed_out):
            return []
        self.hidden = True
        return [AUTO_BOSS_KEY]

    # -- time --

    def due(self, now: float) -> list:
        """Lines whose moment has come without a further log line: a pass
        that no discard followed."""
        if self.held_pass and now - self.held_pass[1] > PASS_BEFORE_DISCARD:
            return self._flush_pass()
        return []


def follow(paths):
    """Yields (index, line) for every complete line appended to the files, and
    (None, None) whenever nothing new came for a while."""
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
            yield None, None
            time.sleep(0.1)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    narrator = Narrator()
    try:
        for which, line in follow(argv[1:]):
            now = time.monotonic()
            if which is None:
                lines = narrator.due(now)
            elif which == 0:
                entry = mjproto.parse_log_line(line)
                lines = narrator.server(entry, now) if entry else []
            else:
                lines = narrator.lobby(line, now)
            for text in lines:
                print(text, flush=True)
    except (KeyboardInterrupt, BrokenPipeError):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
