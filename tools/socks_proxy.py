#!/usr/bin/env python3
"""A scripted SOCKS5 proxy on 127.0.0.1 for the table client's tests: it does
what a real proxy never does on request (replies split byte by byte, a refused
method or user name, junk instead of a reply, silence or a hang-up part-way
through the handshake), checks the user name and
password exchange byte for byte, and otherwise relays the client's connection
to the address its CONNECT names. One client at a time. Standard library only.

    socks_proxy.py --port N [--log FILE] [--timeout S]
                   [--user NAME --password PASS] [--greeting-reply HEX]
                   [--auth-reply HEX] [--connect-reply HEX] [--split]
                   [--join] [--flood N] [--hang-after N | --close-after N]

Exit status: 0 at the timeout or after the last client; 2 a bad command line.
"""

from __future__ import annotations

import argparse
import select
import socket
import sys
import time


class Log:
    def __init__(self, stream):
        self.stream = stream
        self.start = time.monotonic()

    def event(self, *words):
        self.stream.write(f"{time.monotonic() - self.start:.3f} " + " ".join(str(w) for w in words) + "\n")
        self.stream.flush()


def recv_exact(conn: socket.socket, n: int) -> bytes:
    data = b""
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            raise EOFError(f"closed after {len(data)} of {n} bytes")
        data += chunk
    return data


class Stopped(Exception):
    """The handshake's bytes allowed by --hang-after or --close-after are out."""


class Replies:
    """The proxy's side of the handshake as it goes out: byte by byte when
    split, and with a budget only its first bytes, after which it stops."""

    def __init__(self, conn: socket.socket, split: bool, budget):
        self.conn, self.split, self.budget = conn, split, budget

    def send(self, data: bytes):
        if self.budget is not None:
            data = data[:self.budget]
            self.budget -= len(data)
        if not self.split:
            self.conn.sendall(data)
        else:
            for b in data:
                self.conn.sendall(bytes([b]))
                time.sleep(0.05)
        if self.budget == 0:
            raise Stopped()


def stop(conn: socket.socket, args, log: Log, sent: int, deadline: float):
    """Falls silent (until the client hangs up) or hangs up itself."""
    if args.close_after is not None:
        log.event("CUT", f"after={sent}")
        return
    log.event("HANG", f"after={sent}")
    start = time.monotonic()
    conn.settimeout(max(0.1, deadline - start))
    try:
        while conn.recv(4096):
            pass
        log.event("CLIENT_CLOSED", f"after={time.monotonic() - start:.1f}s")
    except OSError:
        log.event("CLIENT_KEPT_OPEN")


def auth_request(user: str, password: str) -> bytes:
    """The RFC 1929 request the client must send, in the peers' code page."""
    u, p = user.encode("gbk"), password.encode("gbk")
    return bytes([1, len(u)]) + u + bytes([len(p)]) + p


def relay(a: socket.socket, b: socket.socket, deadline: float):
    socks = [a, b]
    while time.monotonic() < deadline:
        ready, _, _ = select.select(socks, [], [], 0.2)
        for s in ready:
            data = s.recv(65536)
            if not data:
                return
            (b if s is a else a).sendall(data)


def serve(conn: socket.socket, args, log: Log, deadline: float):
    out = Replies(conn, args.split, args.hang_after if args.hang_after is not None else args.close_after)
    try:
        handshake(conn, out, args, log, deadline)
    except Stopped:
        stop(conn, args, log, (args.hang_after or args.close_after or 0), deadline)


def handshake(conn: socket.socket, out: Replies, args, log: Log, deadline: float):
    greeting = recv_exact(conn, 2)
    greeting += recv_exact(conn, greeting[1])
    log.event("GREETING", greeting.hex())
    if args.flood:
        conn.sendall(b"\x07" * args.flood)
        log.event("FLOOD", args.flood)
        time.sleep(1)
        return
    wants_auth = args.user is not None
    reply = bytes.fromhex(args.greeting_reply) if args.greeting_reply else bytes([5, 2 if wants_auth else 0])
    out.send(reply)
    if reply[:1] != b"\x05" or reply[1] not in (0, 2):
        log.event("REFUSED method")
        time.sleep(1)
        return
    if reply[1] == 2:
        head = recv_exact(conn, 2)
        user = recv_exact(conn, head[1])
        plen = recv_exact(conn, 1)
        password = recv_exact(conn, plen[0])
        got = head + user + plen + password
        ok = wants_auth and got == auth_request(args.user, args.password)
        # The user name may be logged; the password never is.
        log.event("AUTH", "ok" if ok else "mismatch", "user=" + user.hex())
        answer = bytes.fromhex(args.auth_reply) if args.auth_reply else bytes([1, 0 if ok else 1])
        out.send(answer)
        if answer != b"\x01\x00":
            time.sleep(1)
            return
    request = recv_exact(conn, 4)
    if request[3] != 1:
        log.event("CONNECT unsupported address type", request[3])
        return
    addr = recv_exact(conn, 6)
    host = ".".join(str(b) for b in addr[:4])
    port = addr[4] << 8 | addr[5]
    log.event("CONNECT", f"{host}:{port}", "request=" + (request + addr).hex())
    if args.connect_reply:
        refusal = bytes.fromhex(args.connect_reply)
        if refusal[1:2] != b"\x00":
            out.send(refusal)
            log.event("REFUSED connect")
            time.sleep(1)
            return
    try:
        upstream = socket.create_connection((host, port), timeout=5)
    except OSError as e:
        out.send(bytes([5, 5, 0, 1, 0, 0, 0, 0, 0, 0]))
        log.event("UNREACHABLE", e)
        return
    with upstream:
        bound = upstream.getsockname()
        ok = bytes([5, 0, 0, 1]) + socket.inet_aton(bound[0]) + bound[1].to_bytes(2, "big")
        reply = bytes.fromhex(args.connect_reply) if args.connect_reply else ok
        if args.join:
            # The reply goes out in one write with the server's first bytes.
            upstream.settimeout(max(0.1, deadline - time.monotonic()))
            first = upstream.recv(65536)
            conn.sendall(reply + first)
            log.event("JOINED", len(first))
        else:
            out.send(reply)
        log.event("TUNNEL")
        relay(conn, upstream, deadline)
    log.event("TUNNEL_END")


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--log")
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--clients", type=int, default=1, help="clients served one after another")
    parser.add_argument("--user")
    parser.add_argument("--password", default="")
    parser.add_argument("--greeting-reply")
    parser.add_argument("--auth-reply")
    parser.add_argument("--connect-reply")
    parser.add_argument("--split", action="store_true", help="send every reply byte by byte, 50 ms apart")
    parser.add_argument("--join", action="store_true",
                        help="hold the CONNECT reply until the server's first bytes and send both in one write")
    parser.add_argument("--flood", type=int, default=0, help="answer the greeting with this many junk bytes")
    stops = parser.add_mutually_exclusive_group()
    stops.add_argument("--hang-after", type=int, metavar="N",
                       help="send only the first N bytes of the handshake's replies, then fall silent")
    stops.add_argument("--close-after", type=int, metavar="N",
                       help="send only the first N bytes of the handshake's replies, then close")
    args = parser.parse_args(argv)
    for name in ("hang_after", "close_after"):
        if getattr(args, name) is not None and getattr(args, name) < 0:
            parser.error(f"--{name.replace('_', '-')} needs a count of bytes")
    for name in ("greeting_reply", "auth_reply", "connect_reply"):
        value = getattr(args, name)
        try:
            if value is not None and len(bytes.fromhex(value)) < 2:
                raise ValueError
        except ValueError:
            parser.error(f"--{name.replace('_', '-')} needs at least two bytes of hex: {value!r}")
    stream = open(args.log, "w", encoding="utf-8") if args.log else sys.stdout
    log = Log(stream)
    deadline = time.monotonic() + args.timeout
    with socket.socket() as listener:
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", args.port))
        listener.listen(4)
        print("PORT", listener.getsockname()[1], flush=True)
        log.event("LISTEN", listener.getsockname()[1])
        served = 0
        while served < args.clients and time.monotonic() < deadline:
            ready, _, _ = select.select([listener], [], [], 0.2)
            if not ready:
                continue
            conn, _ = listener.accept()
            served += 1
            log.event("ACCEPT", f"#{served}")
            with conn:
                conn.settimeout(max(0.1, deadline - time.monotonic()))
                try:
                    serve(conn, args, log, deadline)
                except (EOFError, OSError) as e:
                    log.event("DROP", e)
            log.event("CLOSE", f"#{served}")
    log.event("END")
    return 0


if __name__ == "__main__":
    sys.exit(main())
