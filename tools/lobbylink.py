"""The lobby link on Linux: window messages between the lobby and the table
client as Unix datagrams.

- Folder: $XDG_RUNTIME_DIR/velmora-windows/, or /tmp/velmora-windows-<uid>/
  when XDG_RUNTIME_DIR is not set. Created with mode 0700; a folder that is
  not a real directory, belongs to another user or is open to group or
  others is not used.
- A top-level window that takes messages owns one datagram socket in that
  folder, named by its title: the 64-bit FNV-1a hash of the title's UTF-8
  bytes as 16 lowercase hex digits, then ".sock".
- A window "exists" when its socket accepts a datagram; a leftover file with
  no one behind it counts as no window.
- A message is one 12-byte datagram: message number, wParam, lParam, each an
  unsigned 32-bit little-endian number. Datagrams from another user's
  processes are dropped (the sender's credentials are checked).

Standard library only.
"""

from __future__ import annotations

import errno
import os
import socket
import stat
import struct
from dataclasses import dataclass

FNV_OFFSET_BASIS = 14695981039346656037
FNV_PRIME = 1099511628211
FOLDER_NAME = "velmora-windows"

WM_SYSCOMMAND = 0x112
SC_RESTORE = 0xF120
SC_MINIMIZE = 0xF020

# Orders of the lobby to the client.
TO_CLIENT = {
    "LOBBY_CONNECT": 0x16,
    "LOBBY_CLOSE": 0x303,
    "LOBBY_LEAVE": 0x400,
    "LOBBY_QUERY": 0x465,
}

# Notices of the client to the lobby.
TO_LOBBY = {
    "GAME_CONNECTING": 0x16,
    "GAME_CONNECTED": 0x303,
    "GAME_IDLE": 0x400,
    "GAME_PLAYING": 0x465,
    "GAME_LOGIN_PENDING": 0x466,
    "GAME_HAND_START": 0x467,
}

# Window commands, either direction: name -> (message, wParam, lParam).
COMMANDS = {
    "RESTORE": (WM_SYSCOMMAND, SC_RESTORE, 0),
    "MINIMIZE": (WM_SYSCOMMAND, SC_MINIMIZE, 0),
}

MESSAGE = struct.Struct("<III")
_UCRED = struct.Struct("iII")      # pid, uid, gid


class LinkError(Exception):
    """The link folder or a window socket cannot be used."""


def fnv1a64(data: bytes) -> int:
    value = FNV_OFFSET_BASIS
    for byte in data:
        value ^= byte
        value = (value * FNV_PRIME) & 0xFFFFFFFFFFFFFFFF
    return value


def socket_name(title: str) -> str:
    """The file name of the socket of the window with this title."""
    return f"{fnv1a64(title.encode('utf-8')):016x}.sock"


def folder_path(env=None) -> str:
    """Where the window sockets live (not checked)."""
    env = os.environ if env is None else env
    runtime = env.get("XDG_RUNTIME_DIR", "")
    if runtime:
        return os.path.join(runtime, FOLDER_NAME)
    return f"/tmp/{FOLDER_NAME}-{os.getuid()}"


def check_folder(path: str) -> None:
    """Raises LinkError unless path is a real directory of this user that
    only this user can enter."""
    try:
        info = os.lstat(path)
    except OSError as exc:
        raise LinkError(f"{path}: {exc.strerror}") from None
    if stat.S_ISLNK(info.st_mode) or not stat.S_ISDIR(info.st_mode):
        raise LinkError(f"{path}: not a directory")
    if info.st_uid != os.geteuid():
        raise LinkError(f"{path}: belongs to another user (uid {info.st_uid})")
    if info.st_mode & 0o077:
        raise LinkError(f"{path}: open to group or others (mode {stat.S_IMODE(info.st_mode):04o})")


def open_folder(env=None, create: bool = True) -> str:
    """The checked link folder, created with mode 0700 when missing."""
    path = folder_path(env)
    if create:
        try:
            os.mkdir(path, 0o700)
        except FileExistsError:
            pass
        except OSError as exc:
            raise LinkError(f"{path}: cannot create: {exc.strerror}") from None
    check_folder(path)
    return path


def socket_path(title: str, folder: str) -> str:
    return os.path.join(folder, socket_name(title))


def pack_message(message: int, wparam: int = 0, lparam: int = 0) -> bytes:
    for name, value in (("message", message), ("wParam", wparam), ("lParam", lparam)):
        if not 0 <= value <= 0xFFFFFFFF:
            raise ValueError(f"{name} is not an unsigned 32-bit number: {value}")
    return MESSAGE.pack(message, wparam, lparam)


def message_name(message: int, wparam: int, lparam: int, to_lobby: bool) -> str:
    """The symbolic name of a message as its receiver understands it."""
    for name, triple in COMMANDS.items():
        if (message, wparam, lparam) == triple:
            return name
    if message == WM_SYSCOMMAND:
        return "WM_SYSCOMMAND"
    table = TO_LOBBY if to_lobby else TO_CLIENT
    for name, number in table.items():
        if number == message:
            return name
    return "UNKNOWN"


def _probe(path: str) -> bool:
    """True when a socket is bound at path (connecting a datagram socket
    fails with ECONNREFUSED when no one is behind the file)."""
    probe = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
    try:
        probe.connect(path)
        return True
    except OSError:
        return False
    finally:
        probe.close()


def find_window(title: str, folder: str) -> str | None:
    """The socket path of the window with this title, or None when there is
    no such window (no file, or a stale file)."""
    path = socket_path(title, folder)
    return path if _probe(path) else None


def credentials_ok(ancdata, uid: int | None = None):
    """Checks the ancillary data of a received datagram: returns (True, pid,
    sender uid) when it came from a process of this user, else (False, pid
    or None, uid or None)."""
    uid = os.getuid() if uid is None else uid
    for level, kind, data in ancdata:
        if level == socket.SOL_SOCKET and kind == socket.SCM_CREDENTIALS and len(data) >= _UCRED.size:
            pid, sender_uid, _gid = _UCRED.unpack_from(data)
            return sender_uid == uid, pid, sender_uid
    return False, None, None


@dataclass
class Received:
    """One datagram taken from a window's socket."""
    accepted: bool
    message: int = 0
    wparam: int = 0
    lparam: int = 0
    pid: int | None = None
    uid: int | None = None
    reason: str = ""


class Window:
    """The socket of one top-level window, bound under its title."""

    def __init__(self, title: str, folder: str):
        self.title = title
        self.path = socket_path(title, folder)
        self._remove_stale()
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        try:
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_PASSCRED, 1)
            self.sock.bind(self.path)
            os.chmod(self.path, 0o600)
            self._inode = os.lstat(self.path).st_ino
        except OSError as exc:
            self.sock.close()
            raise LinkError(f"{self.path}: cannot bind: {exc.strerror}") from None
        self.sock.setblocking(False)

    def _remove_stale(self):
        try:
            info = os.lstat(self.path)
        except FileNotFoundError:
            return
        if not stat.S_ISSOCK(info.st_mode):
            raise LinkError(f"{self.path}: exists and is not a socket")
        if _probe(self.path):
            raise LinkError(f"a window titled {self.title!r} already exists")
        os.unlink(self.path)

    def fileno(self) -> int:
        return self.sock.fileno()

    def receive(self) -> Received | None:
        """Takes one datagram; None when none is waiting."""
        try:
            data, ancdata, flags, _ = self.sock.recvmsg(
                64, socket.CMSG_SPACE(_UCRED.size))
        except (BlockingIOError, InterruptedError):
            return None
        ok, pid, uid = credentials_ok(ancdata)
        if not ok:
            why = "no sender credentials" if uid is None else "sent by another user"
            return Received(False, pid=pid, uid=uid, reason=why)
        if flags & socket.MSG_TRUNC or len(data) != MESSAGE.size:
            return Received(False, pid=pid, uid=uid, reason=f"not a 12-byte message ({len(data)} bytes)")
        message, wparam, lparam = MESSAGE.unpack(data)
        return Received(True, message, wparam, lparam, pid, uid)

    def post(self, title: str, folder: str, message: int, wparam: int = 0, lparam: int = 0) -> bool:
        """Posts a message to the window with that title; False when there is
        no such window or it cannot take the message now (never blocks)."""
        data = pack_message(message, wparam, lparam)
        try:
            self.sock.sendto(data, socket.MSG_DONTWAIT, socket_path(title, folder))
            return True
        except OSError as exc:
            if exc.errno in (errno.ENOENT, errno.ECONNREFUSED, errno.EAGAIN,
                             errno.EACCES, errno.ENOTSOCK, errno.EPERM):
                return False
            raise

    def close(self):
        """Closes the socket and removes its file if it is still this one's."""
        self.sock.close()
        try:
            if os.lstat(self.path).st_ino == self._inode:
                os.unlink(self.path)
        except OSError:
            pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
