"""The banner web view of the real client with the real browser engine, on an
X server of its own (Xvfb): the login result names a page served by a local
HTTP server; once it has loaded it shows at the mascot's place, and a page
the server answers with 404 leaves the view hidden. The engine's sandbox
refuses to run as root, so this test (not the program) switches it off.
Without a page the client loads no graphics driver and starts no thread of
its own, at a waiting table and through a whole hand."""

import http.server
import os
import shutil
import signal
import threading
import time
import unittest

import clienttest
from clienttest import TableClientCase, le_hex, player_line, read_png, seating_lines, with_token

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


# What a GL context brings into the process: the driver (Mesa's DRI drivers,
# llvmpipe with its compiler) and the GL library itself. The dispatch stubs
# (libGLX, libEGL, libGLdispatch) come with any Qt window on X and stay.
GRAPHICS_STACK = ("_dri.so", "libLLVM", "libgallium", "libglapi", "libGL.so", "libvulkan", "swrast")


def mapped_graphics_libraries(pid):
    with open(f"/proc/{pid}/maps") as f:
        names = {line.rsplit(None, 1)[-1] for line in f if "/" in line}
    return sorted(os.path.basename(n) for n in names if any(part in n for part in GRAPHICS_STACK))


def threads_of(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


EAST, SOUTH, WEST, NORTH = 8, 4, 2, 1
SEATS = [(EAST, "alice", "爱丽丝", "m3", 1), (SOUTH, "south1", "南家", "w2", 0),
         (WEST, "west1", "西家", "m5", 1), (NORTH, "north1", "北家", "w8", 0)]


def whole_hand_script():
    """A seated table, then a hand: the shuffle, the deal, a few turns, a
    drawn hand (four zero results) and the next hand's ready request."""
    lines = seating_lines(SEATS, wait="wait login timeout=30") + ["sleep 3"]
    lines += ["send code=MSG_HAND_HEADER seat=8 v=3,5,37,0", "send code=MSG_HAND_START seat=8 v=3,5,2,4", "sleep 4"]
    for tiles in ((0x81, 0x82, 0x83, 0x84), (0x41, 0x42, 0x43, 0x44), (0x21, 0x22, 0x23, 0x24)):
        lines.append("send code=MSG_DEAL seat=8 v=" + ",".join(str(t) for t in tiles))
        lines += [f"send code=MSG_DEAL seat={s}" for s in (SOUTH, WEST, NORTH)]
    lines += ["send code=MSG_DRAW seat=8 v3=0x11"] + [f"send code=MSG_DRAW seat={s}" for s in (SOUTH, WEST, NORTH)]
    lines += ["send code=MSG_DRAW seat=8 v3=0x15", "send code=MSG_PROMPT seat=8 v0=1 byte100=2",
              "wait code=MSG_DISCARD v3=0x4015 timeout=40", "send code=MSG_DISCARD seat=8 v3=0x15", "sleep 0.3"]
    for seat, tile in ((SOUTH, 0x29), (WEST, 0x46), (NORTH, 0x33)):
        lines += [f"send code=MSG_DRAW seat={seat}", "sleep 0.3", f"send code=MSG_DISCARD seat={seat} v3={tile}",
                  "sleep 0.3"]
    lines += [f"send code=MSG_HAND_RESULT seat={seat} v=0,0 payload@16={le_hex(0)}" for seat in (8, 4, 2, 1)]
    lines += ["wait code=MSG_TABLE_STATUS v3=1 timeout=40", "sleep 2"]
    return with_token(lines)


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

    def start_client_on_x(self, script):
        """The client on an X server of its own, started by the lobby tool
        against the scripted server; returns its process id."""
        self.x_env = dict(self.env, DISPLAY=self.start_x(), QT_QPA_PLATFORM="xcb", MJ_SNAPSHOT_DIR=self.tmp,
                          QTWEBENGINE_DISABLE_SANDBOX="1")
        _, port, self.server_log = self.start_server(script, timeout=90)
        _, lobby_log = self.start_lobby(player_line(port), 90, self.x_env, script="sleep 80\n")
        return self.lobby_client(lobby_log)

    def wait_log(self, pattern, timeout):
        self.wait_for(self.server_log, pattern, timeout)

    def banner_colour(self, path):
        """The screen's colour at the banner's middle once the client has had
        time to load the page (polled by screen pictures)."""
        url = f"http://127.0.0.1:{self.http.server_address[1]}{path}"
        script = f'wait login\nsend code=MSG_LOGIN v=0,8,0,1 token=0102 payload@16="text:{url}"\nsleep 60\n'
        pid = self.start_client_on_x(script)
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

    def test_without_a_page_no_graphics_driver_is_loaded_and_no_thread_started(self):
        pid = self.start_client_on_x(whole_hand_script())
        self.wait_log("MSG_SEAT_NAME", 30)
        time.sleep(2)
        waiting = (mapped_graphics_libraries(pid), threads_of(pid))
        self.wait_log("MSG_TABLE_STATUS", 80)
        after_hand = (mapped_graphics_libraries(pid), threads_of(pid))
        # A bare Qt window on X runs three threads (the main one, the X event
        # reader and one of the D-Bus link); the client may add two.
        for when, (libraries, threads) in (("at a waiting table", waiting), ("after a whole hand", after_hand)):
            with self.subTest(when):
                self.assertEqual(libraries, [], "graphics libraries mapped")
                self.assertLessEqual(threads, 5, self.thread_names(pid))

    @staticmethod
    def thread_names(pid):
        names = []
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/comm") as f:
                names.append(f.read().strip())
        return ", ".join(sorted(names))


if __name__ == "__main__":
    clienttest.main("--out")
