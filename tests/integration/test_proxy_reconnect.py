"""The real client through a real SOCKS5 proxy (Dante) and through the scripted
proxy, and its reconnection after the scripted server drops the connection in
the middle of a hand, directly and through Dante. Dante logs the connections it
makes: every session the game server accepts must be one of them."""

import os
import re
import shutil
import signal
import socket
import subprocess
import time
import unittest

import clienttest
from clienttest import LobbyTableCase, with_token
from test_tile_flow import DEAL, REPLY

PROMPT = "send code=6 seat=0 v0=1 byte100=2\n"


def free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def proxied_line(server_port: int, proxy_port: int, user: str = "", password: str = "") -> str:
    fields = ["alice", "secret", "127.0.0.1", str(server_port), "test", "5", "127.0.0.1", str(proxy_port),
              user, password, "0", "", "", "0", "0"]
    return "".join(f + "$" for f in fields)


# Logged in and dealt; the server drops the connection before the own turn, then
# takes the client back on its reconnect frame and the hand goes on.
# The dealer's table status hands out the resume id 0x1234ABCD.
DEALER = "send code=MSG_TABLE_STATUS seat=8 v3=2 byte268=0xCD byte269=0xAB byte270=0x34 byte271=0x12\n"
DROPPED = with_token(DEAL.replace("wait login", "wait login account=alice password=secret", 1)
                     .replace("sleep 0.5\n", "sleep 0.5\n" + DEALER, 1)
                     .rsplit("send code=5 seat=0", 1)[0]) + """sleep 0.5
close
accept timeout=15
wait reconnect account=alice password=secret timeout=15
send code=29 byte15=1
""" + with_token("send code=5 seat=0 v3=0x17\n" + PROMPT) + REPLY.format(t=10)


@unittest.skipUnless(shutil.which("danted"), "Dante (dante-server) is not installed")
class ProxyReconnectCase(LobbyTableCase):
    prefix = "mjpx-"

    def start_dante(self) -> int:
        """Dante in the foreground on a free port, passing 127.0.0.0/8 to itself.
        The same configuration serves as root (it warns about running as uid 0)
        and as a normal user: no user switching is configured."""
        port = free_port()
        conf = self.write("danted.conf", f"""logoutput: {os.path.join(self.tmp, 'danted.log')}
internal: 127.0.0.1 port = {port}
external: lo
socksmethod: none
clientmethod: none
client pass {{
  from: 127.0.0.0/8 to: 127.0.0.0/8
}}
socks pass {{
  from: 127.0.0.0/8 to: 127.0.0.0/8
  command: connect
  log: connect
}}
""")
        p = subprocess.Popen(["danted", "-f", conf, "-p", os.path.join(self.tmp, "danted.pid"), "-N", "1"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, start_new_session=True)
        # Its request children share its process group: stopped together by its pid.
        self.addCleanup(self.stop_group, p)
        end = time.time() + 10
        while time.time() < end:
            with socket.socket() as s:
                if s.connect_ex(("127.0.0.1", port)) == 0:
                    return port
            if p.poll() is not None:
                self.fail("danted ended: " + p.stderr.read())
            time.sleep(0.1)
        self.fail("danted did not listen")

    @staticmethod
    def stop_group(p):
        if p.poll() is None:
            os.killpg(p.pid, signal.SIGTERM)
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
                p.wait()
        p.stderr.close()

    def run_client(self, line):
        client = subprocess.Popen([clienttest.ARGS.client, line], env=self.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True)
        self.procs.append(client)
        return client

    def play(self, script, line_for):
        server, port, log = self.start_server(script, timeout=60)
        client = self.run_client(line_for(port))
        status = server.wait(timeout=90)
        client.kill()
        client.wait()
        err = client.stderr.read()
        with open(log) as f:
            text = f.read()
        self.assertEqual(status, 0, server.stderr.read() + text + err)
        self.server_port, self.server_log = port, text
        import mjproto
        return mjproto.read_log(log), err

    def check_through_dante(self, sessions):
        """The game server accepted `sessions` connections, each from the port
        of a connection Dante logged as its own to the game server."""
        peers = re.findall(r" ACCEPT #\d+ peer=127\.0\.0\.1:(\d+)", self.server_log)
        self.assertEqual(len(peers), sessions, self.server_log[:2000])
        with open(os.path.join(self.tmp, "danted.log")) as f:
            dante = f.read()
        # "tcp/connect [: <client> <Dante's side> -> <Dante's own port> <the server>"
        relayed = re.findall(r"tcp/connect \[: \S+ \S+ -> 127\.0\.0\.1\.(\d+) 127\.0\.0\.1\.%d\b"
                             % self.server_port, dante)
        for peer in peers:
            self.assertIn(peer, relayed, "the session to the game server did not go through Dante:\n" + dante)

    def test_a_hand_through_dante(self):
        proxy = self.start_dante()
        script = with_token(DEAL.replace("wait login", "wait login account=alice password=secret", 1) + PROMPT)
        frames, _ = self.play(script + REPLY.format(t=10), lambda port: proxied_line(port, proxy))
        self.assertEqual(frames[0].frame.raw[3], 18, "the login frame is the first the server receives")
        self.check_through_dante(1)

    def check_reconnect(self, frames):
        reconnects = [e for e in frames if e.frame.raw[3] == 28]
        self.assertEqual(len(reconnects), 1)
        frame = reconnects[0].frame.raw
        self.assertEqual(frame[260:262], b"\x01\x02", "the token it gave")
        self.assertEqual(frame[268:272], bytes([0xCD, 0xAB, 0x34, 0x12]), "the resume id it gave")
        self.assertEqual(frame[16:21], b"alice")

    def test_a_dropped_connection_is_resumed_directly(self):
        frames, err = self.play(DROPPED, clienttest.player_line)
        self.check_reconnect(frames)

    def test_a_dropped_connection_is_resumed_through_dante(self):
        proxy = self.start_dante()
        frames, _ = self.play(DROPPED, lambda port: proxied_line(port, proxy))
        self.check_reconnect(frames)
        self.check_through_dante(2)

    def start_scripted_proxy(self, *options) -> int:
        proxy = subprocess.Popen([os.sys.executable, os.path.join(clienttest.ARGS.tools, "socks_proxy.py"),
                                  "--port", "0", "--timeout", "40", "--log", os.path.join(self.tmp, "proxy.log"),
                                  *options], stdout=subprocess.PIPE, text=True, env=self.env)
        self.procs.append(proxy)
        return int(proxy.stdout.readline().split()[1])

    def proxy_log(self) -> str:
        with open(os.path.join(self.tmp, "proxy.log")) as f:
            return f.read()

    def test_split_replies_and_a_reply_joined_to_the_servers_first_frame(self):
        # The keep-alive starts only on an accepted login result: the one that
        # came joined to the proxy's reply was read from its first byte.
        script = "send code=MSG_LOGIN v=0,8,0,1 token=0102\nwait login account=alice password=secret\n" \
                 "wait code=MSG_KEEP_ALIVE timeout=10\n"
        for options in (("--split", "--user", "bob", "--password", "hello"), ("--join",)):
            with self.subTest(options=options):
                proxy = self.start_scripted_proxy(*options)
                self.play(script, lambda port: proxied_line(port, proxy, "bob", "hello"))
                log = self.proxy_log()
                self.assertIn("JOINED" if "--join" in options else "AUTH ok", log)

    def test_a_proxy_that_stops_mid_handshake_fails_the_attempt_within_the_limit(self):
        # Silent after three bytes of the CONNECT reply: the connect's 10 s
        # limit ends the attempt (the one case that waits it out for real);
        # hanging up after four: at once. Either says what a refused CONNECT
        # says, and why, and the client stays.
        cases = (("--hang-after", "5", "did not complete the handshake within 10 s"),
                 ("--close-after", "6", "closed the connection during the handshake"))
        for option, count, why in cases:
            with self.subTest(option=option):
                _, server_port, _ = self.start_server("sleep 20\n", timeout=30, log_name=f"server{option}.log")
                proxy_port = self.start_scripted_proxy(option, count)
                err_path = os.path.join(self.tmp, f"client{option}.err")
                with open(err_path, "w") as err:
                    client = subprocess.Popen([clienttest.ARGS.client, proxied_line(server_port, proxy_port)],
                                              env=self.env, stdout=subprocess.DEVNULL, stderr=err)
                self.procs.append(client)
                end = time.monotonic() + 20
                while "通过代理连接主站失败！" not in open(err_path, encoding="utf-8").read():
                    self.assertLess(time.monotonic(), end, "the attempt was never given up")
                    self.assertIsNone(client.poll())
                    time.sleep(0.1)
                with open(err_path, encoding="utf-8") as f:
                    self.assertIn(f"proxy: the proxy at 127.0.0.1:{proxy_port} {why}", f.read())
                time.sleep(0.5)
                self.assertIsNone(client.poll(), "the client keeps running")
                log = self.proxy_log()
                if option == "--hang-after":
                    self.assertIn("HANG after=5", log)
                    waited = float(log.split("CLIENT_CLOSED after=")[1].split("s")[0])
                    self.assertLessEqual(waited, 10.5, "closed within the limit, counted from the connect")
                else:
                    self.assertIn("CUT after=6", log)
                client.kill()
                client.wait()

    def test_a_refused_user_name_is_said_and_the_client_stays_idle(self):
        proxy_port = self.start_scripted_proxy("--user", "bob", "--password", "hello")
        client = self.run_client(proxied_line(free_port(), proxy_port, "bob", "wrong"))
        time.sleep(4)
        self.assertIsNone(client.poll(), "the client keeps running")
        with open(f"/proc/{client.pid}/cmdline", "rb") as f:
            cmdline = f.read()
        self.assertNotIn(b"secret", cmdline, "the password is gone from the command line")
        self.assertNotIn(b"wrong", cmdline, "and so is the proxy's")
        self.assertIn(b"alice$******$", cmdline)
        client.send_signal(signal.SIGTERM)
        client.wait(timeout=10)
        err = client.stderr.read()
        self.assertIn("代理服务器用户验证失败！", err)
        self.assertNotIn("wrong", err)
        self.assertIn("AUTH mismatch user=626f62", self.proxy_log())


if __name__ == "__main__":
    clienttest.main()
