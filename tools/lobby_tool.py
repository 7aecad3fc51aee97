#!/usr/bin/env python3
"""Lobby stand-in: owns the lobby's main window on the lobby link, starts the
table client, logs the client's notices and sends it the lobby's orders from
a script or from standard input. See tools/README.md.

Exit status: 0 the script ran to its end; 1 a step failed (a wait timed out,
the client window was not found, the overall timeout); 2 a bad command line,
script or link folder. The client's exit code is reported in the log as
CLIENT_EXIT.
"""

from __future__ import annotations

import argparse
import collections
import math
import os
import re
import selectors
import shlex
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lobbylink  # noqa: E402
from scriptkit import Command, Log, ScriptError, StepFailed, read_script_file, seconds  # noqa: E402

DEFAULT_WAIT = 10.0         # seconds a wait or expect_exit allows
FIND_WINDOW_TIME = 5.0      # seconds a send looks for the client's window
FIND_WINDOW_RETRY = 0.05
TERMINATE_GRACE = 3.0       # seconds between SIGTERM and SIGKILL

# Titles the client uses unless its command line switches on hosted mode.
FIXED_LOBBY_TITLE = "Quorrin山庄"
FIXED_CLIENT_CAPTION = "Velmora麻将"


# ---------------------------------------------------------------------------
# The client's command line


def command_line_fields(line: str) -> list:
    """The first 15 "$"-terminated fields of a client command line (fields
    without a terminating "$" are missing)."""
    rest = line.strip(" ")
    fields = []
    for _ in range(15):
        cut = rest.find("$")
        if cut < 0:
            break
        fields.append(rest[:cut])
        rest = rest[cut + 1:]
    return fields


_LEADING_NUMBER = re.compile(r"\s*[+-]?(\d+\.?\d*|\.\d+)")


def leading_number(text: str) -> float:
    """The numeric prefix of a text, 0 when there is none."""
    found = _LEADING_NUMBER.match(text)
    return float(found.group(0)) if found else 0.0


def titles_from_command_line(line: str):
    """(lobby title, client caption) the client will use with this line:
    fields 12 and 13 when field 11 is 1, the fixed titles otherwise."""
    fields = command_line_fields(line)
    if len(fields) >= 11 and leading_number(fields[10]) == 1:
        lobby = fields[11] if len(fields) >= 12 else ""
        caption = fields[12] if len(fields) >= 13 else ""
        return lobby, caption
    return FIXED_LOBBY_TITLE, FIXED_CLIENT_CAPTION


# ---------------------------------------------------------------------------
# Script


def _u32(text: str, what: str) -> int:
    try:
        value = int(text, 0)
    except ValueError:
        raise ScriptError(f"{what} is not a number: {text!r}") from None
    if not 0 <= value <= 0xFFFFFFFF:
        raise ScriptError(f"{what} is not an unsigned 32-bit number: {text!r}")
    return value


def _wanted_message(text: str):
    """A wait's message: (number, wParam or None) from a name or a number."""
    if text in lobbylink.COMMANDS:
        message, wparam, _ = lobbylink.COMMANDS[text]
        return message, wparam
    if text in lobbylink.TO_LOBBY:
        return lobbylink.TO_LOBBY[text], None
    if text in lobbylink.TO_CLIENT:
        raise ScriptError(f"{text} is an order to the client; the lobby receives GAME_* notices")
    return _u32(text, "message"), None


def parse_command(line: str, number: int = 0):
    """One script line as a Command, or None for a blank or comment line."""
    try:
        words = shlex.split(line, comments=True)
    except ValueError as exc:
        raise ScriptError(f"line {number}: {exc}") from None
    if not words:
        return None
    op, rest = words[0], words[1:]
    try:
        if op == "wait":
            options = {}
            for word in rest:
                key, sep, value = word.partition("=")
                if not sep or key not in ("msg", "timeout") or key in options:
                    raise ScriptError(f"wait takes msg=<name|number> [timeout=S], not {word!r}")
                options[key] = value
            if "msg" not in options:
                raise ScriptError("wait needs msg=<name|number>")
            message, wparam = _wanted_message(options["msg"])
            timeout = seconds(options["timeout"], "timeout") if "timeout" in options else DEFAULT_WAIT
            args = {"message": message, "wparam": wparam, "timeout": timeout, "name": options["msg"]}
        elif op == "send":
            if not 1 <= len(rest) <= 3:
                raise ScriptError("send takes <name|number> [wparam] [lparam]")
            name = rest[0]
            if name in lobbylink.COMMANDS:
                message, wparam, lparam = lobbylink.COMMANDS[name]
            elif name in lobbylink.TO_CLIENT:
                message, wparam, lparam = lobbylink.TO_CLIENT[name], 0, 0
            elif name in lobbylink.TO_LOBBY:
                raise ScriptError(f"{name} is a notice to the lobby; the client takes LOBBY_* orders")
            else:
                message, wparam, lparam = _u32(name, "message"), 0, 0
            if len(rest) > 1:
                wparam = _u32(rest[1], "wparam")
            if len(rest) > 2:
                lparam = _u32(rest[2], "lparam")
            args = {"message": message, "wparam": wparam, "lparam": lparam}
        elif op == "sleep":
            if len(rest) != 1:
                raise ScriptError("sleep takes one number of seconds")
            args = {"seconds": seconds(rest[0], "sleep")}
        elif op == "expect_exit":
            if len(rest) > 1:
                raise ScriptError("expect_exit takes at most a timeout")
            args = {"timeout": seconds(rest[0], "timeout") if rest else DEFAULT_WAIT}
        else:
            raise ScriptError(f"unknown command {op!r}")
    except ScriptError as exc:
        raise ScriptError(f"line {number}: {exc}") from None
    return Command(op=op, line=number, text=" ".join(shlex.quote(w) for w in words), args=args)


def parse_script(text: str) -> list:
    commands = []
    for number, line in enumerate(text.splitlines(), 1):
        command = parse_command(line, number)
        if command is not None:
            commands.append(command)
    return commands


# ---------------------------------------------------------------------------
# The tool


def _numbers(message: int, wparam: int, lparam: int) -> list:
    return [f"msg=0x{message:x}", f"wparam=0x{wparam:x}", f"lparam=0x{lparam:x}"]


class Lobby:
    """The lobby window, the client process and the event loop around them."""

    def __init__(self, window: lobbylink.Window, folder: str, client_title: str,
                 log: Log, deadline: float):
        self.window = window
        self.folder = folder
        self.client_title = client_title
        self.log = log
        self.deadline = deadline
        self.sel = selectors.DefaultSelector()
        self.sel.register(window, selectors.EVENT_READ, "window")
        self.messages = collections.deque()
        self.proc = None
        self.pidfd = None
        self.exit_reported = False
        self.stdin_buf = b""
        self.stdin_lines = collections.deque()
        self.stdin_open = False

    # -- client process --

    def start_client(self, argv):
        try:
            self.proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL)
        except OSError as exc:
            raise StepFailed(f"cannot start the client: {exc}") from None
        self.log.event("CLIENT_START", f"pid={self.proc.pid}")
        try:
            self.pidfd = os.pidfd_open(self.proc.pid)
            self.sel.register(self.pidfd, selectors.EVENT_READ, "client")
        except (AttributeError, OSError):
            self.pidfd = None       # fall back to polling in pump()

    def client_running(self) -> bool:
        if self.proc is None:
            return False
        if self.proc.poll() is None:
            return True
        self._report_exit()
        return False

    def _report_exit(self):
        if self.exit_reported or self.proc is None or self.proc.returncode is None:
            return
        self.exit_reported = True
        code = self.proc.returncode
        words = [f"code={code}"]
        if code < 0:
            try:
                words.append(f"signal={signal.Signals(-code).name}")
            except ValueError:
                pass
        self.log.event("CLIENT_EXIT", *words)
        if self.pidfd is not None:
            self.sel.unregister(self.pidfd)
            os.close(self.pidfd)
            self.pidfd = None

    def end_client(self):
        if not self.client_running():
            return
        self.log.event("CLIENT_END", "terminating")
        self.proc.terminate()
        try:
            self.proc.wait(TERMINATE_GRACE)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self._report_exit()

    # -- events --

    def watch_stdin(self):
        try:
            self.sel.register(0, selectors.EVENT_READ, "stdin")
            self.stdin_open = True
        except PermissionError:
            # A regular file cannot be polled; it is always ready to read.
            self.stdin_lines.extend(sys.stdin.read().splitlines())

    def pump(self, deadline: float, done=lambda: False) -> bool:
        """Handles datagrams, the client's exit and standard input until
        done() holds or the deadline passes; returns done()."""
        while not done():
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return done()
            if self.pidfd is None and self.proc is not None and not self.exit_reported:
                remaining = min(remaining, 0.2)
            for key, _ in self.sel.select(remaining):
                if key.data == "window":
                    self._drain_window()
                elif key.data == "client":
                    self.proc.wait()
                    self._drain_window()
                    self._report_exit()
                elif key.data == "stdin":
                    self._read_stdin()
            if self.pidfd is None:
                self.client_running()
        return True

    def _drain_window(self):
        while True:
            got = self.window.receive()
            if got is None:
                return
            if not got.accepted:
                self.log.event("DROP", got.reason, f"pid={got.pid}", f"uid={got.uid}")
                continue
            name = lobbylink.message_name(got.message, got.wparam, got.lparam, to_lobby=True)
            self.log.event("RECV", name, *_numbers(got.message, got.wparam, got.lparam), f"pid={got.pid}")
            self.messages.append(got)

    def _read_waiting_stdin(self):
        """Takes in what standard input holds now, without waiting."""
        while self.stdin_open and any(key.data == "stdin" for key, _ in self.sel.select(0)):
            self._read_stdin()

    def _read_stdin(self):
        # Readable: this read returns what is there without blocking.
        chunk = os.read(0, 4096)
        if not chunk:
            self.sel.unregister(0)
            self.stdin_open = False
            if self.stdin_buf:
                self.stdin_lines.append(self.stdin_buf.decode("utf-8", errors="replace"))
                self.stdin_buf = b""
            return
        self.stdin_buf += chunk
        *lines, self.stdin_buf = self.stdin_buf.split(b"\n")
        self.stdin_lines.extend(line.decode("utf-8", errors="replace") for line in lines)

    # -- steps --

    def _until(self, seconds: float) -> float:
        return min(time.monotonic() + seconds, self.deadline)

    def _overall(self, what: str):
        if time.monotonic() >= self.deadline:
            raise StepFailed(f"overall timeout while {what}")

    def run(self, command: Command):
        self.log.event("STEP", f"line={command.line}", command.text)
        getattr(self, "do_" + command.op)(command.args)

    def _take(self, message: int, wparam):
        while self.messages:
            got = self.messages.popleft()
            if got.message == message and (wparam is None or got.wparam == wparam):
                return got
        return None

    def _find(self, message: int, wparam):
        return any(m.message == message and (wparam is None or m.wparam == wparam)
                   for m in self.messages)

    def do_wait(self, args):
        message, wparam = args["message"], args["wparam"]
        until = self._until(args["timeout"])
        self.pump(until, lambda: self._find(message, wparam) or not self.client_running())
        self._drain_window()
        if self._take(message, wparam) is not None:
            return
        if not self.client_running():
            raise StepFailed(f"the client has exited; {args['name']} did not come")
        self._overall(f"waiting for {args['name']}")
        raise StepFailed(f"{args['name']} did not come within {args['timeout']} s")

    def do_send(self, args):
        message, wparam, lparam = args["message"], args["wparam"], args["lparam"]
        name = lobbylink.message_name(message, wparam, lparam, to_lobby=False)
        until = self._until(FIND_WINDOW_TIME)
        while True:
            if self.window.post(self.client_title, self.folder, message, wparam, lparam):
                self.log.event("SEND", name, *_numbers(message, wparam, lparam))
                return
            if not self.client_running():
                raise StepFailed(f"the client has exited; {name} not sent")
            if time.monotonic() >= until:
                self._overall(f"sending {name}")
                raise StepFailed(f"no client window titled {self.client_title!r}; {name} not sent")
            self.pump(min(until, time.monotonic() + FIND_WINDOW_RETRY))

    def do_sleep(self, args):
        self.pump(self._until(args["seconds"]))
        self._overall("sleeping")

    def do_expect_exit(self, args):
        self.pump(self._until(args["timeout"]), lambda: not self.client_running())
        if self.client_running():
            self._overall("waiting for the client to exit")
            raise StepFailed(f"the client did not exit within {args['timeout']} s")

    def run_stdin(self) -> int:
        """Runs commands typed on standard input until it ends; a bad or
        failing line is reported and the next one is read."""
        status = 0
        self.watch_stdin()
        number = 0
        while True:
            self.pump(self.deadline, lambda: bool(self.stdin_lines) or not self.stdin_open
                      or not self.client_running())
            if not self.stdin_lines and self.stdin_open and not self.client_running():
                self._read_waiting_stdin()
            if not self.stdin_lines:
                if not self.stdin_open or not self.client_running():
                    # The input has ended, or the client has and nothing typed waits.
                    return status
                raise StepFailed("overall timeout while reading commands")
            number += 1
            try:
                command = parse_command(self.stdin_lines.popleft(), number)
                if command is not None:
                    self.run(command)
            except (ScriptError, StepFailed) as exc:
                self.log.event("FAIL", str(exc))
                print(f"lobby_tool: {exc}", file=sys.stderr)
                status = 1
                if time.monotonic() >= self.deadline:
                    return status


def main(argv=None) -> int:
    argv = list(sys.argv[1:] if argv is None else argv)
    if "--" in argv:
        cut = argv.index("--")
        own, client = argv[:cut], argv[cut + 1:]
    else:
        own, client = argv, []
    parser = argparse.ArgumentParser(
        description="Lobby stand-in for tests of the table client.",
        usage="lobby_tool.py [--title T] [--client-title C] [--script FILE] [--log FILE] "
              "[--timeout S] -- <client binary> <command line>")
    parser.add_argument("--title", help="the lobby window's title (default: the one the client's command line selects)")
    parser.add_argument("--client-title", help="the client window's caption (default: the one the command line selects)")
    parser.add_argument("--script", help="script file (default: commands from standard input)")
    parser.add_argument("--log", help="log file (default: standard output)")
    parser.add_argument("--timeout", type=float, default=30.0, help="overall time limit in seconds (default 30)")
    args = parser.parse_args(own)
    if not client:
        parser.error("give the client after --: <client binary> <command line>")
    if not (math.isfinite(args.timeout) and args.timeout > 0):
        parser.error("--timeout must be a positive number of seconds")

    commands = None
    if args.script:
        commands = read_script_file(args.script, parse_script, "lobby_tool")
        if commands is None:
            return 2

    lobby_title, client_title = titles_from_command_line(client[-1] if len(client) > 1 else "")
    if args.title is not None:
        lobby_title = args.title
    if args.client_title is not None:
        client_title = args.client_title

    try:
        log_stream = open(args.log, "w", encoding="utf-8") if args.log else sys.stdout
    except OSError as exc:
        print(f"lobby_tool: cannot open the log: {exc}", file=sys.stderr)
        return 2
    try:
        folder = lobbylink.open_folder()
        window = lobbylink.Window(lobby_title, folder)
    except lobbylink.LinkError as exc:
        print(f"lobby_tool: {exc}", file=sys.stderr)
        return 2

    log = Log(log_stream)
    log.event("LOBBY", f"title={shlex.quote(lobby_title)}", f"client={shlex.quote(client_title)}",
              f"socket={window.path}")
    lobby = Lobby(window, folder, client_title, log, time.monotonic() + args.timeout)
    status = 0
    try:
        lobby.start_client(client)
        if commands is None:
            status = lobby.run_stdin()
        else:
            for command in commands:
                lobby.run(command)
    except StepFailed as exc:
        log.event("FAIL", str(exc))
        print(f"lobby_tool: {exc}", file=sys.stderr)
        status = 1
    except KeyboardInterrupt:
        status = 1
    finally:
        lobby.end_client()
        lobby._drain_window()
        window.close()
        log.event("END", f"status={status}")
        if log_stream is not sys.stdout:
            log_stream.close()
    return status


if __name__ == "__main__":
    sys.exit(main())
