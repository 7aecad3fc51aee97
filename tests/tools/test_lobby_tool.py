import os
import shutil
import subprocess
import tempfile
import textwrap
import time
import unittest

import toolsupport
import lobby_tool
import lobbylink
from lobby_tool import ScriptError, parse_script

TOOL = os.path.join(toolsupport.TOOLS, "lobby_tool.py")
FAKE = os.path.join(toolsupport.HERE, "fake_table_client.py")

HOSTED_LINE = "alice$pw$127.0.0.1$4000$Hall 3$0$$0$$$1$Test Lobby$Test Table$0$0$"
FIXED_LINE = "alice$pw$127.0.0.1$4000$Hall 3$"


class CommandLineTitles(unittest.TestCase):
    def test_titles_follow_the_hosted_flag(self):
        fixed = (lobby_tool.FIXED_LOBBY_TITLE, lobby_tool.FIXED_CLIENT_CAPTION)
        hosted = ("Test Lobby", "Test Table")

        def line(flag):
            return f"a$b$h$1$loc$0$$0$$${flag}$Test Lobby$Test Table$0$0$"

        cases = [
            ("flag 1", line("1"), hosted),
            ("flag 1 followed by letters", line("1abc"), hosted),
            ("flag 1.0 with a blank", line(" 1.0"), hosted),
            ("flag 2", line("2"), fixed),
            ("empty flag", line(""), fixed),
            ("letters only", line("abc"), fixed),
            ("five fields", FIXED_LINE, fixed),
            ("watch mode", "a$b$h$1$loc$12345", fixed),
            ("blanks around the line", "  " + line("1") + "  ", hosted),
            ("empty", "", fixed),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                self.assertEqual(lobby_tool.titles_from_command_line(text), expected)


class ScriptParsing(unittest.TestCase):
    def test_commands(self):
        commands = parse_script(textwrap.dedent("""\
            # comment
            wait msg=GAME_IDLE timeout=2
            wait msg=RESTORE
            wait msg=0x466
            send LOBBY_QUERY
            send MINIMIZE
            send 0x500 1 0xffffffff
            sleep 0.2
            expect_exit
            expect_exit 3
            """))
        args = [c.args for c in commands]
        self.assertEqual(commands[0].line, 2)
        self.assertEqual((args[0]["message"], args[0]["wparam"], args[0]["timeout"]), (0x400, None, 2.0))
        self.assertEqual((args[1]["message"], args[1]["wparam"]), (0x112, 0xF120))
        self.assertEqual(args[2]["message"], 0x466)
        self.assertEqual(args[3], {"message": 0x465, "wparam": 0, "lparam": 0})
        self.assertEqual(args[4], {"message": 0x112, "wparam": 0xF020, "lparam": 0})
        self.assertEqual(args[5], {"message": 0x500, "wparam": 1, "lparam": 0xFFFFFFFF})
        self.assertEqual(args[6], {"seconds": 0.2})
        self.assertEqual(args[7], {"timeout": lobby_tool.DEFAULT_WAIT})
        self.assertEqual(args[8], {"timeout": 3.0})

    def test_bad_lines(self):
        cases = ["wait", "wait GAME_IDLE", "wait msg=LOBBY_QUERY", "wait msg=GAME_IDLE timeout=x",
                 "send", "send GAME_IDLE", "send 0x100000000", "send 1 2 3 4", "send LOBBY_QUERY -1",
                 "sleep", "sleep -2", "expect_exit 1 2", "jump"]
        for line in cases:
            with self.subTest(line=line):
                with self.assertRaisesRegex(ScriptError, r"^line 1: "):
                    parse_script(line)


class ToolRun(unittest.TestCase):
    def setUp(self):
        self.base = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.base, True)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.base, PYTHONDONTWRITEBYTECODE="1")
        self.env.pop("FAKE_HANG", None)

    def run_tool(self, script=None, line=HOSTED_LINE, stdin=None, extra=(), env=None, timeout=30):
        args = [toolsupport.PYTHON, TOOL, *extra]
        if script is not None:
            path = os.path.join(self.base, "script.txt")
            with open(path, "w", encoding="utf-8") as handle:
                handle.write(textwrap.dedent(script))
            args += ["--script", path]
        args += ["--", toolsupport.PYTHON, FAKE, line]
        proc = subprocess.run(args, input=stdin, capture_output=True, text=True,
                              env=env or self.env, timeout=timeout)
        return proc.returncode, proc.stdout, proc.stderr

    def events(self, log):
        return [line.split()[1:] for line in log.splitlines() if len(line.split()) > 1]

    def test_exchange_with_the_client(self):
        status, log, err = self.run_tool("""\
            wait msg=RESTORE
            wait msg=GAME_CONNECTING
            send LOBBY_QUERY
            wait msg=GAME_IDLE
            send LOBBY_CLOSE
            wait msg=GAME_IDLE
            expect_exit 5
            """)
        self.assertEqual(status, 0, err)
        events = [e for e in self.events(log) if e[0] in ("RECV", "SEND", "CLIENT_EXIT")]
        self.assertEqual([e[:2] for e in events], [
            ["RECV", "RESTORE"], ["RECV", "GAME_CONNECTING"], ["SEND", "LOBBY_QUERY"],
            ["RECV", "GAME_IDLE"], ["SEND", "LOBBY_CLOSE"], ["RECV", "GAME_IDLE"],
            ["CLIENT_EXIT", "code=7"]])
        self.assertIn("msg=0x112 wparam=0xf120 lparam=0x0", log)
        self.assertIn("title='Test Lobby'", log)
        # The lobby's socket is gone afterwards.
        folder = os.path.join(self.base, "velmora-windows")
        self.assertNotIn(lobbylink.socket_name("Test Lobby"), os.listdir(folder))

    def test_fixed_titles_and_commands_from_stdin(self):
        status, log, err = self.run_tool(
            line=FIXED_LINE,
            stdin="wait msg=GAME_CONNECTING\nsend LOBBY_CLOSE\nexpect_exit 5\n")
        self.assertEqual(status, 0, err)
        self.assertIn(lobbylink.socket_name(lobby_tool.FIXED_LOBBY_TITLE), log)
        self.assertIn("CLIENT_EXIT code=7", log)

    def test_stdin_goes_on_after_a_failing_line(self):
        status, log, err = self.run_tool(
            stdin="bogus\nwait msg=GAME_PLAYING timeout=0.3\nsend LOBBY_CLOSE\nexpect_exit 5\n")
        self.assertEqual(status, 1)
        self.assertIn("unknown command", err)
        self.assertIn("GAME_PLAYING did not come", err)
        self.assertIn("CLIENT_EXIT code=7", log, "the later lines still ran")

    def test_a_client_still_running_is_ended(self):
        env = dict(self.env, FAKE_HANG="1")
        start = time.monotonic()
        status, log, err = self.run_tool("wait msg=GAME_CONNECTING\n", env=env)
        self.assertEqual(status, 0, err)
        self.assertIn("CLIENT_EXIT code=-15 signal=SIGTERM", log)
        self.assertLess(time.monotonic() - start, lobby_tool.TERMINATE_GRACE + 5)

    def test_failures(self):
        cases = [
            ("wait times out", "wait msg=GAME_PLAYING timeout=0.3\n", (), "did not come within"),
            ("client exits first", "send LOBBY_CLOSE\nwait msg=GAME_PLAYING timeout=20\n", (),
             "client has exited"),
            ("no client window", "send LOBBY_QUERY\n", ("--client-title", "Nobody"), "no client window"),
            ("overall timeout", "sleep 20\n", ("--timeout", "0.5"), "overall timeout"),
            ("client stays", "expect_exit 0.3\n", (), "did not exit"),
        ]
        for name, script, extra, message in cases:
            with self.subTest(name):
                start = time.monotonic()
                status, log, err = self.run_tool(script, extra=extra)
                self.assertEqual(status, 1, err)
                self.assertIn(message, err)
                self.assertIn("CLIENT_EXIT", log, "the client is always reported")
                self.assertLess(time.monotonic() - start, 15)

    def test_bad_script_starts_no_client(self):
        status, log, err = self.run_tool("send GAME_IDLE\n")
        self.assertEqual(status, 2)
        self.assertIn("line 1", err)
        self.assertNotIn("CLIENT_START", log)

    def test_unsafe_folder_is_refused(self):
        folder = os.path.join(self.base, "velmora-windows")
        os.mkdir(folder)
        os.chmod(folder, 0o777)
        status, log, err = self.run_tool("sleep 0\n")
        self.assertEqual(status, 2)
        self.assertIn("open to group or others", err)
        self.assertNotIn("CLIENT_START", log)


if __name__ == "__main__":
    unittest.main()
