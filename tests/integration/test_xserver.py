"""The X server under the end-to-end tests. How they take its display number:
a stand-in server that writes the number and its newline apart (as Xvfb does)
must be able to finish both writes, a server that ends early or never writes
gives no number, and a display is only taken for the server that listens on
it. And the client when its X server goes away: it ends with status 1."""

import os
import shutil
import subprocess
import sys
import time
import unittest

import clienttest
from clienttest import (SEATS, TableClientCase, display_owner, player_line, read_display_number, seating_lines,
                        with_token)

# Writes "7", waits, writes the newline; exits 3 when the reader had closed the
# pipe by then (Xvfb ends itself at that point).
SPLIT_WRITER = """
import os, sys, time
fd = int(sys.argv[1])
os.write(fd, sys.argv[2].encode())
time.sleep(float(sys.argv[3]))
try:
    os.write(fd, sys.argv[4].encode())
except BrokenPipeError:
    sys.exit(3)
"""


class DisplayNumberTest(unittest.TestCase):
    def writer(self, first, pause, second):
        r, w = os.pipe()
        p = subprocess.Popen([sys.executable, "-c", SPLIT_WRITER, str(w), first, str(pause), second], pass_fds=(w,))
        os.close(w)
        self.addCleanup(p.wait)
        return p, r

    def test_numbers(self):
        # (first write, pause, second write, timeout, number read)
        cases = [("7", 0.5, "\n", 10, "7"),        # the newline comes apart: waited for
                 ("12\n", 0.0, "", 10, "12"),
                 ("7", 0.0, "", 10, None),          # the pipe ends without a newline
                 ("x\n", 0.0, "", 10, None),
                 ("7", 3.0, "\n", 0.5, None)]       # no newline in time
        for first, pause, second, timeout, number in cases:
            with self.subTest(first=first, second=second, timeout=timeout):
                p, r = self.writer(first, pause, second)
                got = read_display_number(r, timeout)
                os.close(r)  # as the tests do once they have the number
                self.assertEqual(got, number)
                if number is not None:
                    self.assertEqual(p.wait(10), 0, "the pipe was closed before the writer's last write")


@unittest.skipUnless(shutil.which("Xvfb"), "needs Xvfb")
class DisplayOwnerTest(unittest.TestCase):
    def test_owner_is_the_listening_server(self):
        r, w = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "320x240x24", "-nolisten", "tcp"],
                                pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        try:
            number = read_display_number(r, 30)
            self.assertIsNotNone(number)
            self.assertEqual(display_owner(number), xvfb.pid)
        finally:
            os.close(r)
            xvfb.kill()
            xvfb.wait()
        self.assertNotEqual(display_owner(number), xvfb.pid, "an ended server owns no display")


@unittest.skipUnless(shutil.which("Xvfb"), "needs Xvfb")
class ServerLossCase(TableClientCase):
    prefix = "mjxl-"

    def test_the_client_ends_cleanly_when_its_x_server_goes(self):
        self.start_desktop(800, 600, wm=False)
        _, port, server_log = self.start_server(with_token(seating_lines(SEATS) + ["sleep 60"]), timeout=90)
        _, lobby_log = self.start_lobby(player_line(port), 90, self.xenv, err_name="client.err")
        self.lobby_client(lobby_log)
        self.wait_for(server_log, "MSG_PLAYER_INFO", 30)  # at the table, its lobby link bound
        time.sleep(1)
        self.xvfb.kill()
        self.xvfb.wait()
        exit_line = self.wait_for(lobby_log, "CLIENT_EXIT", 30)
        with open(os.path.join(self.tmp, "client.err"), encoding="utf-8", errors="replace") as f:
            self.assertIn("code=1", exit_line.split(), f"the client's standard error:\n{f.read()[-2000:]}")


if __name__ == "__main__":
    clienttest.main()
