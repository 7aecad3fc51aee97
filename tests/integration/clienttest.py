"""What the end-to-end tests share: the command line of a player, a private
runtime folder per test, the scripted game server, an offscreen screen of a
chosen size, reading the PNG pictures the client writes, and the command line
of the test scripts themselves (--client, --tools and their own options)."""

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


class TableClientCase(unittest.TestCase):
    """A private folder per test (runtime folder, scripts, logs); every process
    a test starts is ended when it ends."""

    prefix = "mjit-"

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix=self.prefix)
        self.runtime = os.path.join(self.tmp, "run")
        os.mkdir(self.runtime, 0o700)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, MJ_NONINTERACTIVE="1",
                        QT_QPA_PLATFORM="offscreen")
        self.procs = []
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

    def screen(self, width, height):
        """The environment for a client on an offscreen screen of that size."""
        config = self.write(f"screen-{width}x{height}.json",
                            '{"screens":[{"name":"s","x":0,"y":0,"width":%d,"height":%d,"logicalDpi":96,"dpr":1}]}'
                            % (width, height))
        return dict(self.env, QT_QPA_PLATFORM="offscreen:configfile=" + config)

    def start_x(self, width=1024, height=768):
        """An Xvfb on a free display, once it answers; returns its DISPLAY. A
        server that ends or does not answer, or a display that turns out to be
        another server's (another process listens on it, or its screen is not
        this size: a number another server took meanwhile), is ended and
        another started, so that a client never draws on another test's
        screen. The server's messages go to xvfb.log in the test's folder."""
        with open(os.path.join(self.tmp, "xvfb.log"), "ab") as log:
            for _ in range(3):
                r, w = os.pipe()
                xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{width}x{height}x24",
                                         "-nolisten", "tcp", "-noreset"],
                                        pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=log)
                os.close(w)
                self.procs.append(xvfb)
                number = read_display_number(r, 20)
                os.close(r)
                end = time.time() + 10
                while number is not None and time.time() < end and xvfb.poll() is None:
                    info = subprocess.run(["xdpyinfo", "-display", ":" + number], stdout=subprocess.PIPE,
                                          stderr=subprocess.DEVNULL, text=True, errors="replace")
                    if info.returncode == 0:
                        if self.x_server_is(xvfb, number, info.stdout, width, height):
                            return ":" + number
                        break
                    time.sleep(0.2)
                xvfb.kill()
                xvfb.wait()
        self.fail("no Xvfb answered")

    @staticmethod
    def x_server_is(xvfb, number, info, width, height):
        """Whether display number is served by the Xvfb process xvfb: the
        process is alive, listens on the display and has a screen of that size."""
        return (xvfb.poll() is None and f"dimensions:    {width}x{height} pixels" in info
                and display_owner(number) == xvfb.pid)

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
        self.lobby = lobbylink.Window("Quorrin山庄", lobbylink.open_folder(self.env))

    def tearDown(self):
        self.lobby.close()
        super().tearDown()

    def wait_for(self, path, pattern, timeout, count=1):
        """The count-th line of the file at path that holds pattern, waited for."""
        end = time.time() + timeout
        while time.time() < end:
            if os.path.exists(path):
                with open(path, encoding="utf-8", errors="replace") as f:
                    hits = [line for line in f if pattern in line]
                if len(hits) >= count:
                    return hits[count - 1]
            time.sleep(0.1)
        self.fail(f"{pattern!r} did not appear {count} times in {path}")

    def snapshot(self, client, err_path, n):
        """The n-th picture of the table and the state line the client printed with it."""
        os.kill(client.pid, signal.SIGUSR1)
        state = self.wait_for(err_path, "SNAPSHOT state", 10, count=n)
        shot = os.path.join(self.tmp, f"snapshot-{n}.png")
        self.assertTrue(os.path.exists(shot), "no snapshot")
        return shot, state

    def keep(self, path, name):
        """A copy of a picture in $MJ_KEEP_SNAPSHOTS, when that is set."""
        keep = os.environ.get("MJ_KEEP_SNAPSHOTS")
        if keep and os.path.exists(path):
            shutil.copy(path, os.path.join(keep, name))

def main(*extra_options):
    """Parses --client, --tools and the script's own required options, then runs its tests."""
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ("--client", "--tools") + extra_options:
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(module="__main__", argv=[sys.argv[0]] + rest)
