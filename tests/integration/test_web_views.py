"""The banner web view of the real client with the real browser engine, on an
X server of its own (Xvfb): the login result names a page served by a local
HTTP server; once it has loaded it shows at the mascot's place, and a page
the server answers with 404 leaves the view hidden. The engine's sandbox
refuses to run as root, so this test (not the program) switches it off."""

import http.server
import os
import shutil
import signal
import subprocess
import sys
import threading
import time
import unittest

import clienttest
from clienttest import TableClientCase, player_line, read_png

PAGE = b"<html><body style='margin:0;background:#ff00ff'>&nbsp;</body></html>"
# The banner's middle on a 1024 x 768 screen: the mascot Bird at (936, 680),
# 82 x 80, the view 2 pixels in from its corner.
BANNER_MIDDLE = (936 + 2 + 41, 680 + 2 + 40)


class PageHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/banner":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(PAGE)))
            self.end_headers()
            self.wfile.write(PAGE)
        else:
            self.send_error(404)

    def log_message(self, *args):
        pass


def have(tool):
    return shutil.which(tool) is not None


@unittest.skipUnless(have("Xvfb") and have("xdpyinfo"), "needs Xvfb and xdpyinfo (scripts/setup.sh installs them)")
class WebViewCase(TableClientCase):
    prefix = "mjwv-"

    def setUp(self):
        super().setUp()
        self.http = http.server.ThreadingHTTPServer(("127.0.0.1", 0), PageHandler)
        threading.Thread(target=self.http.serve_forever, daemon=True).start()
        self.addCleanup(self.http.server_close)
        self.addCleanup(self.http.shutdown)

    @staticmethod
    def read_when_written(path):
        """The picture's rows once the client has finished writing it."""
        end = time.time() + 10
        while True:
            time.sleep(0.3)
            try:
                return read_png(path)[2]
            except Exception:
                if time.time() > end:
                    raise

    def banner_colour(self, path):
        """The screen's colour at the banner's middle once the client has had
        time to load the page (polled by screen pictures)."""
        env = dict(self.env, DISPLAY=self.start_x(), QT_QPA_PLATFORM="xcb", MJ_SNAPSHOT_DIR=self.tmp,
                   QTWEBENGINE_DISABLE_SANDBOX="1", QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu")
        url = f"http://127.0.0.1:{self.http.server_address[1]}{path}"
        script = f'wait login\nsend code=MSG_LOGIN v=0,8,0,1 token=0102 payload@16="text:{url}"\nsleep 60\n'
        _, port, _ = self.start_server(script, timeout=90)
        lobby_log = os.path.join(self.tmp, "lobby.log")
        lobby = subprocess.Popen([sys.executable, os.path.join(clienttest.ARGS.tools, "lobby_tool.py"),
                                  "--script", self.write("lobby.txt", "sleep 60\n"), "--log", lobby_log,
                                  "--timeout", "90", "--", clienttest.ARGS.client, player_line(port)],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        self.procs.append(lobby)
        pid = None
        end = time.time() + 20
        while pid is None and time.time() < end:
            time.sleep(0.1)
            if os.path.exists(lobby_log):
                with open(lobby_log, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        if "pid=" in line:
                            pid = int(line.split("pid=")[1].split()[0])
        self.assertIsNotNone(pid, "the client never spoke to the lobby")
        self.addCleanup(self.end_client, pid)
        colour, shots = None, 0
        end = time.time() + 40
        while time.time() < end:
            time.sleep(2)
            shots += 1
            os.kill(pid, signal.SIGUSR1)
            shot = os.path.join(self.tmp, f"screen-{shots}.png")
            wait = time.time() + 10
            while not (os.path.exists(shot) and os.path.getsize(shot) > 0) and time.time() < wait:
                time.sleep(0.1)
            rows = self.read_when_written(shot)
            colour = rows[BANNER_MIDDLE[1]][BANNER_MIDDLE[0]]
            if colour == (255, 0, 255):
                break
        kept = os.path.join(clienttest.ARGS.out, f"banner{path.replace('/', '-')}-1024x768.png")
        shutil.copy(shot, kept)
        return colour

    def test_a_loaded_page_shows_at_the_mascots_place(self):
        self.assertEqual(self.banner_colour("/banner"), (255, 0, 255))

    def test_a_page_answered_with_404_leaves_the_view_hidden(self):
        colour = self.banner_colour("/missing")
        self.assertNotEqual(colour, (255, 0, 255))
        self.assertNotEqual(colour, (255, 255, 255), "the view's empty face is shown")


if __name__ == "__main__":
    clienttest.main("--out")
