import functools
import os
import shutil
import socket
import struct
import tempfile
import unittest

import toolsupport  # noqa: F401  (puts tools/ on the path)
import lobbylink
from lobbylink import LinkError, Window

IS_ROOT = os.geteuid() == 0
NOBODY = 65534


def fnv1a64_reference(data: bytes) -> int:
    """FNV-1a, 64 bits, written out from its definition."""
    return functools.reduce(lambda h, b: ((h ^ b) * 0x100000001B3) % 2 ** 64, data, 0xCBF29CE484222325)


class Naming(unittest.TestCase):
    def test_published_fnv1a_vectors(self):
        # Test vectors of the FNV reference code.
        for text, expected in [(b"", 0xCBF29CE484222325), (b"a", 0xAF63DC4C8601EC8C),
                               (b"foobar", 0x85944171F73967E8)]:
            with self.subTest(text=text):
                self.assertEqual(lobbylink.fnv1a64(text), expected)

    def test_socket_name_of_titles(self):
        for title in ["Quorrin山庄", "Velmora麻将", "Lobby window", ""]:
            with self.subTest(title=title):
                expected = "%016x.sock" % fnv1a64_reference(title.encode("utf-8"))
                self.assertEqual(lobbylink.socket_name(title), expected)

    def test_small_hashes_keep_their_leading_zeros(self):
        title = next(t for t in (f"t{i}" for i in range(10000))
                     if fnv1a64_reference(t.encode()) < 1 << 60)
        name = lobbylink.socket_name(title)
        self.assertRegex(name, r"^0[0-9a-f]{15}\.sock$")

    def test_folder_path(self):
        uid = os.getuid()
        self.assertEqual(lobbylink.folder_path({"XDG_RUNTIME_DIR": "/run/user/7"}),
                         "/run/user/7/velmora-windows")
        self.assertEqual(lobbylink.folder_path({}), f"/tmp/velmora-windows-{uid}")
        self.assertEqual(lobbylink.folder_path({"XDG_RUNTIME_DIR": ""}), f"/tmp/velmora-windows-{uid}")


class Folder(unittest.TestCase):
    def setUp(self):
        self.base = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.base, True)
        self.env = {"XDG_RUNTIME_DIR": self.base}
        self.path = os.path.join(self.base, "velmora-windows")

    def test_created_private(self):
        old = os.umask(0)
        try:
            path = lobbylink.open_folder(self.env)
        finally:
            os.umask(old)
        self.assertEqual(path, self.path)
        self.assertEqual(os.stat(path).st_mode & 0o777, 0o700)
        self.assertEqual(lobbylink.open_folder(self.env), path, "an existing good folder is reused")

    def test_unsafe_folders_are_not_used(self):
        def open_to_others():
            os.mkdir(self.path, 0o700)
            os.chmod(self.path, 0o755)

        def group_writable():
            os.mkdir(self.path, 0o700)
            os.chmod(self.path, 0o770)

        def symlink():
            target = os.path.join(self.base, "elsewhere")
            os.mkdir(target, 0o700)
            os.symlink(target, self.path)

        def plain_file():
            open(self.path, "w").close()

        cases = [("open to others", open_to_others), ("group", group_writable),
                 ("symlink", symlink), ("not a directory", plain_file)]
        if IS_ROOT:
            def foreign():
                os.mkdir(self.path, 0o700)
                os.chown(self.path, NOBODY, NOBODY)
            cases.append(("another user", foreign))
        for name, make in cases:
            with self.subTest(name):
                make()
                with self.assertRaises(LinkError):
                    lobbylink.open_folder(self.env)
                if os.path.isdir(self.path) and not os.path.islink(self.path):
                    shutil.rmtree(self.path)
                else:
                    os.unlink(self.path)

    def test_missing_runtime_dir_is_an_error(self):
        with self.assertRaises(LinkError):
            lobbylink.open_folder({"XDG_RUNTIME_DIR": os.path.join(self.base, "absent")})


class Datagrams(unittest.TestCase):
    def setUp(self):
        base = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, base, True)
        self.folder = lobbylink.open_folder({"XDG_RUNTIME_DIR": base})

    def window(self, title):
        w = Window(title, self.folder)
        self.addCleanup(w.close)
        return w

    def test_round_trip_between_two_titles(self):
        lobby = self.window("Quorrin山庄")
        table = self.window("Velmora麻将")
        self.assertTrue(table.post("Quorrin山庄", self.folder, 0x112, 0xF120, 0))
        self.assertTrue(lobby.post("Velmora麻将", self.folder, 0x465))
        got = lobby.receive()
        self.assertTrue(got.accepted)
        self.assertEqual((got.message, got.wparam, got.lparam), (0x112, 0xF120, 0))
        self.assertEqual((got.pid, got.uid), (os.getpid(), os.getuid()))
        self.assertEqual(lobbylink.message_name(got.message, got.wparam, got.lparam, True), "RESTORE")
        got = table.receive()
        self.assertEqual((got.message, got.wparam, got.lparam), (0x465, 0, 0))
        self.assertIsNone(table.receive(), "nothing else is waiting")

    def test_wire_format_is_three_little_endian_words(self):
        lobby = self.window("L")
        sender = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.addCleanup(sender.close)
        sender.sendto(bytes.fromhex("6604000001000000ffffffff"), lobby.path)
        got = lobby.receive()
        self.assertEqual((got.message, got.wparam, got.lparam), (0x466, 1, 0xFFFFFFFF))
        self.assertEqual(lobbylink.pack_message(0x467, 2, 3), bytes.fromhex("670400000200000003000000"))

    def test_datagrams_of_the_wrong_size_are_dropped(self):
        lobby = self.window("L")
        sender = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.addCleanup(sender.close)
        for size in (0, 8, 13, 100):
            with self.subTest(size=size):
                sender.sendto(bytes(size), lobby.path)
                got = lobby.receive()
                self.assertFalse(got.accepted)
                self.assertIn("12-byte", got.reason)

    def test_finding_a_window(self):
        self.assertIsNone(lobbylink.find_window("absent", self.folder))
        live = self.window("live")
        self.assertEqual(lobbylink.find_window("live", self.folder), live.path)
        # A leftover file with no one behind it is no window.
        stale = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        stale.bind(lobbylink.socket_path("stale", self.folder))
        stale.close()
        self.assertTrue(os.path.exists(lobbylink.socket_path("stale", self.folder)))
        self.assertIsNone(lobbylink.find_window("stale", self.folder))
        self.assertFalse(live.post("stale", self.folder, 0x16))
        self.assertFalse(live.post("absent", self.folder, 0x16))

    def test_binding_replaces_only_a_stale_file(self):
        path = lobbylink.socket_path("T", self.folder)
        stale = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        stale.bind(path)
        stale.close()
        first = self.window("T")                  # the stale file is removed
        with self.assertRaisesRegex(LinkError, "already exists"):
            Window("T", self.folder)
        self.assertEqual(lobbylink.find_window("T", self.folder), first.path)
        first.close()
        self.assertFalse(os.path.exists(path), "closing removes the window's file")

        other = lobbylink.socket_path("F", self.folder)
        with open(other, "w") as handle:
            handle.write("keep")
        with self.assertRaises(LinkError):
            Window("F", self.folder)
        with open(other) as handle:
            self.assertEqual(handle.read(), "keep", "a file that is not a socket is left alone")

    def test_posting_never_blocks_on_a_full_window(self):
        lobby = self.window("L")
        table = self.window("busy")
        refused = sum(table.post("L", self.folder, 0x400) is False for _ in range(5000))
        self.assertGreater(refused, 0, "a full queue refuses further messages instead of blocking")
        self.assertTrue(lobby.receive().accepted)


class Credentials(unittest.TestCase):
    UCRED = struct.Struct("iII")

    def test_credentials_table(self):
        me = os.getuid()
        creds = lambda uid: [(socket.SOL_SOCKET, socket.SCM_CREDENTIALS,  # noqa: E731
                              self.UCRED.pack(1234, uid, uid))]
        cases = [
            ("own user", creds(me), (True, 1234, me)),
            ("another user", creds(me + 1), (False, 1234, me + 1)),
            ("no credentials", [], (False, None, None)),
            ("other ancillary data", [(socket.SOL_SOCKET, socket.SCM_RIGHTS, b"\0" * 4)], (False, None, None)),
        ]
        for name, ancdata, expected in cases:
            with self.subTest(name):
                self.assertEqual(lobbylink.credentials_ok(ancdata, me), expected)

    @unittest.skipUnless(IS_ROOT, "only root may send another user's credentials")
    def test_datagram_of_another_user_is_dropped(self):
        base = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, base, True)
        folder = lobbylink.open_folder({"XDG_RUNTIME_DIR": base})
        lobby = Window("L", folder)
        self.addCleanup(lobby.close)
        sender = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.addCleanup(sender.close)
        forged = self.UCRED.pack(os.getpid(), NOBODY, NOBODY)
        sender.sendmsg([lobbylink.pack_message(0x400)],
                       [(socket.SOL_SOCKET, socket.SCM_CREDENTIALS, forged)], 0, lobby.path)
        got = lobby.receive()
        self.assertFalse(got.accepted)
        self.assertEqual(got.uid, NOBODY)
        self.assertIn("another user", got.reason)


if __name__ == "__main__":
    unittest.main()
