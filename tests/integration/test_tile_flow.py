"""A hand dealt by the scripted server up to the own discard: 12 deals and 5
draws, the own prompt, then either a press on the newest tile (the client with
a synthetic pointer) or the reply countdown running out (the real client);
both send the pass, then the discard of the newest tile with the token at
bytes 259-260. The pressed run also plays a few discards of the other seats
and renders the table at both scales."""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

ARGS = None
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


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    return struct.unpack(">II", head[16:24])


def player_line(port):
    fields = ["alice", "secret", "127.0.0.1", str(port), "test", "0", "", "0", "", "",
              "0", "", "", "0", "0"]
    return "".join(f + "$" for f in fields)


class TileFlowCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="mjtf-")
        self.runtime = os.path.join(self.tmp, "run")
        os.mkdir(self.runtime, 0o700)
        self.procs = []
        sys.path.insert(0, ARGS.tools)
        import lobbylink
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, MJ_NONINTERACTIVE="1")
        self.lobby = lobbylink.Window("Quorrin山庄", lobbylink.open_folder(self.env))

    def tearDown(self):
        for p in self.procs:
            if p.poll() is None:
                p.kill()
            p.wait()
            for s in (p.stdout, p.stderr):
                if s:
                    s.close()
        self.lobby.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def screen(self, w, h):
        config = os.path.join(self.tmp, f"screen{w}.json")
        with open(config, "w") as f:
            f.write('{"screens":[{"name":"s","x":0,"y":0,"width":%d,"height":%d,"logicalDpi":96,"dpr":1}]}'
                    % (w, h))
        return dict(self.env, QT_QPA_PLATFORM="offscreen:configfile=" + config)

    def run_hand(self, script, command, env):
        # The server hands out its token in every frame; the client echoes the latest.
        script = "".join(line + " token=0102\n" if line.startswith("send ") else line + "\n"
                         for line in script.splitlines())
        path = os.path.join(self.tmp, "script.txt")
        with open(path, "w") as f:
            f.write(script)
        log = os.path.join(self.tmp, "server.log")
        server = subprocess.Popen([sys.executable, os.path.join(ARGS.tools, "game_server.py"), "--port", "0",
                                   "--script", path, "--log", log, "--timeout", "60"],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.procs.append(server)
        port = int(server.stdout.readline().split()[1])
        client = subprocess.Popen(command + [player_line(port)], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True)
        self.procs.append(client)
        status = server.wait(timeout=90)
        client.kill()
        client.wait()
        err = client.stderr.read()
        with open(log) as f:
            self.assertEqual(status, 0, server.stderr.read() + f.read() + err)
        return err

    def test_a_press_on_the_newest_tile_passes_then_discards_it(self):
        for w, h in ((1024, 768), (800, 600)):
            with self.subTest(screen=f"{w}x{h}"):
                shot = os.path.join(ARGS.out, f"tile_flow_{w}x{h}.png")
                if os.path.exists(shot):
                    os.remove(shot)
                err = self.run_hand(DEAL + "send code=6 seat=0 v0=1 byte100=8\n" + REPLY.format(t=10) + DISCARDS,
                                    [ARGS.driver, "--shot", shot, "--shot-after-ms", "3500", "--"],
                                    self.screen(w, h))
                self.assertIn("driver: press image", err)
                self.assertIn("driver: shot written", err)
                pw, ph = png_size(shot)
                self.assertGreaterEqual(pw, w - 16)
                self.assertGreaterEqual(ph, h - 40)

    def test_a_turn_left_to_time_out_passes_and_discards_the_newest_tile(self):
        # Two seconds on the countdown, then the scheduler plays the turn.
        self.run_hand(DEAL + "send code=6 seat=0 v0=1 byte100=2\n" + REPLY.format(t=8),
                      [ARGS.client], self.screen(1024, 768))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--client", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--tools", required=True)
    parser.add_argument("--out", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
