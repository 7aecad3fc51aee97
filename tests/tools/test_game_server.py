import os
import socket
import subprocess
import tempfile
import textwrap
import time
import unittest

import toolsupport
from toolsupport import connect, recv_exact
import game_server
import mjproto
from game_server import ScriptError, parse_script
from mjproto import build_frame, build_login_frame

SERVER = os.path.join(toolsupport.TOOLS, "game_server.py")


class ScriptParsing(unittest.TestCase):
    def test_commands(self):
        script = textwrap.dedent("""\
            # a comment, then a blank line

            wait login account=alice password=pw timeout=2.5
            wait code=MSG_TABLE_STATUS seat=4 v3=1
            wait code=28
            wait disconnect timeout=1
            send code=22 seat=15 v=1,-1 token=abcd payload@16="text:你好 x" byte7=9 split=100,10
            send code=MSG_SEAT_NAME repeat=3
            raw 0011 22:33
            sleep 0.5
            expect_none 1 code=7 seat=2
            close
            accept timeout=3
            """)
        commands = parse_script(script)
        self.assertEqual([c.op for c in commands],
                         ["wait", "wait", "wait", "wait", "send", "send", "raw", "sleep",
                          "expect_none", "close", "accept"])
        self.assertEqual(commands[0].line, 3)

        login = commands[0].args
        self.assertEqual((login["kind"], login["match"].code, login["timeout"]), ("login", 18, 2.5))
        self.assertEqual((login["match"].account, login["match"].password), (b"alice", b"pw"))
        self.assertNotIn("pw", commands[0].text)     # the log shows the step masked

        status = commands[1].args
        self.assertEqual((status["kind"], status["match"].code, status["match"].seat,
                          status["match"].values, status["timeout"]),
                         ("frame", 16, 4, {3: 1}, game_server.DEFAULT_WAIT))
        self.assertEqual(commands[2].args["kind"], "reconnect")
        self.assertEqual(commands[3].args, {"kind": "disconnect", "timeout": 1.0})

        send = commands[4].args
        expected = build_frame(22, seat=15, values=(1, -1), token=b"\xab\xcd",
                               payload={16: "你好 x".encode("gbk")}, set_bytes={7: 9})
        self.assertEqual(send["frame"], expected)
        self.assertEqual(send["split"], [10, 100])
        self.assertEqual((commands[5].args["frame"][3], commands[5].args["repeat"]), (3, 3))
        self.assertEqual(commands[6].args["data"], bytes.fromhex("00112233"))
        self.assertEqual(commands[7].args["seconds"], 0.5)
        self.assertEqual((commands[8].args["seconds"], commands[8].args["match"].code,
                          commands[8].args["match"].seat), (1.0, 7, 2))
        self.assertEqual(commands[10].args["timeout"], 3.0)

    def test_bad_lines_name_their_line(self):
        cases = [
            "wait",
            "wait seat=1",
            "wait code=7 password=x",          # account/password only for login frames
            "wait code=16 timeout=soon",
            "wait disconnect code=1",
            "send seat=1",
            "send code=1 v=1,2,3,4,5",
            "send code=1 v0=70000",
            "send code=1 seat=256",
            "send code=1 token=abc",
            "send code=1 payload@270=aabbcc",
            "send code=1 byte272=1",
            "send code=1 split=272",
            "send code=1 code=2",
            "send code=MSG_NOPE",
            'send code=1 payload@16="text:unterminated',
            "send code=1 colour=red",
            "sleep",
            "sleep -1",
            "sleep nan",
            "raw 123",
            "close now",
            "send code=1 timeout=-1",
            "flood code=26",                    # seconds= is required
            "flood code=26 seconds=1 repeat=2",
            "flood code=26 seconds=1 bytes=0",
            "flood code=26 seconds=1 sndbuf=10",
            "flood code=26 seconds=1 byte3=last",
            "frobnicate",
        ]
        for line in cases:
            with self.subTest(line=line):
                with self.assertRaisesRegex(ScriptError, r"^line 2: "):
                    parse_script("sleep 0\n" + line)

    def test_match_compares_values_as_16_bit(self):
        match = parse_script("wait code=2 v3=0x4011 v0=-1")[0].args["match"]
        self.assertTrue(match.matches(mjproto.Frame(build_frame(2, values=(-1, 0, 0, 0x4011)))))
        self.assertTrue(match.matches(mjproto.Frame(build_frame(2, values=(65535, 0, 0, 0x4011)))))
        self.assertFalse(match.matches(mjproto.Frame(build_frame(2, values=(-1, 0, 0, 0x4012)))))
        self.assertFalse(match.matches(mjproto.Frame(build_frame(2, values=(-1, 0, 0, 0x5011)))),
                         "the high byte counts too")
        self.assertFalse(match.matches(mjproto.Frame(build_frame(7, values=(-1, 0, 0, 0x4011)))))

    def test_long_account_is_compared_as_the_frame_keeps_it(self):
        # An account of more than 16 characters runs into the password's
        # place, and the password overwrites its tail.
        frame = mjproto.Frame(build_login_frame("a" * 20, "pw12"))
        match = parse_script("wait login account=" + "a" * 20 + " password=pw12")[0].args["match"]
        self.assertTrue(match.matches(frame))
        match = parse_script("wait login account=" + "a" * 15 + "b")[0].args["match"]
        self.assertFalse(match.matches(frame))


class ServerRun:
    """The game server as a child process on a free port, its log in a file."""

    def __init__(self, test, script, *extra):
        self.dir = tempfile.TemporaryDirectory()
        test.addCleanup(self.dir.cleanup)
        script_path = os.path.join(self.dir.name, "script.txt")
        self.log_path = os.path.join(self.dir.name, "server.log")
        if script is not None:
            with open(script_path, "w", encoding="utf-8") as handle:
                handle.write(textwrap.dedent(script))
        args = ["--port", "0", "--log", self.log_path, *extra]
        if script is not None:
            args += ["--script", script_path]
        self.proc = subprocess.Popen([toolsupport.PYTHON, SERVER, *args],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        test.addCleanup(self._cleanup)
        first = self.proc.stdout.readline().split()
        test.assertEqual(first[0], "PORT", "the server's first line names its port")
        self.port = int(first[1])

    def _cleanup(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.communicate()

    def finish(self, timeout=15):
        out, err = self.proc.communicate(timeout=timeout)
        with open(self.log_path, encoding="utf-8") as handle:
            self.log = handle.read()
        return self.proc.returncode, out, err


class Loopback(unittest.TestCase):
    PASSWORD = "Secr3t!"

    def assert_password_absent(self, *texts):
        for text in texts:
            self.assertNotIn(self.PASSWORD, text)
            self.assertNotIn(self.PASSWORD.encode().hex(), text)

    def test_login_exchange(self):
        server = ServerRun(self, f"""\
            wait login account=alice password={self.PASSWORD} timeout=5
            send code=18 v=0,0x1A,0,1 token=beef payload@16="text:http://x.example/" split=100
            wait code=16 seat=4 v3=1 timeout=5
            raw 00000016
            send code=22 payload@16="text:再见" repeat=2
            wait disconnect timeout=5
            """, "--timeout", "20")
        client = connect(server.port)
        login = build_login_frame("alice", self.PASSWORD)
        # A frame split across two sends is put together again.
        client.sendall(login[:50])
        time.sleep(0.1)
        client.sendall(login[50:])

        reply = mjproto.Frame(recv_exact(client, 272))
        self.assertEqual(reply.raw, build_frame(18, values=(0, 26, 0, 1), token=b"\xbe\xef",
                                                payload={16: b"http://x.example/"}))
        client.sendall(build_frame(24, seat=4))               # skipped by the wait
        client.sendall(build_frame(16, seat=4, values=(0, 0, 0, 1)))
        rest = recv_exact(client, 4 + 2 * 272)
        self.assertEqual(rest[:4], bytes.fromhex("00000016"))
        notice = build_frame(22, payload={16: "再见".encode("gbk")})
        self.assertEqual(rest[4:], notice * 2)
        client.close()

        status, out, err = server.finish()
        self.assertEqual(status, 0, err)
        received = mjproto.read_log(server.log.splitlines())
        self.assertEqual([e.words[1] for e in received], ["LOGIN", "MSG_KEEP_ALIVE", "MSG_TABLE_STATUS"])
        self.assertEqual(received[0].frame.raw[:32], login[:32])
        self.assertEqual(received[0].fields["account"], "alice")
        sent = mjproto.read_log(server.log.splitlines(), "SEND")
        self.assertEqual([e.words[-1] for e in sent], ["MSG_LOGIN", "RAW", "MSG_NOTICE", "MSG_NOTICE"])
        self.assertIn("DISCONNECT", server.log)
        self.assert_password_absent(server.log, out, err)

    def test_wrong_password_times_out_without_telling_it(self):
        server = ServerRun(self, f"""\
            wait login password={self.PASSWORD} timeout=0.5
            """)
        client = connect(server.port)
        client.sendall(build_login_frame("alice", "guess"))
        status, out, err = server.finish()
        client.close()
        self.assertEqual(status, 1)
        self.assertIn("no frame with code=18", err)
        self.assertNotIn("guess", err + server.log)
        self.assert_password_absent(server.log, out, err)

    def test_reconnection_accepts_the_next_client_then_closes_the_port(self):
        server = ServerRun(self, """\
            wait login
            close
            accept timeout=5
            wait reconnect timeout=5
            send code=29 byte15=1
            wait disconnect
            """)
        first = connect(server.port)
        first.sendall(build_login_frame("alice", "pw"))
        self.assertEqual(first.recv(10), b"", "the server closes the first connection")
        first.close()

        second = connect(server.port)
        reconnect = bytearray(build_login_frame("alice", "pw", code=28))
        reconnect[260:262] = b"\x01\x02"
        second.sendall(bytes(reconnect))
        result = mjproto.Frame(recv_exact(second, 272))
        self.assertEqual((result.code, result.raw[15]), (29, 1))
        # The last allowed client is in: nobody else gets through.
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", server.port), timeout=2)
        second.close()

        status, _, err = server.finish()
        self.assertEqual(status, 0, err)
        self.assertIn("ACCEPT #2", server.log)
        entry = [e for e in mjproto.read_log(server.log.splitlines()) if e.words[1] == "RECONNECT"][0]
        self.assertEqual(entry.frame.token, b"\x01\x02")

    def test_expect_none(self):
        server = ServerRun(self, """\
            wait login
            expect_none 0.5 code=7
            expect_none 3 code=7
            """)
        client = connect(server.port)
        client.sendall(build_login_frame("a", "b"))
        client.sendall(build_frame(24))
        time.sleep(1.5)     # well after the first window has closed
        client.sendall(build_frame(7, values=(1,)))
        status, _, err = server.finish()
        client.close()
        self.assertEqual(status, 1)
        self.assertIn("STEP line=3", server.log)       # the first expect_none passed
        self.assertIn("unexpected frame with code=7", err)

    def test_if_answers_the_frame_the_last_wait_took(self):
        server = ServerRun(self, """\
            wait login
            wait code=7
            if v0=128 then send code=22 v0=1
            if v0=1 then send code=22 v0=2 byte15=last:9 byte13=last:12 byte12=last
            """)
        client = connect(server.port)
        client.sendall(build_login_frame("a", "b"))
        client.sendall(build_frame(7, values=(1, 0, 0x0300, 0)))
        status, _, _ = server.finish()
        sent = mjproto.read_log(server.log.splitlines(), "SEND")
        client.close()
        self.assertEqual(status, 0)
        self.assertEqual([e.frame.values for e in sent], [(2, 0, 0x0303, 1)], "only the matching branch runs")

    def test_a_flood_goes_out_as_fast_as_the_client_takes_it_and_frames_after_it_follow(self):
        # The client reads nothing for a second: the flood waits for room
        # instead of failing, and every frame it counts arrives before the one
        # sent after it.
        server = ServerRun(self, """\
            wait login
            flood code=26 v0=7 token=0102 seconds=1.5 bytes=3000000 sndbuf=16384
            send code=22 timeout=10
            """)
        client = connect(server.port)
        client.sendall(build_login_frame("a", "b"))
        time.sleep(1)
        data = bytearray()
        while True:
            chunk = client.recv(1 << 20)
            if not chunk:
                break
            data += chunk
            if len(data) % 272 == 0 and data[-272 + 3] == 22:
                break
        client.close()
        status, _, err = server.finish()
        self.assertEqual(status, 0, err)
        frames = [bytes(data[i:i + 272]) for i in range(0, len(data), 272)]
        flood = build_frame(26, values=(7, 0, 0, 0), token=b"\x01\x02")
        self.assertEqual(len(data) % 272, 0)
        self.assertEqual(frames[-1][3], 22)
        self.assertTrue(all(f == flood for f in frames[:-1]))
        line = next(line for line in server.log.splitlines() if " FLOOD " in line)
        self.assertIn(f"frames={len(frames) - 1} bytes={272 * (len(frames) - 1)} ", line)
        self.assertLessEqual(len(frames) - 1, 3000000 // 272 + 1)

    def test_client_gone_fails_the_step_that_needs_it(self):
        server = ServerRun(self, """\
            wait login
            wait code=16 timeout=5
            """)
        client = connect(server.port)
        client.sendall(build_login_frame("a", "b"))
        client.close()
        start = time.monotonic()
        status, _, err = server.finish()
        self.assertEqual(status, 1)
        self.assertIn("disconnected", err)
        self.assertLess(time.monotonic() - start, 4, "fails at once, not at the wait's timeout")

    def test_overall_timeout_when_no_client_comes(self):
        server = ServerRun(self, "wait login\n", "--timeout", "0.5")
        status, _, err = server.finish()
        self.assertEqual(status, 1)
        self.assertIn("no client connected", err)

    def test_without_script_logs_until_the_client_leaves(self):
        server = ServerRun(self, None)
        client = connect(server.port)
        client.sendall(build_frame(24, seat=2))
        client.sendall(build_login_frame("alice", self.PASSWORD)[:100])   # cut off
        client.close()
        status, out, err = server.finish()
        self.assertEqual(status, 0, err)
        self.assertEqual([e.frame.code for e in mjproto.read_log(server.log.splitlines())], [24])
        self.assertIn("partial=100", server.log)
        self.assert_password_absent(server.log, out, err)

    def test_bad_script_exits_2(self):
        server_dir = tempfile.TemporaryDirectory()
        self.addCleanup(server_dir.cleanup)
        path = os.path.join(server_dir.name, "bad.txt")
        with open(path, "w") as handle:
            handle.write("send code=1\nfly away\n")
        proc = subprocess.run([toolsupport.PYTHON, SERVER, "--port", "0", "--script", path],
                              capture_output=True, text=True, timeout=15)
        self.assertEqual(proc.returncode, 2)
        self.assertIn("line 2", proc.stderr)
        self.assertNotIn("PORT", proc.stdout, "a bad script is found before listening")


if __name__ == "__main__":
    unittest.main()
