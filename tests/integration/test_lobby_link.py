"""The real client with its lobby over the real socket folder: the notices it
posts around the login, the keep-alive after an accepted login, the answer to
a status query, and the two ends of the process (a lobby gone at start-up, a
refused login)."""

import os
import socket
import subprocess
import sys

import clienttest
from clienttest import TableClientCase, player_line


class LobbyLinkCase(TableClientCase):
    prefix = "mjlk-"

    def run_lobby(self, script, line, timeout=40):
        log = os.path.join(self.tmp, "lobby.log")
        p = subprocess.run([sys.executable, os.path.join(clienttest.ARGS.tools, "lobby_tool.py"),
                            "--script", self.write("lobby.txt", script), "--log", log, "--timeout", str(timeout),
                            "--", clienttest.ARGS.client, line], env=self.env, capture_output=True, text=True,
                           timeout=timeout + 20)
        with open(log, encoding="utf-8") as f:
            return p, f.read()

    def test_connecting_is_posted_before_the_login_frame(self):
        import lobbylink
        lobby = lobbylink.Window("Quorrin山庄", lobbylink.open_folder(self.env))
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        listener.settimeout(20)
        try:
            client = subprocess.Popen([clienttest.ARGS.client, player_line(listener.getsockname()[1])], env=self.env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.procs.append(client)
            conn, _ = listener.accept()
            conn.settimeout(20)
            data = b""
            while len(data) < 272:
                chunk = conn.recv(272 - len(data))
                self.assertTrue(chunk, "the connection closed before the login frame")
                data += chunk
            self.assertEqual(data[3], 18)
            # Everything the client posted before writing the login frame is waiting now.
            seen = []
            while (got := lobby.receive()) is not None:
                seen.append((got.message, got.wparam))
            self.assertIn((0x16, 0), seen)
            self.assertLess(seen.index((0x112, 0xF120)), seen.index((0x16, 0)), "restored first")
            conn.close()
        finally:
            listener.close()
            lobby.close()

    def test_an_accepted_login_connects_keeps_alive_and_answers_queries(self):
        server, port, server_log = self.start_server(
            "wait login\nsend code=MSG_LOGIN v=0,8,0,1 token=0102\n"
            "wait code=MSG_KEEP_ALIVE timeout=8\nwait code=MSG_KEEP_ALIVE timeout=8\n")
        lobby, log = self.run_lobby(
            "wait msg=RESTORE\nwait msg=GAME_CONNECTING\nwait msg=GAME_CONNECTED\n"
            "send LOBBY_QUERY\nwait msg=GAME_IDLE\nsleep 11\n", player_line(port))
        self.assertEqual(lobby.returncode, 0, log)
        self.assertEqual(server.wait(timeout=30), 0, server.stderr.read())
        import mjproto
        keep_alive = [e.stamp for e in mjproto.read_log(server_log, None)
                      if e.event == "RECV" and e.fields.get("code") == "24"]
        self.assertGreaterEqual(len(keep_alive), 2)
        self.assertAlmostEqual(keep_alive[1] - keep_alive[0], 5.0, delta=0.5)
        # The lobby ended the client; it did not end by itself.
        self.assertIn("CLIENT_EXIT code=-15", log)

    def test_a_refused_login_ends_the_client(self):
        server, port, _ = self.start_server("wait login\nsend code=MSG_LOGIN v=0,0,0,2\nsleep 1\n")
        lobby, log = self.run_lobby(
            "wait msg=GAME_CONNECTING\nwait msg=GAME_CONNECTING\nwait msg=RESTORE\nexpect_exit 10\n",
            player_line(port))
        self.assertEqual(lobby.returncode, 0, log)
        self.assertIn("CLIENT_EXIT code=0", log)
        server.wait(timeout=30)

    def test_a_lobby_gone_at_start_up_ends_the_client(self):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        client = subprocess.Popen([clienttest.ARGS.client, player_line(port)], env=self.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.procs.append(client)
        self.assertEqual(client.wait(timeout=20), 1, "a failed start is no success")
        err = client.stderr.read()
        self.assertEqual(err.count("警告"), 0, "no message box")
        self.assertIn("no lobby window", err)


if __name__ == "__main__":
    clienttest.main()
