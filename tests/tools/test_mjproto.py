import unittest

import toolsupport  # noqa: F401  (puts tools/ on the path)
import mjproto
from mjproto import Frame, FrameError, build_frame


class BuildAndParse(unittest.TestCase):
    def test_header_fields_round_trip(self):
        cases = [
            # code, seat, values, wire bytes 8-15
            (24, 4, (0, 0, 0, 0), "0000000000000000"),
            (2, 1, (0, 0, 0, 0x4000 | 17), "0000000000004011"),
            (17, 8, (-2, -1, 32767, -32768), "fffeffff7fff8000"),
            (7, 15, (1, 255, 256, 65535), "000100ff0100ffff"),
        ]
        for code, seat, values, wire in cases:
            with self.subTest(code=code, values=values):
                raw = build_frame(code, seat=seat, values=values, token=b"\xab\xcd", byte5=5, byte7=9)
                self.assertEqual(len(raw), mjproto.FRAME_SIZE)
                self.assertEqual(raw[8:16].hex(), wire)
                frame = Frame(raw)
                self.assertEqual((frame.code, frame.seat, frame.byte5, frame.byte7),
                                 (code, seat, 5, 9))
                self.assertEqual(frame.values, tuple(v - 0x10000 if v > 0x7FFF else v for v in values))
                self.assertEqual(frame.token, b"\xab\xcd")
                # Everything else stays zero.
                untouched = bytes(raw[:2]) + raw[4:5] + raw[16:260] + raw[262:]
                self.assertEqual(untouched, bytes(len(untouched)))

    def test_code_above_255_fills_the_high_byte(self):
        raw = build_frame(0x0112)
        self.assertEqual((raw[2], raw[3]), (0x01, 0x12))

    def test_payload_and_single_bytes(self):
        raw = build_frame(22, payload={16: mjproto.payload_bytes("text:欢迎 ok"), 268: bytes.fromhex("cdab3412")},
                          set_bytes={15: 1, 271: 0x99})
        # 欢迎 in GBK is BB B6 D3 AD.
        self.assertEqual(raw[16:25], bytes.fromhex("bbb6d3ad") + b" ok\0\0")
        self.assertEqual(Frame(raw).text(16, 216), "欢迎 ok")
        self.assertEqual(raw[268:272], bytes.fromhex("cdab3499"))
        self.assertEqual(raw[15], 1)

    def test_out_of_range_fields_are_refused(self):
        cases = [
            dict(code=1, values=(65536,)),
            dict(code=1, values=(-32769,)),
            dict(code=1, values=(0, 0, 0, 0, 0)),
            dict(code=1, seat=256),
            dict(code=70000),
            dict(code=1, token=b"\x01"),
            dict(code=1, payload={270: b"abc"}),
            dict(code=1, set_bytes={272: 1}),
        ]
        for kwargs in cases:
            with self.subTest(kwargs=kwargs):
                with self.assertRaises(FrameError):
                    build_frame(**kwargs)

    def test_text_gbk_cannot_encode_is_an_error(self):
        with self.assertRaises(FrameError):
            mjproto.payload_bytes("text:\U0001F600")

    def test_hex_payloads(self):
        self.assertEqual(mjproto.payload_bytes("00:ff-10"), b"\x00\xff\x10")
        for bad in ("abc", "zz"):
            with self.subTest(bad=bad), self.assertRaises(FrameError):
                mjproto.payload_bytes(bad)


class LoggingSecrets(unittest.TestCase):
    PASSWORD = "Pa55word"

    def assert_password_hidden(self, line: str, password: str):
        self.assertNotIn(password, line)
        self.assertNotIn(password.encode("latin-1").hex(), line)

    def test_login_frame_logs_the_account_but_never_the_password(self):
        raw = mjproto.build_login_frame("alice", self.PASSWORD)
        line = mjproto.format_frame_line(Frame(raw), "RECV", 1, 0.5)
        self.assertIn(" LOGIN ", line)
        self.assertIn("account=alice", line)
        self.assert_password_hidden(line, self.PASSWORD)
        entry = mjproto.parse_log_line(line)
        self.assertEqual(entry.masked, frozenset(range(32, 272)))
        self.assertEqual(entry.frame.raw[:32], raw[:32])
        self.assertEqual(entry.frame.raw[32:], bytes(240))

    def test_longest_password_is_masked_to_the_frame_end(self):
        password = "x" * 239 + "Z"
        raw = mjproto.build_login_frame("bob", password)
        line = mjproto.format_frame_line(Frame(raw), "RECV", 1, 0.0)
        self.assertNotIn("5a", line.split("hex=")[1])
        self.assertNotIn("78", line.split("hex=")[1][64:])

    def test_reconnect_frame_keeps_token_and_resume_id_visible(self):
        raw = bytearray(mjproto.build_login_frame("alice", self.PASSWORD, code=28))
        raw[260:262] = b"\x12\x34"
        raw[268:272] = bytes.fromhex("cdab3412")
        line = mjproto.format_frame_line(Frame(bytes(raw)), "RECV", 2, 1.0)
        self.assertIn(" RECONNECT ", line)
        self.assert_password_hidden(line, self.PASSWORD)
        entry = mjproto.parse_log_line(line)
        self.assertEqual(entry.frame.token, b"\x12\x34")
        self.assertEqual(entry.frame.raw[268:272], bytes.fromhex("cdab3412"))
        self.assertIn(40, entry.masked)
        self.assertNotIn(261, entry.masked)

    def test_frames_the_server_sends_are_not_masked(self):
        # A login result from the server carries the banner address, no secret.
        raw = build_frame(18, values=(0, 10, 0, 1), payload={32: b"http://example"})
        entry = mjproto.parse_log_line(mjproto.format_frame_line(Frame(raw), "SEND", 1, 0.0))
        self.assertEqual(entry.frame.raw, raw)
        self.assertEqual(entry.masked, frozenset())


class LogReading(unittest.TestCase):
    def test_frame_line_reads_back(self):
        raw = build_frame(16, seat=4, values=(0, 0, 0, 1), payload={259: b"\x01\x02"})
        line = mjproto.format_frame_line(Frame(raw), "RECV", 7, 3.25)
        entry = mjproto.parse_log_line(line)
        self.assertEqual((entry.stamp, entry.event), (3.25, "RECV"))
        self.assertEqual(entry.words, ["#7", "MSG_TABLE_STATUS"])
        self.assertEqual(entry.fields["tok259"], "0102")
        self.assertEqual(entry.fields["v"], "0,0,0,1")
        self.assertEqual(entry.frame.raw, raw)

    def test_read_log_filters_by_event(self):
        lines = [
            "PORT 4000",
            "0.000 LISTEN port=4000 clients=1",
            mjproto.format_frame_line(Frame(build_frame(24)), "RECV", 1, 0.1),
            mjproto.format_frame_line(Frame(build_frame(22)), "SEND", 1, 0.2),
            "0.300 DISCONNECT",
        ]
        self.assertEqual([e.frame.code for e in mjproto.read_log(lines)], [24])
        self.assertEqual([e.event for e in mjproto.read_log(lines, None)],
                         ["LISTEN", "RECV", "SEND", "DISCONNECT"])


if __name__ == "__main__":
    unittest.main()
