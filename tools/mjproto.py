"""Frames of the game protocol, for the test peers and the integration tests.

Client and server exchange fixed 272-byte frames over one TCP connection:

    bytes 0-1    unused
    byte  2      high byte of the message code
    byte  3      message code
    byte  5      byte5 (no fixed meaning)
    byte  6      seat code (1, 2, 4, 8), a seat mask or 15
    byte  7      byte7 (meaning depends on the code)
    bytes 8-15   four 16-bit values, big-endian, two's complement
    bytes 16-    payload (texts in GBK, payload numbers little-endian)
    bytes 260-1  server token in frames from the server and in whole frames
                 queued by the client; frames the client builds from a header
                 carry it at 259-260

The login frame (code 18) and the reconnect frame (code 28) have the same
size; they carry the account from byte 16 and the password from byte 32.
Those bytes are never written to a log: format_frame_line() masks them.

Standard library only.
"""

from __future__ import annotations

from dataclasses import dataclass, field
import re

FRAME_SIZE = 272

# Message codes, server to client.
SERVER_CODES = {
    1: "MSG_DEAL",
    2: "MSG_DISCARD",
    3: "MSG_SEAT_NAME",
    4: "MSG_HAND_START",
    5: "MSG_DRAW",
    6: "MSG_PROMPT",
    7: "MSG_OPERATION",
    9: "MSG_HAND_RESULT",
    15: "MSG_REVEAL_HAND",
    16: "MSG_TABLE_STATUS",
    17: "MSG_SETTLE_ITEM",
    18: "MSG_LOGIN",
    19: "MSG_CHAT",
    20: "MSG_PLAYER_INFO",
    21: "MSG_PLAYER_LEFT",
    22: "MSG_NOTICE",
    23: "MSG_PLAYER_READY",
    26: "MSG_IGNORED",
    29: "MSG_RECONNECT_RESULT",
    40: "MSG_SEAT_STATE",
    41: "MSG_HAND_HEADER",
    44: "MSG_PLUGIN_44",
    45: "MSG_PLUGIN",
    46: "MSG_PLUGIN_SCORE",
    91: "MSG_OWN_COINS",
    92: "MSG_PLAYER_COINS",
}

# Message codes, client to server.
CLIENT_CODES = {
    2: "MSG_DISCARD",
    7: "MSG_OPERATION",
    16: "MSG_TABLE_STATUS",
    18: "MSG_LOGIN",
    19: "MSG_CHAT",
    24: "MSG_KEEP_ALIVE",
    28: "MSG_RECONNECT",
    45: "MSG_PLUGIN",
}

MSG_LOGIN = 18
MSG_RECONNECT = 28

# Names usable in scripts for either direction (codes shared by both
# directions have the same name in both tables).
CODE_BY_NAME = {name: code for table in (SERVER_CODES, CLIENT_CODES)
                for code, name in table.items()}

ACCOUNT_OFFSET = 16
PASSWORD_OFFSET = 32

# Bytes that may hold the password, by code: the login frame from byte 32 to
# its end; the reconnect frame the same except the token (260-261) and the
# resume id (268-271) written over it.
_SECRET_BYTES = {
    MSG_LOGIN: frozenset(range(PASSWORD_OFFSET, FRAME_SIZE)),
    MSG_RECONNECT: frozenset(range(PASSWORD_OFFSET, 260)) | frozenset(range(262, 268)),
}


class FrameError(ValueError):
    """A frame or a frame field that cannot be built or read."""


def parse_number(text: str) -> int:
    """An integer in decimal or with a 0x/0o/0b prefix, optionally negative."""
    try:
        return int(text, 0)
    except ValueError:
        raise FrameError(f"not a number: {text!r}") from None


def parse_hex(text: str) -> bytes:
    """Hex digits, optionally separated by ':' or '-'."""
    digits = re.sub(r"[:\-]", "", text)
    if len(digits) % 2:
        raise FrameError(f"odd number of hex digits: {text!r}")
    try:
        return bytes.fromhex(digits)
    except ValueError:
        raise FrameError(f"not hex: {text!r}") from None


def encode_text(text: str) -> bytes:
    """A text as the frames carry it (GBK)."""
    try:
        return text.encode("gbk")
    except UnicodeEncodeError as exc:
        raise FrameError(f"text has a character GBK cannot encode: {text!r}") from exc


def payload_bytes(given: str) -> bytes:
    """A payload given as hex digits or as "text:<text>" (encoded as GBK)."""
    if given.startswith("text:"):
        return encode_text(given[5:])
    return parse_hex(given)


def build_frame(code: int, seat: int = 0, values=(), token: bytes = b"\0\0",
                byte5: int = 0, byte7: int = 0, payload: dict | None = None,
                set_bytes: dict | None = None) -> bytes:
    """A 272-byte frame. Fields not given are 0.

    values: up to four 16-bit values (-32768..65535), written big-endian.
    token: two bytes, written at 260-261 (the place the server uses).
    payload: {offset: bytes} written in order of offset.
    set_bytes: {offset: value} single bytes written last.
    """
    frame = bytearray(FRAME_SIZE)
    if not 0 <= code <= 0xFFFF:
        raise FrameError(f"message code out of range: {code}")
    frame[2], frame[3] = code >> 8, code & 0xFF
    for name, offset, value in (("byte5", 5, byte5), ("seat", 6, seat), ("byte7", 7, byte7)):
        if not 0 <= value <= 0xFF:
            raise FrameError(f"{name} out of range: {value}")
        frame[offset] = value
    values = list(values)
    if len(values) > 4:
        raise FrameError(f"at most four values, got {len(values)}")
    for k, value in enumerate(values):
        if not -0x8000 <= value <= 0xFFFF:
            raise FrameError(f"value {k} out of the 16-bit range: {value}")
        frame[8 + 2 * k:10 + 2 * k] = (value & 0xFFFF).to_bytes(2, "big")
    token = bytes(token)
    if len(token) != 2:
        raise FrameError(f"the token is two bytes, got {len(token)}")
    frame[260:262] = token
    for offset, data in sorted((payload or {}).items()):
        if offset < 0 or offset + len(data) > FRAME_SIZE:
            raise FrameError(f"payload at {offset} of {len(data)} bytes runs past the frame")
        frame[offset:offset + len(data)] = data
    for offset, value in (set_bytes or {}).items():
        if not 0 <= offset < FRAME_SIZE:
            raise FrameError(f"byte offset out of the frame: {offset}")
        if not 0 <= value <= 0xFF:
            raise FrameError(f"byte {offset} out of range: {value}")
        frame[offset] = value
    return bytes(frame)


def build_login_frame(account: str, password: str, code: int = MSG_LOGIN) -> bytes:
    """A login frame as the client builds it: code, byte 14 = 1, account from
    byte 16 and password from byte 32, one byte per character."""
    frame = bytearray(FRAME_SIZE)
    frame[3] = code
    frame[14] = 1
    for offset, text in ((ACCOUNT_OFFSET, account), (PASSWORD_OFFSET, password)):
        data = text.encode("latin-1")
        if offset + len(data) > FRAME_SIZE:
            raise FrameError("account or password runs past the frame")
        frame[offset:offset + len(data)] = data
    return bytes(frame)


def _signed16(hi: int, lo: int) -> int:
    value = (hi << 8) | lo
    return value - 0x10000 if value & 0x8000 else value


@dataclass(frozen=True)
class Frame:
    """A received or sent frame with its header decoded."""
    raw: bytes

    def __post_init__(self):
        if len(self.raw) != FRAME_SIZE:
            raise FrameError(f"a frame is {FRAME_SIZE} bytes, got {len(self.raw)}")

    @property
    def code(self) -> int:
        return self.raw[3]

    @property
    def code_high(self) -> int:
        return self.raw[2]

    @property
    def byte5(self) -> int:
        return self.raw[5]

    @property
    def seat(self) -> int:
        return self.raw[6]

    @property
    def byte7(self) -> int:
        return self.raw[7]

    @property
    def values(self) -> tuple:
        """The four values as signed 16-bit numbers."""
        r = self.raw
        return tuple(_signed16(r[8 + 2 * k], r[9 + 2 * k]) for k in range(4))

    @property
    def token(self) -> bytes:
        """Bytes 260-261 (token of server frames and of whole client frames)."""
        return self.raw[260:262]

    @property
    def token259(self) -> bytes:
        """Bytes 259-260 (token of client frames built from a header)."""
        return self.raw[259:261]

    @property
    def is_login(self) -> bool:
        return self.code == MSG_LOGIN

    @property
    def is_reconnect(self) -> bool:
        return self.code == MSG_RECONNECT

    @property
    def account(self) -> bytes:
        """Login and reconnect frames: the account bytes up to the first zero
        (at most 16; a longer account is overwritten by the password)."""
        return self.raw[ACCOUNT_OFFSET:PASSWORD_OFFSET].split(b"\0", 1)[0]

    @property
    def password(self) -> bytes:
        """Login and reconnect frames: the password bytes up to the first zero.
        For comparisons only: never log this."""
        end = 260 if self.is_reconnect else FRAME_SIZE
        return self.raw[PASSWORD_OFFSET:end].split(b"\0", 1)[0]

    def payload(self, start: int, length: int) -> bytes:
        return self.raw[start:start + length]

    def text(self, start: int, end: int) -> str:
        """A GBK text field from start up to the first zero byte before end."""
        return self.raw[start:end].split(b"\0", 1)[0].decode("gbk", errors="replace")

    def secret_bytes(self) -> frozenset:
        """Offsets that may hold the password and must not be logged."""
        return _SECRET_BYTES.get(self.code, frozenset())


def kind_name(frame: Frame, direction: str) -> str:
    """The symbolic name of a frame: LOGIN, RECONNECT or the code's name.

    direction "RECV" means the server received it (client codes), "SEND"
    that the server sent it (server codes)."""
    if direction == "RECV":
        if frame.is_login:
            return "LOGIN"
        if frame.is_reconnect:
            return "RECONNECT"
        table = CLIENT_CODES
    else:
        table = SERVER_CODES
    return table.get(frame.code, "UNKNOWN")


def _escape(data: bytes) -> str:
    """Bytes as one word of printable ASCII (others as \\xNN)."""
    return "".join(chr(b) if 0x21 <= b <= 0x7E and b != 0x5C else f"\\x{b:02x}" for b in data)


def masked_hex(data: bytes, secret=frozenset()) -> str:
    """Hex of data with every secret offset shown as '**'."""
    return "".join("**" if i in secret else f"{b:02x}" for i, b in enumerate(data))


def format_frame_line(frame: Frame, direction: str, seq: int, stamp: float) -> str:
    """One log line for a frame; a login or reconnect frame shows its account
    but never its password (its bytes are masked in the hex dump)."""
    secret = frame.secret_bytes() if direction == "RECV" else frozenset()
    parts = [
        f"{stamp:.3f}", direction, f"#{seq}", kind_name(frame, direction),
        f"code={frame.code}", f"seat={frame.seat}",
        f"b5={frame.byte5}", f"b7={frame.byte7}",
        "v=" + ",".join(str(v) for v in frame.values),
        f"tok259={frame.token259.hex()}",
        f"tok260={frame.token.hex()}",
    ]
    if secret:
        parts.append(f"account={_escape(frame.account)}")
        parts.append("password=<masked>")
    parts.append("hex=" + masked_hex(frame.raw, secret))
    return " ".join(parts)


@dataclass
class LogEntry:
    """One line of a game server log."""
    stamp: float
    event: str                      # RECV, SEND, ACCEPT, DISCONNECT, ...
    words: list = field(default_factory=list)
    fields: dict = field(default_factory=dict)
    frame: Frame | None = None      # masked bytes read back as 0
    masked: frozenset = frozenset()


def parse_log_line(line: str) -> LogEntry | None:
    """Reads back one log line of the game server; None for lines without a
    time stamp (such as the PORT line)."""
    words = line.split()
    if len(words) < 2:
        return None
    try:
        stamp = float(words[0])
    except ValueError:
        return None
    entry = LogEntry(stamp=stamp, event=words[1])
    for word in words[2:]:
        key, sep, value = word.partition("=")
        if sep:
            entry.fields[key] = value
        else:
            entry.words.append(word)
    hexdump = entry.fields.get("hex")
    if hexdump is not None and len(hexdump) == 2 * FRAME_SIZE:
        raw = bytearray(FRAME_SIZE)
        masked = set()
        for i in range(FRAME_SIZE):
            pair = hexdump[2 * i:2 * i + 2]
            if pair == "**":
                masked.add(i)
            else:
                raw[i] = int(pair, 16)
        entry.frame = Frame(bytes(raw))
        entry.masked = frozenset(masked)
    return entry


def read_log(lines, event: str | None = "RECV") -> list:
    """The entries of a log (an iterable of lines or a path), optionally only
    those of one event kind."""
    if isinstance(lines, (str, bytes)) or hasattr(lines, "__fspath__"):
        with open(lines, encoding="utf-8") as handle:
            lines = handle.read().splitlines()
    entries = [e for e in map(parse_log_line, lines) if e is not None]
    return [e for e in entries if event is None or e.event == event]
