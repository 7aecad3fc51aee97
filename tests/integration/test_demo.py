"""The demo command (scripts/run.sh) as a player meets it, on an X server of its
own (Xvfb) with a window manager (openbox), clicked with the X server's test
input (xdotool): the terminal tells the player's turn when a click on it is
taken, tells a discard as a discard and a pass only on a claim, leaving the
table through × and 确定 ends the demo with status 0, and two replies left to
time out are told when the client hides the table. Then the client alone with
a command line (scripts/run.sh '<line>'), which the lobby tool starts."""

import os
import signal
import subprocess
import threading
import time

import clienttest
from clienttest import TABLE, TableClientCase, lobby_client_pid, needs_desktop, player_line, with_token

# Screen points at 1280 × 1024, where the table window (at 0, 0) has its skin
# frame: the first tile of the dealt hand (1筒), the pass button, the
# caption's ×, the quit dialog's 确定.
FIRST_TILE = (242, 624)
PASS_BUTTON = (590, 516)
CLOSE_BUTTON = (1026, 9)
CONFIRM = (472, 441)

YOUR_TURN = "it is your turn: click a tile within 30 seconds to discard it"
PENG_CHANCE = "you may peng west's 东风 (click its button) or pass (过) within 15 seconds"
AUTO_BOSS_KEY = ("two replies timed out: the table is hidden (boss key); "
                 "click its task-bar entry to bring it back")


def children(pid):
    """The processes whose parent is pid."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        if int(stat.rsplit(")", 1)[1].split()[1]) == pid:
            found.append(int(name))
    return found


class DemoCase(TableClientCase):
    prefix = "mjdemo-"

    def run_script(self, *args, env, stdin=subprocess.DEVNULL):
        """scripts/run.sh with a client built already; its standard output is
        collected line by line with the moment each line came."""
        repo = os.path.dirname(os.path.abspath(clienttest.ARGS.tools))
        env = dict(env, MJ_RUN_CLIENT=os.path.abspath(clienttest.ARGS.client),
                   MJ_DEMO_DIR=os.path.join(self.tmp, "demo"))
        # Standard error goes to a file: the client's own lines go there too.
        self.errors = open(os.path.join(self.tmp, "run.err"), "w")
        self.script = subprocess.Popen(["bash", os.path.join(repo, "scripts", "run.sh"), *args], env=env,
                                       stdin=stdin, stdout=subprocess.PIPE, stderr=self.errors, text=True)
        self.lines = []

        def read():
            for line in self.script.stdout:
                self.lines.append((time.monotonic(), line.rstrip("\n")))
        self.reader = threading.Thread(target=read, daemon=True)
        self.reader.start()

    def tearDown(self):
        # Before the base case's clean-up closes the script's output, which the
        # processes it started still hold open while they run.
        if getattr(self, "script", None):
            self.stop_script()
        super().tearDown()

    def stop_script(self):
        """Ends a demo that a failing test left running, and what it started."""
        if self.script.poll() is None:
            started = children(self.script.pid)
            client = self.client_pid()
            self.script.send_signal(signal.SIGINT)
            try:
                self.script.wait(10)
            except subprocess.TimeoutExpired:
                pass
            for pid in started + ([client] if client else []):
                self.end_client(pid)
            if self.script.poll() is None:
                self.script.kill()
        self.script.wait()
        self.reader.join(10)
        self.script.stdout.close()
        if self.script.stdin:
            self.script.stdin.close()
        self.errors.close()

    def client_pid(self):
        return lobby_client_pid(os.path.join(self.tmp, "demo", "lobby.log"))

    def wait_line(self, text, timeout):
        """The moment the line came, waited for."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for at, line in self.lines:
                if line == text:
                    return at
            if self.script.poll() is not None and not self.reader.is_alive():
                break
            time.sleep(0.05)
        self.fail(f"{text!r} was not told; the terminal showed:\n" + self.terminal())

    def terminal(self):
        return "\n".join(line for _, line in getattr(self, "lines", []))

    def failure_detail(self):
        return "; the terminal showed:\n" + self.terminal()

    def told(self, text):
        return [line for _, line in self.lines].index(text)

    def start_demo(self):
        self.start_desktop(1280, 1024)
        self.run_script(env=self.xenv)

    def click(self, point):
        self.desk.click(*point)

    def client_windows(self, title, visible=True):
        return self.desk.windows(self.client_pid(), title, visible)

    def ended(self, timeout):
        try:
            return self.script.wait(timeout)
        except subprocess.TimeoutExpired:
            self.fail("the demo did not end; the terminal showed:\n" + self.terminal())

    @needs_desktop()
    def test_a_hand_answered_then_the_table_left(self):
        self.start_demo()
        cue = self.wait_line(YOUR_TURN, 90)
        # A click right on the cue is taken: the first tile goes, not the newest
        # one that the countdown would discard 30 seconds later.
        self.click(FIRST_TILE)
        discarded = self.wait_line("you discard 1筒", 5)
        self.assertLess(discarded - cue, 3.0)
        between = [line for _, line in self.lines][self.told(YOUR_TURN):self.told("you discard 1筒")]
        self.assertFalse([line for line in between if "pass" in line], between)

        self.wait_line(PENG_CHANCE, 30)
        self.click(PASS_BUTTON)
        self.wait_line("you pass on west's 东风", 5)
        self.wait_line("the next hand starts when you click 继续 or when the 15-second countdown ends", 30)

        # × opens the quit dialog, 确定 leaves the table: the demo ends.
        self.click(CLOSE_BUTTON)
        self.wait_until(lambda: self.client_windows("退出"), 15, "the quit dialog")
        self.click(CONFIRM)
        self.assertEqual(self.ended(20), 0, self.terminal())
        self.reader.join(5)
        self.assertIn("you leave the table: the client tells the server and goes back to the lobby",
                      self.terminal())
        self.assertEqual(self.lines[-1][1], "you left the table; demo ended")

    @needs_desktop()
    def test_two_replies_left_to_time_out_hide_the_table(self):
        self.start_demo()
        self.wait_line(YOUR_TURN, 90)
        self.wait_line("the time is up: the client discards your newest tile, 红中, for you", 45)
        self.wait_line(PENG_CHANCE, 30)
        told = self.wait_line(AUTO_BOSS_KEY, 30)

        # Told when it happens: the table window is minimised by then.
        def iconic():
            return any(self.desk.iconic(w) for w in self.client_windows(TABLE, visible=False))
        self.wait_until(iconic, 3, "the table minimised")
        self.assertLess(time.monotonic() - told, 3.5)
        self.wait_line("the table is hidden, so the next hand starts when the 15-second countdown ends", 30)

        # Ctrl-C ends the demo, no failure.
        self.script.send_signal(signal.SIGINT)
        self.assertEqual(self.ended(20), 0, self.terminal())
        self.reader.join(5)
        self.assertEqual(self.lines[-1][1], "demo ended")

    def test_the_client_alone_gets_the_given_line_from_the_lobby_tool(self):
        # The server refuses the login: the client goes back to the lobby and
        # ends, and with it the command, while its input is still open.
        script = with_token(["wait login account=alice password=secret timeout=30",
                             "send code=MSG_LOGIN v=0,8,0,3", "wait disconnect timeout=30"])
        server, port, _ = self.start_server(script)
        self.run_script(player_line(port), env=self.env, stdin=subprocess.PIPE)
        status = self.ended(60)
        self.reader.join(5)
        self.assertEqual(server.wait(10), 0, server.stderr.read())
        self.assertEqual(status, 0, self.terminal())
        shown = self.terminal()
        self.assertIn(" RECV RESTORE ", shown)
        self.assertIn(" CLIENT_EXIT code=", shown)


if __name__ == "__main__":
    clienttest.main()
