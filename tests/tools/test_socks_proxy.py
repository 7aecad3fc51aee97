"""The scripted SOCKS5 proxy: the user name and password checked byte for byte,
refusals on request, split replies, and the relay to the CONNECT address."""

import socket
import subprocess
import threading
import unittest

from toolsupport import PYTHON, TOOLS, connect, recv_exact


class ProxyCase(unittest.TestCase):
    def start(self, *options):
        p = subprocess.Popen([PYTHON, f"{TOOLS}/socks_proxy.py", "--port", "0", "--timeout", "20", *options],
                             stdout=subprocess.PIPE, text=True)
        self.addCleanup(lambda: (p.kill(), p.wait(), p.stdout.close()))
        words = p.stdout.readline().split()
        self.assertEqual(words[0], "PORT")
        return p, int(words[1])

    def echo_server(self):
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        self.addCleanup(listener.close)

        def run():
            conn, _ = listener.accept()
            with conn:
                conn.sendall(conn.recv(100).upper())
        threading.Thread(target=run, daemon=True).start()
        return listener.getsockname()[1]

    def test_the_password_exchange_is_checked_byte_for_byte(self):
        for password, answer in (("hello", b"\x01\x00"), ("hellO", b"\x01\x01")):
            with self.subTest(password=password):
                _, port = self.start("--user", "bob", "--password", "hello")
                with connect(port) as s:
                    s.sendall(b"\x05\x02\x00\x02")
                    self.assertEqual(recv_exact(s, 2), b"\x05\x02")
                    s.sendall(b"\x01\x03bob\x05" + password.encode())
                    self.assertEqual(recv_exact(s, 2), answer)

    def test_a_tunnel_relays_to_the_connect_address_with_split_replies(self):
        target = self.echo_server()
        _, port = self.start("--split")
        with connect(port) as s:
            s.sendall(b"\x05\x01\x00")
            self.assertEqual(recv_exact(s, 2), b"\x05\x00")
            s.sendall(bytes([5, 1, 0, 1, 127, 0, 0, 1]) + target.to_bytes(2, "big"))
            reply = recv_exact(s, 10)
            self.assertEqual(reply[:4], b"\x05\x00\x00\x01")
            s.sendall(b"ping")
            self.assertEqual(recv_exact(s, 4), b"PING")

    def test_a_joined_reply_carries_the_servers_first_bytes(self):
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        self.addCleanup(listener.close)

        def greet():
            conn, _ = listener.accept()
            with conn:
                conn.sendall(b"hello")
                conn.recv(10)
        threading.Thread(target=greet, daemon=True).start()
        _, port = self.start("--join")
        with connect(port) as s:
            s.sendall(b"\x05\x01\x00")
            self.assertEqual(recv_exact(s, 2), b"\x05\x00")
            s.sendall(bytes([5, 1, 0, 1, 127, 0, 0, 1]) + listener.getsockname()[1].to_bytes(2, "big"))
            self.assertEqual(recv_exact(s, 15)[10:], b"hello")

    def test_refusals_and_floods_come_on_request(self):
        cases = [(("--greeting-reply", "05ff"), b"\x05\xff"), (("--flood", "1024"), b"\x07" * 1024)]
        for options, expected in cases:
            with self.subTest(options=options):
                _, port = self.start(*options)
                with connect(port) as s:
                    s.sendall(b"\x05\x02\x00\x02")
                    self.assertEqual(recv_exact(s, len(expected)), expected)

    def test_the_handshake_stops_part_way_on_request(self):
        # Five bytes: the method reply and three of the CONNECT reply. Then
        # silence until the client hangs up, or the proxy hangs up itself.
        for option, log_line in (("--hang-after", "HANG after=5"), ("--close-after", "CUT after=5")):
            with self.subTest(option=option):
                target = self.echo_server()
                p, port = self.start(option, "5", "--log", "/dev/stdout")
                with connect(port) as s:
                    s.sendall(b"\x05\x01\x00")
                    self.assertEqual(recv_exact(s, 2), b"\x05\x00")
                    s.sendall(bytes([5, 1, 0, 1, 127, 0, 0, 1]) + target.to_bytes(2, "big"))
                    self.assertEqual(recv_exact(s, 3), b"\x05\x00\x00")
                    s.settimeout(0.5)
                    if option == "--hang-after":
                        with self.assertRaises(socket.timeout):
                            s.recv(1)
                    else:
                        self.assertEqual(s.recv(1), b"", "closed")
                lines = []
                while not lines or not lines[-1].split()[1:2] == ["CLOSE"]:
                    lines.append(p.stdout.readline())
                self.assertIn(log_line, "".join(lines))
                if option == "--hang-after":
                    self.assertIn("CLIENT_CLOSED after=", "".join(lines))

    def test_a_bad_reply_option_is_refused(self):
        p = subprocess.run([PYTHON, f"{TOOLS}/socks_proxy.py", "--port", "0", "--greeting-reply", "zz"],
                           capture_output=True, text=True, timeout=10)
        self.assertEqual(p.returncode, 2)


if __name__ == "__main__":
    unittest.main()
