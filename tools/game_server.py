#!/usr/bin/env python3
"""Scripted game server: a test peer of the table client with no game logic.

Listens on 127.0.0.1, accepts the client, logs every frame it receives (the
password of login and reconnect frames masked) and sends frames from a
script. See tools/README.md for the command line and the script format.

Exit status: 0 the script ran to its end; 1 a script step failed (a wait
timed out, an unexpected frame, no client, the overall timeout); 2 a bad
command line or script.
"""

from __future__ import annotations

import argparse
import collections
import math
import os
import re
import select
import selectors
import shlex
import socket
import sys
import time
from dataclasses import dataclass, field

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mjproto  # noqa: E402
from scriptkit import Command, Log, ScriptError, StepFailed, read_script_file, seconds  # noqa: E402
from mjproto import FRAME_SIZE, Frame, FrameError  # noqa: E402

DEFAULT_WAIT = 10.0      # seconds a wait, accept or wait disconnect allows
SEND_TIMEOUT = 5.0       # seconds a blocked send may take
SPLIT_PAUSE = 0.05       # seconds between the pieces of a split frame


# ---------------------------------------------------------------------------
# Script


@dataclass
class Match:
    """What a waited-for frame must look like. None means any."""
    code: int | None = None
    seat: int | None = None
    values: dict = field(default_factory=dict)      # index -> 16-bit value
    set_bytes: dict = field(default_factory=dict)   # offset -> byte
    account: bytes | None = None
    password: bytes | None = None

    def matches(self, frame: Frame) -> bool:
        if self.code is not None and frame.code != self.code:
            return False
        if self.seat is not None and frame.seat != self.seat:
            return False
        raw = frame.raw
        for k, value in self.values.items():
            if int.from_bytes(raw[8 + 2 * k:10 + 2 * k], "big") != value & 0xFFFF:
                return False
        for offset, value in self.set_bytes.items():
            if raw[offset] != value:
                return False
        if self.account is not None and frame.account != self.account[:16]:
            return False
        if self.password is not None and frame.password != self.password:
            return False
        return True

    def describe(self) -> str:
        parts = []
        if self.code is not None:
            parts.append(f"code={self.code}")
        if self.seat is not None:
            parts.append(f"seat={self.seat}")
        parts += [f"v{k}={v}" for k, v in sorted(self.values.items())]
        parts += [f"byte{k}={v}" for k, v in sorted(self.set_bytes.items())]
        if self.account is not None:
            parts.append("account=...")
        if self.password is not None:
            parts.append("password=...")
        return " ".join(parts) or "any frame"


def _int_in(text: str, lo: int, hi: int, what: str) -> int:
    try:
        value = mjproto.parse_number(text)
    except FrameError as exc:
        raise ScriptError(f"{what}: {exc}") from None
    if not lo <= value <= hi:
        raise ScriptError(f"{what} out of range {lo}..{hi}: {value}")
    return value


def _code(text: str) -> int:
    if text in mjproto.CODE_BY_NAME:
        return mjproto.CODE_BY_NAME[text]
    return _int_in(text, 0, 0xFFFF, "code")


def _values(text: str) -> dict:
    items = text.split(",")
    if len(items) > 4:
        raise ScriptError(f"at most four values: {text!r}")
    return {k: _int_in(item, -0x8000, 0xFFFF, f"value {k}")
            for k, item in enumerate(items) if item != ""}


_BYTE_KEY = re.compile(r"byte(\d+)$")
_VALUE_KEY = re.compile(r"v([0-3])$")
_PAYLOAD_KEY = re.compile(r"payload@(\d+)$")


def _split_options(words):
    """key=value words into a dict, keeping their order; a repeated key is an
    error."""
    options = {}
    for word in words:
        key, sep, value = word.partition("=")
        if not sep or not key:
            raise ScriptError(f"expected key=value, got {word!r}")
        if key in options:
            raise ScriptError(f"{key} given twice")
        options[key] = value
    return options


def _match_options(options: dict, login: bool) -> Match:
    match = Match()
    for key, value in options.items():
        if key == "code":
            match.code = _code(value)
        elif key == "seat":
            match.seat = _int_in(value, 0, 255, "seat")
        elif key == "v":
            match.values.update(_values(value))
        elif _VALUE_KEY.match(key):
            k = int(key[1])
            match.values[k] = _int_in(value, -0x8000, 0xFFFF, f"value {k}")
        elif _BYTE_KEY.match(key):
            offset = _int_in(_BYTE_KEY.match(key).group(1), 0, FRAME_SIZE - 1, "byte offset")
            match.set_bytes[offset] = _int_in(value, 0, 255, key)
        elif key in ("account", "password") and login:
            # One byte per character, as the client writes them.
            try:
                setattr(match, key, value.encode("latin-1"))
            except UnicodeEncodeError:
                raise ScriptError(f"{key} must be one byte per character") from None
        else:
            raise ScriptError(f"unknown option {key!r}")
    return match


def _parse_wait(words) -> dict:
    if not words:
        raise ScriptError("wait needs what to wait for: code=<n>, login, reconnect or disconnect")
    kind = "frame"
    first = words[0]
    if first in ("login", "reconnect", "disconnect"):
        kind = first
        words = words[1:]
    options = _split_options(words)
    timeout = seconds(options.pop("timeout"), "timeout") if "timeout" in options else DEFAULT_WAIT
    if kind == "disconnect":
        if options:
            raise ScriptError("wait disconnect takes only timeout=")
        return {"kind": kind, "timeout": timeout}
    if kind == "frame" and "code" not in options:
        raise ScriptError("wait needs code=<n> (or login, reconnect, disconnect)")
    match = _match_options(options, login=kind != "frame")
    if kind == "login":
        match.code = mjproto.MSG_LOGIN
    elif kind == "reconnect":
        match.code = mjproto.MSG_RECONNECT
    elif match.code in (mjproto.MSG_LOGIN, mjproto.MSG_RECONNECT):
        kind = "login" if match.code == mjproto.MSG_LOGIN else "reconnect"
    return {"kind": kind, "match": match, "timeout": timeout}


def _parse_send(words) -> dict:
    options = _split_options(words)
    if "code" not in options:
        raise ScriptError("send needs code=<n>")
    build = {"code": _code(options.pop("code")), "values": {}, "payload": {}, "set_bytes": {}}
    split = []
    repeat = 1
    copies = []
    timeout = SEND_TIMEOUT
    for key, value in options.items():
        if key == "seat":
            build["seat"] = _int_in(value, 0, 255, "seat")
        elif key == "v":
            build["values"].update(_values(value))
        elif _VALUE_KEY.match(key):
            k = int(key[1])
            build["values"][k] = _int_in(value, -0x8000, 0xFFFF, f"value {k}")
        elif key == "token":
            try:
                token = mjproto.parse_hex(value)
            except FrameError as exc:
                raise ScriptError(f"token: {exc}") from None
            if len(token) != 2:
                raise ScriptError(f"token is four hex digits: {value!r}")
            build["token"] = token
        elif _PAYLOAD_KEY.match(key):
            offset = _int_in(_PAYLOAD_KEY.match(key).group(1), 0, FRAME_SIZE - 1, "payload offset")
            try:
                data = mjproto.payload_bytes(value)
            except FrameError as exc:
                raise ScriptError(f"{key}: {exc}") from None
            if offset + len(data) > FRAME_SIZE:
                raise ScriptError(f"{key}: {len(data)} bytes run past the frame's end")
            build["payload"][offset] = data
        elif _BYTE_KEY.match(key) and value.startswith("last"):
            # byte<k>=last or byte<k>=last:<j>: byte k (or j) of the frame the
            # last wait took, copied when the frame is sent.
            offset = _int_in(_BYTE_KEY.match(key).group(1), 0, FRAME_SIZE - 1, "byte offset")
            source = offset
            if value != "last":
                if not value.startswith("last:"):
                    raise ScriptError(f"{key}: last or last:<offset>, not {value!r}")
                source = _int_in(value[5:], 0, FRAME_SIZE - 1, "copied byte offset")
            copies.append((offset, source))
        elif _BYTE_KEY.match(key):
            offset = _int_in(_BYTE_KEY.match(key).group(1), 0, FRAME_SIZE - 1, "byte offset")
            build["set_bytes"][offset] = _int_in(value, 0, 255, key)
        elif key == "split":
            split = sorted({_int_in(item, 1, FRAME_SIZE - 1, "split offset")
                            for item in value.split(",")})
        elif key == "repeat":
            repeat = _int_in(value, 1, 100000, "repeat")
        elif key == "timeout":
            timeout = seconds(value, "timeout")
        else:
            raise ScriptError(f"unknown option {key!r}")
    values = build.pop("values")
    build["values"] = [values.get(k, 0) for k in range(4)]
    frame = mjproto.build_frame(**build)
    return {"frame": frame, "split": split, "repeat": repeat, "copies": copies, "timeout": timeout}


def _parse_flood(words) -> dict:
    """flood takes the frame of a send (without split, repeat, copies or
    timeout) and seconds=, bytes=, sndbuf=."""
    options = _split_options(words)
    if "seconds" not in options:
        raise ScriptError("flood needs seconds=<S>")
    flood = {"seconds": seconds(options.pop("seconds"), "seconds"), "limit": None, "sndbuf": None}
    if "bytes" in options:
        flood["limit"] = _int_in(options.pop("bytes"), 1, 1 << 40, "bytes")
    if "sndbuf" in options:
        flood["sndbuf"] = _int_in(options.pop("sndbuf"), 1024, 1 << 30, "sndbuf")
    for key in ("split", "repeat", "timeout"):
        if key in options:
            raise ScriptError(f"flood takes no {key}=")
    send = _parse_send([f"{key}={value}" for key, value in options.items()])
    if send["copies"]:
        raise ScriptError("flood cannot copy bytes of the last frame")
    flood["frame"] = send["frame"]
    return flood


def _shown(words) -> str:
    """A script line for the log, with any expected password masked."""
    return " ".join("password=<masked>" if w.startswith("password=") else shlex.quote(w)
                    for w in words)


def parse_script(text: str) -> list:
    """The commands of a script; raises ScriptError naming the line."""
    commands = []
    for number, line in enumerate(text.splitlines(), 1):
        try:
            words = shlex.split(line, comments=True)
        except ValueError as exc:
            raise ScriptError(f"line {number}: {exc}") from None
        if not words:
            continue
        op, rest = words[0], words[1:]
        try:
            if op == "wait":
                args = _parse_wait(rest)
            elif op == "send":
                args = _parse_send(rest)
            elif op == "flood":
                args = _parse_flood(rest)
            elif op in ("sleep", "expect_none"):
                if not rest:
                    raise ScriptError(f"{op} needs a number of seconds")
                args = {"seconds": seconds(rest[0], op)}
                if op == "expect_none":
                    options = _split_options(rest[1:])
                    args["match"] = _match_options(options, login=False)
                elif len(rest) > 1:
                    raise ScriptError("sleep takes one number")
            elif op == "close":
                if rest:
                    raise ScriptError("close takes no arguments")
                args = {}
            elif op == "raw":
                if not rest:
                    raise ScriptError("raw needs hex bytes")
                try:
                    args = {"data": mjproto.parse_hex("".join(rest))}
                except FrameError as exc:
                    raise ScriptError(str(exc)) from None
            elif op == "if":
                # if <filters> then <command>: the command runs only when the
                # frame the last wait took matches the filters.
                if "then" not in rest:
                    raise ScriptError("if needs filters, then and a command")
                cut = rest.index("then")
                inner = parse_script(shlex.join(rest[cut + 1:]))
                if len(inner) != 1 or inner[0].op == "if":
                    raise ScriptError("if takes one command after then (not another if)")
                command = inner[0]
                command.line = number
                args = {"match": _match_options(_split_options(rest[:cut]), login=False), "command": command}
            elif op == "accept":
                options = _split_options(rest)
                timeout = DEFAULT_WAIT
                if "timeout" in options:
                    timeout = seconds(options.pop("timeout"), "timeout")
                if options:
                    raise ScriptError("accept takes only timeout=")
                args = {"timeout": timeout}
            else:
                raise ScriptError(f"unknown command {op!r}")
        except (ScriptError, FrameError) as exc:
            raise ScriptError(f"line {number}: {exc}") from None
        commands.append(Command(op=op, line=number, text=_shown(words), args=args))
    return commands


# ---------------------------------------------------------------------------
# Connection handling


class GameServer:
    """One listening socket and at most one client connection at a time.

    Frames received are logged and queued for the script's waits; clients
    are accepted one after another up to max_clients."""

    def __init__(self, listener: socket.socket, log: Log, max_clients: int = 1):
        self.listener = listener
        self.log = log
        self.max_clients = max_clients
        self.sel = selectors.DefaultSelector()
        self.conn = None
        self.clients = 0            # connections accepted so far
        self.rxbuf = bytearray()
        self.frames = collections.deque()   # (connection number, Frame)
        self.received = 0
        self.sent = 0
        listener.setblocking(False)
        self.sel.register(listener, selectors.EVENT_READ, "listen")
        self.listening = True

    # -- events --

    def pump(self, deadline: float, done=lambda: False) -> bool:
        """Handles socket events until done() holds or the monotonic deadline
        passes; returns done()."""
        while not done():
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return done()
            for key, _ in self.sel.select(remaining):
                if key.data == "listen":
                    self._accept()
                else:
                    self._read()
        return True

    def _accept(self):
        try:
            conn, peer = self.listener.accept()
        except (BlockingIOError, InterruptedError):
            return
        self.clients += 1
        conn.setblocking(True)
        conn.settimeout(SEND_TIMEOUT)
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.conn = conn
        self.rxbuf.clear()
        self.sel.register(conn, selectors.EVENT_READ, "conn")
        self.log.event("ACCEPT", f"#{self.clients}", f"peer={peer[0]}:{peer[1]}")
        self._update_listener()

    def _update_listener(self):
        """Listen only while no client is connected and another may come; once
        the last allowed client is in, the port is closed."""
        if self.listener is None:
            return
        if self.clients >= self.max_clients:
            if self.listening:
                self.sel.unregister(self.listener)
            self.listening = False
            self.listener.close()
            self.listener = None
            return
        wanted = self.conn is None
        if wanted and not self.listening:
            self.sel.register(self.listener, selectors.EVENT_READ, "listen")
        elif not wanted and self.listening:
            self.sel.unregister(self.listener)
        self.listening = wanted

    def _read(self):
        try:
            data = self.conn.recv(65536)
        except (BlockingIOError, InterruptedError, socket.timeout):
            return
        except OSError as exc:
            self._drop(f"error={exc.__class__.__name__}")
            return
        if not data:
            self._drop()
            return
        self.rxbuf += data
        while len(self.rxbuf) >= FRAME_SIZE:
            frame = Frame(bytes(self.rxbuf[:FRAME_SIZE]))
            del self.rxbuf[:FRAME_SIZE]
            self.received += 1
            self.log.line(mjproto.format_frame_line(frame, "RECV", self.received, self.log.stamp()))
            self.frames.append((self.clients, frame))

    def _drop(self, *why):
        """The client closed the connection (or it broke)."""
        words = list(why)
        if self.rxbuf:
            # Only the header of a partial frame: it may be a cut-off login.
            words += [f"partial={len(self.rxbuf)}", "head=" + self.rxbuf[:16].hex()]
        self.log.event("DISCONNECT", *words)
        self._close_conn()

    def _close_conn(self):
        self.sel.unregister(self.conn)
        self.conn.close()
        self.conn = None
        self.rxbuf.clear()
        self._update_listener()

    def more_clients_possible(self) -> bool:
        return self.clients < self.max_clients

    # -- actions --

    def close(self):
        if self.conn is None:
            raise StepFailed("no client connected")
        self.log.event("CLOSE")
        try:
            self.conn.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self._close_conn()

    def send_bytes(self, data: bytes, timeout: float = SEND_TIMEOUT):
        if self.conn is None:
            raise StepFailed("no client connected")
        try:
            self.conn.settimeout(timeout)
            self.conn.sendall(data)
        except socket.timeout:
            raise StepFailed(f"the client did not take {len(data)} bytes within {timeout} s") from None
        except OSError as exc:
            self._drop(f"error={exc.__class__.__name__}")
            raise StepFailed(f"sending failed: {exc}") from None
        finally:
            if self.conn is not None:
                self.conn.settimeout(SEND_TIMEOUT)

    def flood(self, frame: bytes, seconds: float, limit, sndbuf, deadline: float):
        """Sends copies of the frame as fast as the client takes them, until the
        time has passed or limit bytes are out (the last frame always goes out
        whole); the client's frames are read meanwhile. Logs one FLOOD line."""
        if self.conn is None:
            raise StepFailed("no client connected")
        conn = self.conn
        if sndbuf:
            conn.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, sndbuf)
        block = frame * (65536 // FRAME_SIZE)
        pending = memoryview(b"")
        sent = 0
        start = time.monotonic()
        end = start + seconds
        conn.setblocking(False)
        try:
            while True:
                if not pending:
                    if time.monotonic() >= end or (limit is not None and sent >= limit):
                        break
                    n = len(block) if limit is None else min(len(block), -(-(limit - sent) // FRAME_SIZE) * FRAME_SIZE)
                    pending = memoryview(block)[:n]
                if time.monotonic() >= deadline:
                    raise StepFailed("overall timeout while flooding")
                try:
                    n = conn.send(pending)
                    sent += n
                    pending = pending[n:]
                    continue
                except BlockingIOError:
                    pass
                except OSError as exc:
                    self._drop(f"error={exc.__class__.__name__}")
                    raise StepFailed(f"sending failed: {exc}") from None
                readable, _, _ = select.select([conn], [conn], [], 0.2)
                if readable:
                    self._read()
                    if self.conn is None:
                        raise StepFailed("the client disconnected during the flood")
        finally:
            if self.conn is not None:
                conn.setblocking(True)
                conn.settimeout(SEND_TIMEOUT)
            self.log.event("FLOOD", f"frames={sent // FRAME_SIZE}", f"bytes={sent}",
                           f"seconds={time.monotonic() - start:.1f}")

    def send_frame(self, frame: bytes, split=(), repeat: int = 1, timeout: float = SEND_TIMEOUT):
        parsed = Frame(frame)
        for _ in range(repeat):
            self.sent += 1
            self.log.line(mjproto.format_frame_line(parsed, "SEND", self.sent, self.log.stamp()))
        if split:
            if repeat != 1:
                raise StepFailed("split and repeat cannot be combined")
            cuts = [0, *split, FRAME_SIZE]
            for i, (a, b) in enumerate(zip(cuts, cuts[1:])):
                if i:
                    time.sleep(SPLIT_PAUSE)
                self.send_bytes(frame[a:b], timeout)
        else:
            self.send_bytes(frame * repeat, timeout)

    def take(self, match: Match, since_client: int):
        """Removes queued frames up to and including the first that matches;
        returns it or None (then the queue is emptied of older frames that
        can never match)."""
        while self.frames:
            client, frame = self.frames.popleft()
            if client >= since_client and match.matches(frame):
                return frame
        return None

    def find(self, match: Match, since_client: int):
        for client, frame in self.frames:
            if client >= since_client and match.matches(frame):
                return frame
        return None


# ---------------------------------------------------------------------------
# Running a script


class Runner:
    def __init__(self, server: GameServer, log: Log, deadline: float):
        self.server = server
        self.log = log
        self.deadline = deadline
        self.claimed = 0        # clients the script has taken on (start, accept)
        self.last = None        # the frame the last wait took

    def _until(self, seconds: float) -> float:
        return min(time.monotonic() + seconds, self.deadline)

    def _overall(self, what: str):
        if time.monotonic() >= self.deadline:
            raise StepFailed(f"overall timeout while {what}")

    def wait_first_client(self):
        self.server.pump(self.deadline, lambda: self.server.clients >= 1)
        if self.server.clients < 1:
            raise StepFailed("no client connected before the overall timeout")
        self.claimed = 1

    def run(self, commands):
        for command in commands:
            self.log.event("STEP", f"line={command.line}", command.text)
            getattr(self, "do_" + command.op)(command.args)

    def do_wait(self, args):
        server = self.server
        if args["kind"] == "disconnect":
            until = self._until(args["timeout"])
            # The client that the script last took on must be gone.
            gone = lambda: server.conn is None or server.clients > self.claimed  # noqa: E731
            if not server.pump(until, gone):
                self._overall("waiting for the client to disconnect")
                raise StepFailed(f"the client did not disconnect within {args['timeout']} s")
            return
        match = args["match"]
        until = self._until(args["timeout"])

        def arrived():
            return server.find(match, self.claimed) is not None or server.conn is None

        server.pump(until, arrived)
        taken = server.take(match, self.claimed)
        if taken is not None:
            self.last = taken
            return
        if server.conn is None:
            raise StepFailed(f"the client disconnected; no frame with {match.describe()} came")
        self._overall(f"waiting for {match.describe()}")
        raise StepFailed(f"no frame with {match.describe()} within {args['timeout']} s")

    def do_if(self, args):
        if self.last is None or not args["match"].matches(self.last):
            return
        inner = args["command"]
        self.log.event("STEP", f"line={inner.line}", inner.text)
        getattr(self, "do_" + inner.op)(inner.args)

    def do_expect_none(self, args):
        server = self.server
        match = args["match"]
        until = self._until(args["seconds"])
        server.pump(until, lambda: server.find(match, self.claimed) is not None)
        frame = server.find(match, self.claimed)
        if frame is not None:
            raise StepFailed(f"an unexpected frame with {match.describe()} came (code {frame.code})")
        self._overall("expecting no frame")

    def do_send(self, args):
        self._need_client()
        frame = args["frame"]
        if args.get("copies"):
            if self.last is None:
                raise StepFailed("byte<k>=last needs a frame taken by an earlier wait")
            frame = bytearray(frame)
            for offset, source in args["copies"]:
                frame[offset] = self.last.raw[source]
            frame = bytes(frame)
        self.server.send_frame(frame, args["split"], args["repeat"], args["timeout"])

    def do_flood(self, args):
        self._need_client()
        self.server.flood(args["frame"], args["seconds"], args["limit"], args["sndbuf"], self.deadline)

    def do_raw(self, args):
        self._need_client()
        self.log.event("SEND", "RAW", f"bytes={len(args['data'])}", "hex=" + args["data"].hex())
        self.server.send_bytes(args["data"])

    def do_sleep(self, args):
        until = self._until(args["seconds"])
        self.server.pump(until)
        self._overall("sleeping")

    def do_close(self, args):
        self._need_client()
        self.server.close()

    def do_accept(self, args):
        server = self.server
        if self.claimed >= server.max_clients:
            raise StepFailed(f"accept beyond --accept {server.max_clients}")
        until = self._until(args["timeout"])
        if not server.pump(until, lambda: server.clients > self.claimed):
            self._overall("waiting for a client")
            raise StepFailed(f"no new client connected within {args['timeout']} s")
        self.claimed += 1
        # Frames left over from an earlier connection are of no further use.
        while self.server.frames and self.server.frames[0][0] < self.claimed:
            self.server.frames.popleft()

    def _need_client(self):
        if self.server.conn is None or self.server.clients > self.claimed:
            raise StepFailed("the client the script is talking to is no longer connected")

    def linger(self, seconds: float):
        """Keeps logging after the script until the time passes or the client
        goes away."""
        server = self.server
        server.pump(self._until(seconds), lambda: server.conn is None)


def serve_without_script(server: GameServer, log: Log, deadline: float) -> int:
    """Logs what clients send until the last allowed one leaves or the
    overall timeout passes."""
    def finished():
        return server.clients >= server.max_clients and server.conn is None
    server.pump(deadline, finished)
    if server.clients == 0:
        log.event("FAIL", "no client connected before the overall timeout")
        return 1
    return 0


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description="Scripted game server for tests of the table client.")
    parser.add_argument("--port", type=int, required=True, help="port on 127.0.0.1; 0 picks a free one and prints PORT <n>")
    parser.add_argument("--script", help="script file (without one the server only logs)")
    parser.add_argument("--log", help="log file (default: standard output)")
    parser.add_argument("--accept", type=int, help="clients accepted one after another (default: 1 + the script's accept steps)")
    parser.add_argument("--timeout", type=float, default=30.0, help="overall time limit in seconds (default 30)")
    parser.add_argument("--linger", type=float, default=0.0, help="seconds to keep logging after the script ends")
    args = parser.parse_args(argv)

    if not 0 <= args.port <= 65535:
        parser.error("--port must be 0..65535")
    if not (math.isfinite(args.timeout) and args.timeout > 0):
        parser.error("--timeout must be a positive number of seconds")
    if not (math.isfinite(args.linger) and args.linger >= 0):
        parser.error("--linger must be a non-negative number of seconds")

    commands = None
    if args.script:
        commands = read_script_file(args.script, parse_script, "game_server")
        if commands is None:
            return 2
    needed = 1 + sum(1 for c in commands or () if c.op == "accept")
    max_clients = args.accept if args.accept is not None else needed
    if max_clients < needed:
        parser.error(f"--accept {max_clients} is fewer than the script's {needed} clients")
    if max_clients < 1:
        parser.error("--accept must be at least 1")

    try:
        log_stream = open(args.log, "w", encoding="utf-8") if args.log else sys.stdout
    except OSError as exc:
        print(f"game_server: cannot open the log: {exc}", file=sys.stderr)
        return 2

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        listener.bind(("127.0.0.1", args.port))
    except OSError as exc:
        print(f"game_server: cannot listen on port {args.port}: {exc}", file=sys.stderr)
        return 2
    listener.listen(8)
    if args.port == 0:
        print(f"PORT {listener.getsockname()[1]}", flush=True)

    log = Log(log_stream)
    deadline = time.monotonic() + args.timeout
    server = GameServer(listener, log, max_clients)
    log.event("LISTEN", f"port={listener.getsockname()[1]}", f"clients={max_clients}")
    status = 0
    try:
        if commands is None:
            status = serve_without_script(server, log, deadline)
        else:
            runner = Runner(server, log, deadline)
            try:
                runner.wait_first_client()
                runner.run(commands)
                if args.linger:
                    runner.linger(args.linger)
            except StepFailed as exc:
                log.event("FAIL", str(exc))
                print(f"game_server: {exc}", file=sys.stderr)
                status = 1
    except KeyboardInterrupt:
        status = 1
    log.event("END", f"status={status}")
    if log_stream is not sys.stdout:
        log_stream.close()
    return status


if __name__ == "__main__":
    sys.exit(main())
