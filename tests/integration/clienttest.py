"""What the end-to-end tests share: the command line of a player, a private
runtime folder per test, the scripted game server and the lobby tool, the
seats and the frames of a hand as server-script lines, an offscreen screen of
a chosen size, reading the PNG pictures the client writes, a desktop of its own
(Xvfb, a window manager, the X server's test input) and the command line of the
test scripts themselves (--client, --tools and their own options)."""

import argparse
import os
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

ARGS = None


def player_line(port: int, location: str = "test") -> str:
    fields = ["alice", "secret", "127.0.0.1", str(port), location, "0", "", "0", "", "",
              "0", "", "", "0", "0"]
    return "".join(f + "$" for f in fields)


def with_token(lines) -> str:
    """A server script whose every frame carries the server's token (0102),
    which the client echoes in its own frames. lines: a list or a text."""
    if isinstance(lines, str):
        lines = lines.splitlines()
    return "".join(line + " token=0102\n" if line.startswith("send ") else line + "\n" for line in lines)


def le_hex(value: int, n: int = 8) -> str:
    """An n-byte little-endian field in hex (a negative value in two's complement)."""
    return (value % (1 << (8 * n))).to_bytes(n, "little").hex()


def seating_lines(seats, wait="wait login"):
    """The login accepted, then every seat's name and player information (5,000
    coins), as server-script lines without the token (with_token adds it).
    seats: (seat code, login, nickname, face code, sex); alice is the player,
    whose record is the full one."""
    lines = [wait, "send code=MSG_LOGIN v=0,8,0,1"]
    for code, login, *_ in seats:
        lines.append(f'send code=MSG_SEAT_NAME seat={code} payload@16="text:{login}"')
    for code, login, nick, face, sex in seats:
        seat = 15 if login == "alice" else code
        lines.append(f'send code=MSG_PLAYER_INFO seat={seat} payload@16="text:{nick}" '
                     f'payload@48="text:{face}" byte64={sex} payload@96={le_hex(5000)} '
                     f'payload@112="text:一级" payload@168="text:{login}" payload@184="text:新手"')
    return lines


# Seat codes, and window titles of the client.
EAST, SOUTH, WEST, NORTH = 8, 4, 2, 1
LOBBY = "Quorrin山庄"
TABLE = "Velmora麻将"
SHEET = "战绩板"

# (seat code, login, nickname, face code, sex): the player (alice) in the
# dealer's seat, east, or in the south seat.
SEATS = [(EAST, "alice", "爱丽丝", "m3", 1), (SOUTH, "south1", "南家", "w2", 0),
         (WEST, "west1", "西家", "m5", 1), (NORTH, "north1", "北家", "w8", 0)]
SEATS_SOUTH = [(EAST, "east1", "东家", "m3", 1), (SOUTH, "alice", "爱丽丝", "w2", 0),
               (WEST, "west1", "西家", "m5", 1), (NORTH, "north1", "北家", "w8", 0)]


def hand_start_lines(pause=4):
    """East deals: the hand header (dice 3 and 5, the wild tile 0x25, no
    doubling) and the hand start (dice 2 and 4), then a pause for the shuffle."""
    return ["send code=MSG_HAND_HEADER seat=8 v=3,5,37,0", "send code=MSG_HAND_START seat=8 v=3,5,2,4",
            f"sleep {pause}"]


def deal_lines(rounds, first, last):
    """The deal to the player in the east seat: each round four of its tiles
    and four face down to each other seat; then its draw first, one draw of
    each other seat and its draw last."""
    lines = []
    for own in rounds:
        lines.append("send code=MSG_DEAL seat=8 v=" + ",".join(hex(t) for t in own))
        lines += [f"send code=MSG_DEAL seat={s}" for s in (SOUTH, WEST, NORTH)]
    lines.append(f"send code=MSG_DRAW seat=8 v3={first:#x}")
    lines += [f"send code=MSG_DRAW seat={s}" for s in (SOUTH, WEST, NORTH)]
    lines.append(f"send code=MSG_DRAW seat=8 v3={last:#x}")
    return lines


def other_turn(seat, tile):
    """Another seat draws and discards tile, half a second apart."""
    return [f"send code=MSG_DRAW seat={seat}", "sleep 0.5", f"send code=MSG_DISCARD seat={seat} v3={tile:#x}",
            "sleep 0.5"]


def reveal_lines(seats):
    """Sixteen tiles laid open for each of the seats: more than any hand
    holds, so every hand is complete whatever its melds."""
    hand = [0x81, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x41, 0x42, 0x43, 0x21, 0x22, 0x23, 0x33, 0x33, 0x33]
    lines = []
    for seat in seats:
        for k in range(0, 16, 4):
            lines.append(f"send code=MSG_REVEAL_HAND seat={seat} v=" + ",".join(str(t) for t in hand[k:k + 4]))
    return lines


def result_lines(amounts):
    """The four results of a won hand; amounts: seat code to coins won (or lost)."""
    return [f"send code=MSG_HAND_RESULT seat={seat} v=0,{1 if amount > 0 else 0} "
            f"payload@16={le_hex(abs(amount))} byte27=1 payload@28={le_hex(24 if amount > 0 else 0)}"
            for seat, amount in amounts.items()]


def settle_item_lines(amounts, first_extra="", extra=""):
    """The sixteen settlement frames of a won hand, four a seat: the seat's
    total and its scoring items. first_extra is added to each seat's first
    frame, extra to every frame."""
    lines = []
    for seat, amount in amounts.items():
        lines.append(f"send code=MSG_SETTLE_ITEM seat={seat} byte8=1 byte9={3 if amount > 0 else 0} byte10=14 "
                     f"byte11=1 byte12=15 byte13={1 if amount > 0 else 0} byte14=17 payload@16={le_hex(abs(amount))}"
                     + first_extra + extra)
        for pairs in ((2, 1, 3, 1, 7, 0, 11, 1 if amount > 0 else 0), (4, 0, 5, 0, 6, 0, 8, 0),
                      (9, 0, 10, 0, 12, 1, 13, 0)):
            lines.append(f"send code=MSG_SETTLE_ITEM seat={seat} " +
                         " ".join(f"byte{8 + i}={b}" for i, b in enumerate(pairs)) + extra)
    return lines


def settled_lines(amounts):
    """Four results and the sixteen settlement frames of a won hand."""
    return result_lines(amounts) + settle_item_lines(amounts)


# A consistent hand in progress, by seat code (the own seat south): exposed
# tiles, concealed tiles, discards. 70 tiles drawn from the head and 2 from the
# tail (the replacements of the own red dragon and of north's gang); 54 tiles
# in the hands, so 18 discards.
RED = 0x15
HEAD, TAIL_INDEX = 70, 133
HAND_IN_PROGRESS = {
    4: ([RED, 0x43, 0x43, 0x43], [0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x11], 5),
    8: ([0x21, 0x22, 0x23], [0x41, 0x42, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x12, 0x13], 5),
    2: ([], [0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x31, 0x32, 0x33, 0x14, 0x16, 0x17, 0x17], 4),
    1: ([0x87, 0x87, 0x87, 0x87], [0x21, 0x21, 0x22, 0x22, 0x23, 0x23, 0x24, 0x24, 0x25, 0x25], 4),
}


def seat_state_lines():
    """The table-state group of that hand: a seat-state frame a seat."""
    lines = []
    for seat, (exposed, concealed, discards) in HAND_IN_PROGRESS.items():
        pairs = bytes(b for t in exposed for b in (0x20, t)) + bytes(b for t in concealed for b in (0x10, t))
        lines.append(f"send code=MSG_SEAT_STATE seat={seat} byte7={discards} v=0,{HEAD},0,{TAIL_INDEX} "
                     f"payload@16={pairs.hex()}")
    return lines


# Logs of the scripted peers.

def lines_with(path, *parts):
    """The lines of the file at path that hold every part (none while it does not exist)."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as f:
        return [line for line in f if all(p in line for p in parts)]


def count_lines(path, *parts):
    return len(lines_with(path, *parts))


def log_tail(path, lines=12, width=160):
    """The last lines of a log, each cut to width characters, for a failure message."""
    if not path or not os.path.exists(path):
        return ""
    with open(path, encoding="utf-8", errors="replace") as f:
        return "\n".join(line[:width] for line in f.read().splitlines()[-lines:])


def lobby_client_pid(lobby_log):
    """The process id of the client that the lobby tool started, once its log tells it."""
    started = lines_with(lobby_log, "CLIENT_START")
    return int(started[0].split("pid=")[1].split()[0]) if started else None


def poll(check, timeout, pause=0.05):
    """check's first true value within timeout seconds, or None."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = check()
        if value:
            return value
        time.sleep(pause)
    return None


def have(*tools):
    return all(shutil.which(tool) for tool in tools)


def png_picture(path):
    """read_png's picture once the file is a whole PNG, else None (a client
    may still be writing it)."""
    try:
        return read_png(path)
    except Exception:
        return None


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    return struct.unpack(">II", head[16:24])


def read_png(path):
    """Width, height and RGB rows of an 8-bit RGB or RGBA PNG (no interlace)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, w, h, bpp = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), (depth, colour)
            bpp = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    rows, prev, stride = [], bytearray(w * bpp), w * bpp
    for y in range(h):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = line
    return w, h, rows


def read_display_number(fd, timeout):
    """The display number that an X server started with -displayfd fd writes,
    or None when the pipe ends or the time runs out first. The server writes
    the number and its newline in two writes and ends itself when the second
    one fails: the pipe is read up to the newline before it may be closed."""
    data = b""
    end = time.monotonic() + timeout
    while b"\n" not in data:
        left = end - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            return None
        chunk = os.read(fd, 64)
        if not chunk:
            return None
        data += chunk
    number = data.split(b"\n", 1)[0].decode(errors="replace").strip()
    return number if number.isdigit() else None


def display_owner(number):
    """The process id of the X server that listens on display :number (the
    peer of a connection to its socket, the abstract one first as the X
    library tries them), or None."""
    for address in ("\0/tmp/.X11-unix/X" + number, "/tmp/.X11-unix/X" + number):
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
                s.connect(address)
                pid, _, _ = struct.unpack("3i", s.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED,
                                                             struct.calcsize("3i")))
                return pid
        except OSError:
            continue
    return None


def x_server_is(xvfb, number, info, width, height):
    """Whether display number is served by the Xvfb process xvfb: the process
    is alive, listens on the display and has a screen of that size (info is
    xdpyinfo's answer)."""
    return (xvfb.poll() is None and f"dimensions:    {width}x{height} pixels" in info
            and display_owner(number) == xvfb.pid)


def start_xvfb(width, height, log_path, procs):
    """An Xvfb on a free display, once it answers: (its process, its DISPLAY),
    or (None, None) when none did in three tries. A server that ends or does
    not answer, or a display that turns out to be another server's (another
    process listens on it, or its screen is not this size: a number another
    server took meanwhile), is ended and another started, so that a client
    never draws on another's screen. Every server started is put in procs; its
    messages go to the file at log_path."""
    with open(log_path, "ab") as log:
        for _ in range(3):
            r, w = os.pipe()
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{width}x{height}x24",
                                     "-nolisten", "tcp", "-noreset"],
                                    pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=log)
            os.close(w)
            procs.append(xvfb)
            number = read_display_number(r, 20)
            os.close(r)
            end = time.time() + 10
            while number is not None and time.time() < end and xvfb.poll() is None:
                info = subprocess.run(["xdpyinfo", "-display", ":" + number], stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True, errors="replace")
                if info.returncode == 0:
                    if x_server_is(xvfb, number, info.stdout, width, height):
                        return xvfb, ":" + number
                    break
                time.sleep(0.2)
            xvfb.kill()
            xvfb.wait()
    return None, None


class Desktop:
    """An X server of one's own, and what a player does on it through the X
    server's test input (xdotool), with what the window manager shows of the
    windows (xprop, xwininfo). env is the environment of a client on it; fail
    is called with a message and must raise (a test's failure, a bench's
    exit)."""

    def __init__(self, display, env, fail):
        self.env = dict(env, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        self.fail = fail

    def wait_until(self, check, timeout, what, pause=0.05):
        """check's first true value, waited for."""
        value = poll(check, timeout, pause)
        if not value:
            self.fail(f"{what} did not happen")
        return value

    def run(self, *argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, errors="replace", timeout=10)

    def xdo(self, *args):
        return self.run("xdotool", *args)

    def xprop(self, *args):
        return self.run("xprop", *args).stdout

    def start_wm(self, procs):
        """The window manager (openbox), once it manages the screen; put in procs."""
        procs.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL))
        self.wait_until(lambda: "window id" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK"), 15,
                        "the window manager")

    # Windows.

    def windows(self, pid, title, visible=True):
        """The windows of that title of the process pid (only its own)."""
        return self.xdo("search", "--all", *(["--onlyvisible"] if visible else []), "--pid", str(pid),
                        "--name", title).stdout.split()

    def window(self, pid, title, timeout=10, what=None):
        """The first shown window of that title of pid, waited for."""
        return self.wait_until(lambda: self.windows(pid, title), timeout, what or f"the window {title!r}")[0]

    def geometry(self, wid):
        """(left, top, width, height) of a window on the screen."""
        values = {}
        for line in self.run("xwininfo", "-id", str(wid)).stdout.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), int(values["Width"]),
                int(values["Height"]))

    def viewable(self, wid):
        """Whether the window is mapped with all its ancestors (on screen unless covered)."""
        return "IsViewable" in self.run("xwininfo", "-id", str(wid)).stdout

    def iconic(self, wid):
        """Whether the window manager has the window minimised (its WM_STATE)."""
        return "Iconic" in self.xprop("-id", str(wid), "WM_STATE")

    def stacking(self):
        """The managed windows, bottom to top, as the window manager stacks them."""
        out = self.xprop("-root", "_NET_CLIENT_LIST_STACKING")
        return [int(w, 16) for w in out.split("#", 1)[1].replace(",", " ").split()] if "#" in out else []

    def focused(self, wid):
        """Whether the window has the keyboard focus or is the active one."""
        return str(wid) in (self.xdo("getwindowfocus").stdout.strip(), self.xdo("getactivewindow").stdout.strip())

    # Pointer and keys.

    def move(self, x, y, window=None):
        """The pointer to (x, y) of the screen, or of window where it is now."""
        self.xdo("mousemove", *(["--window", str(window)] if window else []), str(x), str(y))

    def click(self, x, y, window=None, twice=False, after=0.0):
        """The left button pressed at (x, y) of the screen or of window: the
        pointer rests there a moment first, as a player's does; after: seconds
        to leave the client before the next step."""
        self.move(x, y, window)
        time.sleep(0.2)
        self.xdo("click", *(["--repeat", "2", "--delay", "80"] if twice else []), "1")
        time.sleep(after)

    def hover(self, x, y, after=0.5):
        """The pointer brought to rest over (x, y): moved there, then nudged,
        then left there for after seconds."""
        self.move(x, y)
        self.xdo("mousemove_relative", "2", "2")
        time.sleep(after)

    def key(self, *names, pause=0.0):
        """Keys (xdotool's names) pressed in turn, pause seconds apart."""
        for name in names:
            self.xdo("key", name)
            time.sleep(pause)

    def type(self, text, window=None):
        """Types text where the focus is. Given a window, the window manager
        has up to 5 s first to put the focus on it after a click (what arrives
        is for the caller to check)."""
        if window:
            poll(lambda: self.focused(window), 5, 0.1)
        self.xdo("type", "--delay", "50", text)


def needs_desktop(wm=True):
    """Skips a test without the X server, its test input and its utilities
    (and the window manager, unless wm is False)."""
    tools = ["Xvfb", "xdpyinfo", "xdotool", "xprop", "xwininfo"] + (["openbox"] if wm else [])
    return unittest.skipUnless(have(*tools), f"needs {', '.join(tools)} (scripts/setup.sh installs them)")


class AtBothScales:
    """A case run on a screen of 1024 x 768 (the table at full scale) and of
    800 x 600 (at the small scale), by its run_at(width, height)."""

    def test_full_scale(self):
        self.run_at(1024, 768)

    def test_small_scale(self):
        self.run_at(800, 600)


class TableClientCase(unittest.TestCase):
    """A private folder per test (runtime folder, scripts, logs); every process
    a test starts is ended when it ends. A failed wait tells the ends of the
    logs in self.tails ((what, path) pairs)."""

    prefix = "mjit-"

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix=self.prefix)
        self.runtime = os.path.join(self.tmp, "run")
        os.mkdir(self.runtime, 0o700)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, MJ_NONINTERACTIVE="1",
                        QT_QPA_PLATFORM="offscreen")
        self.procs = []
        self.tails = []
        if ARGS.tools not in sys.path:
            sys.path.insert(0, ARGS.tools)

    def tearDown(self):
        for p in self.procs:
            if p.poll() is None:
                p.kill()
            p.wait()
            for stream in (p.stdout, p.stderr, p.stdin):
                if stream:
                    stream.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def write(self, name, text):
        path = os.path.join(self.tmp, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def failure_detail(self):
        return "".join(f"\n{what} ends:\n{log_tail(path)}" for what, path in self.tails)

    def wait_until(self, check, timeout, what, pause=0.05):
        """check's first true value, waited for."""
        value = poll(check, timeout, pause)
        if not value:
            self.fail(f"{what} did not happen" + self.failure_detail())
        return value

    def wait_for(self, path, pattern, timeout, count=1):
        """The count-th line of the file at path that holds pattern, waited for."""
        hits = poll(lambda: lines_with(path, pattern)[count - 1:], timeout)
        if not hits:
            self.fail(f"{pattern!r} did not appear {count} times in {path}" if count > 1 else
                      f"{pattern!r} did not appear in {path}")
        return hits[0]

    def start_server(self, script, timeout=40, log_name="server.log"):
        """The scripted game server on a free port: (process, port, log path)."""
        log = os.path.join(self.tmp, log_name)
        p = subprocess.Popen([sys.executable, os.path.join(ARGS.tools, "game_server.py"), "--port", "0",
                              "--script", self.write("server-script.txt", script), "--log", log,
                              "--timeout", str(timeout)],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=self.env)
        self.procs.append(p)
        first = p.stdout.readline().split()
        self.assertEqual(first[:1], ["PORT"], first)
        return p, int(first[1]), log

    def start_lobby(self, line, timeout, env, log_name="lobby.log", err_name=None, script=None, client=None,
                    cwd=None):
        """The lobby tool starting the client (by default the one under test)
        with the command line line: (its process, its log's path). It takes
        commands on its standard input, or follows the lobby script given;
        the client's standard error goes to err_name in the test's folder."""
        log = os.path.join(self.tmp, log_name)
        own = ["--script", self.write(log_name + ".txt", script)] if script else []
        with open(os.path.join(self.tmp, err_name) if err_name else os.devnull, "wb") as err:
            p = subprocess.Popen([sys.executable, os.path.join(ARGS.tools, "lobby_tool.py"), *own, "--log", log,
                                  "--timeout", str(timeout), "--", client or ARGS.client, line],
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=err, env=env, cwd=cwd,
                                 text=True)
        self.procs.append(p)
        return p, log

    def lobby_client(self, lobby_log, timeout=20):
        """The process id of the client the lobby tool started, waited for;
        the client is ended with the test."""
        pid = self.wait_until(lambda: lobby_client_pid(lobby_log), timeout, "the client's first notice")
        self.addCleanup(self.end_client, pid)
        return pid

    def screen(self, width, height):
        """The environment for a client on an offscreen screen of that size."""
        config = self.write(f"screen-{width}x{height}.json",
                            '{"screens":[{"name":"s","x":0,"y":0,"width":%d,"height":%d,"logicalDpi":96,"dpr":1}]}'
                            % (width, height))
        return dict(self.env, QT_QPA_PLATFORM="offscreen:configfile=" + config)

    def start_x(self, width=1024, height=768):
        """An Xvfb of this test's own (start_xvfb), kept in self.xvfb; returns
        its DISPLAY. Its messages go to xvfb.log in the test's folder."""
        self.xvfb, display = start_xvfb(width, height, os.path.join(self.tmp, "xvfb.log"), self.procs)
        if not display:
            self.fail("no Xvfb answered")
        return display

    def start_desktop(self, width, height, wm=True, snapshots=None):
        """An X server of this test's own of that size with the window manager
        (unless wm is False), driven through self.desk; self.xenv is the
        environment of a client on it, whose pictures go to snapshots (by
        default the test's folder)."""
        self.width, self.height, self.shots = width, height, 0
        self.snapshots = snapshots or self.tmp
        os.makedirs(self.snapshots, exist_ok=True)
        display = self.start_x(width, height)
        self.desk = Desktop(display, dict(self.env, MJ_SNAPSHOT_DIR=self.snapshots),
                            lambda message: self.fail(message + self.failure_detail()))
        if wm:
            self.desk.start_wm(self.procs)
        self.xenv = self.desk.env
        return self.desk

    def snap(self):
        """Asks the client (self.pid) for its pictures, by its snapshot
        signal; returns their number."""
        self.shots += 1
        os.kill(self.pid, signal.SIGUSR1)
        return self.shots

    def screen_shot(self, n, what, keep_as=None):
        """The client's n-th picture of the whole screen, waited for until it
        is written whole, of the screen's size: (its path, read_png's
        picture). A copy is kept at keep_as when given."""
        path = os.path.join(self.snapshots, f"screen-{n}.png")
        picture = self.wait_until(lambda: png_picture(path), 20, f"screen {what}")
        self.assertEqual(picture[:2], (self.width, self.height))
        if keep_as:
            shutil.copy(path, keep_as)
        return path, picture

    def assert_in_front(self, window, table, what):
        """window is on screen, above the table window in the window manager's stacking."""
        order = self.desk.stacking()
        self.assertIn(int(table), order, what)
        self.assertIn(int(window), order, what)
        self.assertGreater(order.index(int(window)), order.index(int(table)), f"{what}: behind the table")
        self.assertTrue(self.desk.viewable(window), f"{what}: not viewable")

    @staticmethod
    def finish(server, client, timeout=90):
        """Waits for the server's script to end, then ends the client (started
        with its standard error piped): (the server's exit status, the
        client's standard error)."""
        status = server.wait(timeout=timeout)
        client.kill()
        client.wait()
        return status, client.stderr.read()

    def table_picture(self, pid, n, keep_as):
        """The client's n-th picture of its table (snapshot-n.png in the
        test's folder), asked for by its snapshot signal and waited for until
        it is written whole: read_png's picture. A copy named keep_as goes to
        $MJ_KEEP_SNAPSHOTS when that is set."""
        os.kill(pid, signal.SIGUSR1)
        shot = os.path.join(self.tmp, f"snapshot-{n}.png")
        picture = poll(lambda: png_picture(shot), 10)
        self.assertTrue(picture, "no snapshot")
        self.keep(shot, keep_as)
        return picture

    def keep(self, path, name):
        """A copy of a picture in $MJ_KEEP_SNAPSHOTS, when that is set."""
        keep = os.environ.get("MJ_KEEP_SNAPSHOTS")
        if keep and os.path.exists(path):
            shutil.copy(path, os.path.join(keep, name))

    @staticmethod
    def end_client(pid):
        """Ends a client that another process started (the lobby tool's)."""
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


class LobbyTableCase(TableClientCase):
    """A test whose client has a lobby window (the lobby tool's stand-in) and
    whose table is pictured through the client's snapshot signal."""

    def setUp(self):
        super().setUp()
        import lobbylink
        self.lobby = lobbylink.Window(LOBBY, lobbylink.open_folder(self.env))

    def tearDown(self):
        self.lobby.close()
        super().tearDown()

    def run_hand(self, script, command, env):
        """The client (command, then the player's line) against the server
        script (each frame with the token) until the server's script ends,
        which it must pass; the client's standard error."""
        server, port, log = self.start_server(with_token(script), timeout=60)
        client = subprocess.Popen(command + [player_line(port)], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True)
        self.procs.append(client)
        status, err = self.finish(server, client)
        with open(log) as f:
            self.assertEqual(status, 0, server.stderr.read() + f.read() + err)
        if os.environ.get("MJ_SHOW_DRIVER_LOG"):
            print(err)
        return err

    def snapshot(self, client, err_path, n):
        """The n-th picture of the table and the state line the client printed with it."""
        os.kill(client.pid, signal.SIGUSR1)
        state = self.wait_for(err_path, "SNAPSHOT state", 10, count=n)
        shot = os.path.join(self.tmp, f"snapshot-{n}.png")
        self.assertTrue(os.path.exists(shot), "no snapshot")
        return shot, state


def main(*extra_options):
    """Parses --client, --tools and the script's own required options, then runs its tests."""
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ("--client", "--tools") + extra_options:
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(module="__main__", argv=[sys.argv[0]] + rest)
