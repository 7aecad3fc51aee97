"""The real client from its start-up on: the login frame it sends, the frames
it takes from the wire one per scheduler tick, an impossible frame that ends it
through the error route, a refused server that leaves it idle, and a second
instance that is refused."""

import os
import signal
import socket
import subprocess
import time

import clienttest
from clienttest import LobbyTableCase, player_line


def free_port() -> int:
    """A port that nothing listens on."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def rss_kib(pid: int) -> int:
    with open(f"/proc/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))


def cpu_seconds(pid: int) -> float:
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class ClientCase(LobbyTableCase):
    """The lobby's window is there, so that restoring it finds it."""

    def start_client(self, line: str) -> subprocess.Popen:
        p = subprocess.Popen([clienttest.ARGS.client, line], env=self.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
        self.procs.append(p)
        return p

    def read_log(self, log):
        import mjproto
        return mjproto.read_log(log, None)

    def test_sends_exactly_the_login_frame(self):
        server, port, log = self.start_server("wait login account=alice password=secret\nsleep 2\n")
        client = self.start_client(player_line(port))
        self.assertEqual(server.wait(timeout=30), 0, server.stderr.read())
        self.assertIsNone(client.poll(), "the client keeps running")
        import mjproto
        received = [e for e in self.read_log(log) if e.event == "RECV"]
        self.assertEqual(len(received), 1, [e.words for e in received])
        frame = received[0]
        self.assertEqual(frame.fields["code"], "18")
        self.assertEqual(frame.fields["account"], "alice")
        expected = mjproto.build_login_frame("alice", "secret")
        for i in range(272):
            if i not in frame.masked:  # the log masks every byte that may hold the password
                self.assertEqual(frame.frame.raw[i], expected[i], f"byte {i}")
        client.send_signal(signal.SIGTERM)
        client.wait(timeout=5)
        self.assertNotIn("secret", client.stderr.read())

    def test_frames_are_taken_one_per_tick(self):
        # 100 frames wait in the ring of 128 at once. Taken one per 50 ms tick,
        # they are gone after about 5 s, so a second burst 7 s later fits; a
        # third burst 3 s after the second meets some 40 frames still waiting:
        # what does not fit stays in the socket until there is room, and the
        # client goes on.
        script = ("wait login\nsend code=30 repeat=100\nsleep 7\nsend code=30 repeat=100\nsleep 3\n"
                  "send code=30 repeat=100\nsleep 5\n")
        server, port, log = self.start_server(script)
        client = self.start_client(player_line(port))
        deadline = time.monotonic() + 40
        while len([e for e in self.read_log(log) if e.event == "SEND"]) < 200:
            self.assertLess(time.monotonic(), deadline, "no second burst")
            self.assertIsNone(client.poll(), "ended before the second burst")
            time.sleep(0.05)
        time.sleep(2.5)
        self.assertIsNone(client.poll(), "the second burst fitted into the emptied ring")
        server.wait(timeout=30)
        self.assertEqual(len([e for e in self.read_log(log) if e.event == "SEND"]), 300)
        self.assertIsNone(client.poll(), "a third burst beyond the ring's room does not end the client")
        client.send_signal(signal.SIGTERM)
        client.wait(timeout=5)

    def test_chat_at_18_lines_a_second_is_all_taken(self):
        # Lines less than two ticks apart: each arrival finds the one before it
        # still waiting. They are taken one per tick all the same, so the ring
        # never fills (holding them back ended the client after some 140 lines)
        # and the notice behind the last line is shown.
        lines = "".join(f'send code=MSG_CHAT seat=2 payload@16="text:line {i}"\nsleep 0.0555\n'
                        for i in range(180))
        script = f'wait login\n{lines}send code=MSG_NOTICE payload@16="text:all lines taken"\nsleep 4\n'
        server, port, log = self.start_server(script)
        client = self.start_client(player_line(port))
        self.assertEqual(server.wait(timeout=60), 0, server.stderr.read())
        self.assertIsNone(client.poll(), "the client keeps running")
        client.send_signal(signal.SIGTERM)
        client.wait(timeout=5)
        self.assertIn("all lines taken", client.stderr.read())

    def test_an_impossible_frame_ends_the_client_with_its_error(self):
        # A player-information count of 2^31 is the dispatcher's error route:
        # the lobby restored and the client ended, not with the status of a
        # normal end, and the error and the message code said.
        script = "wait login\nsend code=MSG_PLAYER_INFO seat=15 payload@160=00000080\nsleep 5\n"
        server, port, log = self.start_server(script)
        client = self.start_client(player_line(port))
        self.assertEqual(client.wait(timeout=15), 6)
        err = client.stderr.read()
        lines = [line for line in err.splitlines() if "run-time error" in line]
        self.assertEqual(len(lines), 1, err)
        self.assertTrue(lines[0].startswith("run-time error 6 while handling message code 20: "), err)

    def test_a_flood_waits_in_the_kernel_and_all_of_it_is_taken_in_order(self):
        # The server pushes frames of a code that does nothing as fast as the
        # connection takes them, for 8 s. The client reads from the network
        # only what it can hold, so its memory stays near its seated size and
        # TCP holds the server back. The server's small send buffer keeps
        # what waits in the kernel short; the notice behind the flood is
        # shown only once every flood frame before it has been taken, and
        # only if none was lost or cut (it would not be read as a notice);
        # it leaves the table.
        script = ("wait login\nsend code=MSG_LOGIN v=0,8,0,1 token=0102\nsleep 3\n"
                  "flood code=MSG_IGNORED token=0102 seconds=8 bytes=400000000 sndbuf=16384\n"
                  'send code=MSG_NOTICE payload@16="text:flood taken" timeout=120\n'
                  # Until the notice has been taken: closing earlier would have
                  # the client's next frame reset the connection.
                  "wait disconnect timeout=120\n")
        server, port, log = self.start_server(script, timeout=150)
        err_path = os.path.join(self.tmp, "client.err")
        with open(err_path, "w") as err:
            client = subprocess.Popen([clienttest.ARGS.client, player_line(port)], env=self.env,
                                      stdout=subprocess.DEVNULL, stderr=err)
        self.procs.append(client)

        def logged(text, path=log):
            with open(path, encoding="utf-8", errors="replace") as f:
                return next((line for line in f if text in line), None)

        deadline = time.monotonic() + 20
        while not logged(" SEND #1 "):
            self.assertLess(time.monotonic(), deadline, "no login result sent")
            time.sleep(0.1)
        time.sleep(2)
        seated = rss_kib(client.pid)
        deadline = time.monotonic() + 140
        while not logged("flood taken", err_path):
            self.assertIsNone(client.poll(), "the client keeps running")
            self.assertLess(time.monotonic(), deadline, "the notice behind the flood was not shown")
            grown = rss_kib(client.pid) - seated
            self.assertLess(grown, 8 * 1024, f"{grown / 1024:.1f} MiB more than seated during the flood")
            time.sleep(0.2)
        self.assertEqual(server.wait(timeout=30), 0, server.stderr.read())
        pushed = int(logged(" FLOOD ").split("bytes=")[1].split()[0])
        self.assertGreater(pushed, 4 * 34816, "the flood was more than the client holds")

    def test_a_refused_port_leaves_the_client_idle(self):
        client = self.start_client(player_line(free_port()))
        time.sleep(1.5)
        self.assertIsNone(client.poll())
        before = cpu_seconds(client.pid)
        time.sleep(3)
        used = cpu_seconds(client.pid) - before
        self.assertIsNone(client.poll(), "the client keeps running")
        self.assertLess(used, 0.3, f"{used:.2f} s of CPU in 3 s while idle")
        client.send_signal(signal.SIGTERM)
        client.wait(timeout=5)

    def test_a_second_instance_is_refused(self):
        first = self.start_client(player_line(free_port()))
        time.sleep(1.5)
        self.assertIsNone(first.poll())
        second = self.start_client(player_line(free_port()))
        second.wait(timeout=15)
        self.assertIn("Velmora麻将游戏已经运行！", second.stderr.read())
        self.assertIsNone(first.poll())


if __name__ == "__main__":
    clienttest.main()
