"""The real client seated by the scripted server and taken through a hand
start: login result, four seat-name frames, four player-information frames,
the hand header and the hand start. The lobby must hear GAME_HAND_START, and a
picture of the table taken afterwards, at both scales, must show the seated
table with its walls."""

import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

ARGS = None

SEATS = [(8, "east1", "东家", "m3", 1), (4, "alice", "爱丽丝", "w2", 0),
         (2, "west1", "西家", "m5", 1), (1, "north1", "北家", "w8", 0)]


def player_line(port: int) -> str:
    fields = ["alice", "secret", "127.0.0.1", str(port), "测试房间", "0", "", "0", "", "",
              "0", "", "", "0", "0"]
    return "".join(f + "$" for f in fields)


def coins_hex(amount: int) -> str:
    return amount.to_bytes(8, "little").hex()


def server_script() -> str:
    lines = ["wait login", "send code=MSG_LOGIN v=0,8,0,1 token=0102"]
    for code, login, _, _, _ in SEATS:
        lines.append(f'send code=MSG_SEAT_NAME seat={code} token=0102 payload@16="text:{login}"')
    for code, login, nick, face, sex in SEATS:
        seat = 15 if login == "alice" else code
        lines.append(f'send code=MSG_PLAYER_INFO seat={seat} token=0102 payload@16="text:{nick}" '
                     f'payload@48="text:{face}" byte64={sex} payload@96={coins_hex(5000)} '
                     f'payload@112="text:一级" payload@168="text:{login}" payload@184="text:新手"')
    # East deals; dice 3 and 5, then 2 and 4; the wild tile 0x25; no doubling.
    lines.append("send code=MSG_HAND_HEADER seat=8 v=3,5,37,0 token=0102")
    lines.append("send code=MSG_HAND_START seat=8 v=3,5,2,4 token=0102")
    lines.append("sleep 30")
    return "\n".join(lines) + "\n"


def read_png(path):
    """Width, height and RGBA rows of an 8-bit RGB(A) PNG (no interlace)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, w = 8, b"", 0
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
        ftype, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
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


class HandStartCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="mjhs-")
        self.runtime = os.path.join(self.tmp, "run")
        os.mkdir(self.runtime, 0o700)
        self.procs = []

    def tearDown(self):
        for p in self.procs:
            if p.poll() is None:
                p.kill()
            p.wait()
            for stream in (p.stdout, p.stderr):
                if stream:
                    stream.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def env(self, width, height):
        config = os.path.join(self.tmp, f"screen-{width}.json")
        with open(config, "w") as f:
            f.write('{"screens":[{"name":"s","x":0,"y":0,"width":%d,"height":%d,"logicalDpi":96,"dpr":1}]}'
                    % (width, height))
        return dict(os.environ, XDG_RUNTIME_DIR=self.runtime, MJ_NONINTERACTIVE="1",
                    QT_QPA_PLATFORM="offscreen:configfile=" + config, MJ_SNAPSHOT_DIR=self.tmp)

    def write(self, name, text):
        path = os.path.join(self.tmp, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def wait_for(self, path, pattern, timeout):
        end = time.time() + timeout
        while time.time() < end:
            if os.path.exists(path):
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        if pattern in line:
                            return line
            time.sleep(0.1)
        self.fail(f"{pattern!r} did not appear in {path}")

    def run_hand_start(self, width, height):
        env = self.env(width, height)
        server_log = os.path.join(self.tmp, f"server-{width}.log")
        server = subprocess.Popen([sys.executable, os.path.join(ARGS.tools, "game_server.py"), "--port", "0",
                                   "--script", self.write("server.txt", server_script()),
                                   "--log", server_log, "--timeout", "60"],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
        self.procs.append(server)
        port = int(server.stdout.readline().split()[1])
        lobby_log = os.path.join(self.tmp, f"lobby-{width}.log")
        lobby = subprocess.Popen([sys.executable, os.path.join(ARGS.tools, "lobby_tool.py"),
                                  "--script", self.write("lobby.txt", "wait msg=GAME_HAND_START timeout=30\nsleep 30\n"),
                                  "--log", lobby_log, "--timeout", "60", "--", ARGS.client, player_line(port)],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        self.procs.append(lobby)
        line = self.wait_for(lobby_log, "RECV GAME_HAND_START", 30)
        pid = int(line.split("pid=")[1].split()[0])
        # The shuffle and the dice take a second or two; then the table is still.
        time.sleep(4)
        os.kill(pid, signal.SIGUSR1)
        shot = os.path.join(self.tmp, "snapshot-1.png")
        end = time.time() + 10
        while not os.path.exists(shot) and time.time() < end:
            time.sleep(0.1)
        time.sleep(0.5)
        self.assertTrue(os.path.exists(shot), "no snapshot")
        keep = os.environ.get("MJ_KEEP_SNAPSHOTS")
        if keep:
            shutil.copy(shot, os.path.join(keep, f"hand-start-{width}x{height}.png"))
        return read_png(shot)

    def check_table(self, width, height, scale, origin):
        w, h, rows = self.run_hand_start(width, height)
        # Above 1024 x 768 the window is 1040 x 796 with its skin frame; below
        # it fills the screen.
        self.assertEqual((w, h), (1040, 796) if width > 1024 else (width, height))
        ox, oy = origin

        def pixel(x, y):  # design pixels of the table area
            return rows[round(oy + y * scale)][round(ox + x * scale)]

        # The bottom wall's stacks lie between x 233 and 850 at y 476..540: its
        # tiles show backs, so that band differs from the felt around it.
        # The lower edge of the bottom wall (design y 546) shows the tiles'
        # ivory sides stack after stack; where the wall is broken at its head a
        # longer stretch of felt shows between them.
        xs = range(round(ox + 233 * scale), round(ox + 850 * scale))

        def lit_row(y):
            return [rows[y][x][0] > 170 and rows[y][x][1] > 170 for x in xs]

        # Rounding moves the edge by a pixel or two at the small scale.
        y0 = round(oy + 546 * scale)
        light = max((lit_row(y) for y in range(y0 - 4, y0 + 5)), key=sum)
        self.assertGreater(sum(light), len(light) // 3, "the bottom wall shows no tiles")
        longest = run = 0
        for lit in light:
            run = 0 if lit else run + 1
            longest = max(longest, run)
        self.assertGreater(longest, 20 * scale, "the bottom wall is not broken")

    def test_seated_hand_start_at_full_scale(self):
        self.check_table(1280, 1024, 1.0, (8, 20))

    def test_seated_hand_start_at_small_scale(self):
        self.check_table(800, 600, 0.78125, (0, 0))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--client", required=True)
    parser.add_argument("--tools", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
