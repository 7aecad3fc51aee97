#!/usr/bin/env python3
"""Checks the generated sound folder against the names the client builds.

Usage: check_sounds.py COMMON_DIR

The expected voice names are worked out here from the client's own rules (the
voice picks at the first full table, the dialect switch of the sound settings,
the claim voices and the discard voices), not taken from the generator.
"""

import array
import os
import struct
import sys
import unittest

COMMON_DIR = None

EFFECTS = ["majiang.wav", "dapai.wav", "qupai.wav", "xipai.wav", "zhise.wav", "tishi.wav"]

# Voice code given for each random pick at the first full table, by sex byte.
VOICE_PICKS = {1: ["10", "30", "10", "10", "30"], 0: ["10", "20", "30", "10", "20", "30"]}

# Claim voices by operation: chi, peng, exposed gang, concealed gang, the three
# one-tile gangs (red dragon, wildcard, added) and hu.
CLAIM_SUFFIXES = {
    "chi": "01", "peng": "02", "exposed gang": "03", "concealed gang": "06",
    "red-dragon gang": "04", "wildcard gang": "05", "added gang": "03", "hu": "09",
}

HONOURS, TIAO, WAN, TONG = 1, 2, 4, 8


def dialect_states(sex, saved_code):
    """Every (dialect, voice code) a seat can reach by toggling the dialect."""
    seen, todo = set(), [("00", saved_code)]
    while todo:
        state = todo.pop()
        if state in seen:
            continue
        seen.add(state)
        dialect, code = state
        if dialect == "00":
            # To "27": men get their saved voice code back.
            todo.append(("27", saved_code if sex == 1 else code))
        else:
            # To "00": men all get voice code "30".
            todo.append(("00", "30" if sex == 1 else code))
    return seen


def voice_prefixes():
    prefixes = set()
    for sex, picks in VOICE_PICKS.items():
        part = 3 if sex != 0 else 2
        for saved in picks:
            for dialect, code in dialect_states(sex, saved):
                prefixes.add("v%s%s%d%d" % (dialect, code, sex, part))
    return prefixes


def tile_suffix(tile):
    suit = (tile // 16) & 15
    rank = tile & 15
    digit = {WAN: TONG, TONG: WAN}.get(suit, suit)  # 4 and 8 exchanged
    return "%d%d" % (digit, rank)


def all_tiles():
    tiles = [HONOURS * 16 + rank for rank in range(1, 8)]
    for suit in (TIAO, WAN, TONG):
        tiles += [suit * 16 + rank for rank in range(1, 10)]
    return tiles


def expected_voices():
    suffixes = set(CLAIM_SUFFIXES.values()) | {tile_suffix(t) for t in all_tiles()}
    return sorted(p + s + ".wav" for p in voice_prefixes() for s in suffixes)


def read_wav(path):
    """Returns (channels, rate, samples) of a 16-bit PCM RIFF file or raises."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 12 or data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a RIFF/WAVE file")
    riff_size = struct.unpack_from("<I", data, 4)[0]
    if riff_size + 8 != len(data):
        raise ValueError("RIFF size %d does not match the file (%d bytes)" % (riff_size, len(data)))
    fmt = pcm = None
    pos = 12
    while pos + 8 <= len(data):
        cid, size = struct.unpack_from("<4sI", data, pos)
        body = data[pos + 8:pos + 8 + size]
        if len(body) != size:
            raise ValueError("chunk %r runs past the end" % cid)
        if cid == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif cid == b"data":
            pcm = body
        pos += 8 + size + (size & 1)
    if fmt is None or pcm is None:
        raise ValueError("no fmt or data chunk")
    tag, channels, rate, byte_rate, align, bits = fmt
    if tag != 1 or bits != 16:
        raise ValueError("format tag %d, %d bits: not 16-bit PCM" % (tag, bits))
    if channels not in (1, 2) or align != 2 * channels or byte_rate != rate * align:
        raise ValueError("inconsistent format: %r" % (fmt,))
    if not pcm or len(pcm) % align:
        raise ValueError("empty or ragged data chunk")
    samples = array.array("h")
    samples.frombytes(pcm)
    if sys.byteorder == "big":
        samples.byteswap()
    return channels, rate, samples


def level(samples):
    peak = max(abs(s) for s in samples) / 32768.0
    rms = (sum(s * s for s in samples) / len(samples)) ** 0.5 / 32768.0
    return peak, rms


class GeneratedSounds(unittest.TestCase):
    def check_file(self, path, min_seconds, max_seconds):
        """A playable, audible 16-bit PCM file of a sensible length."""
        self.assertTrue(os.path.isfile(path), "missing: " + path)
        channels, rate, samples = read_wav(path)
        seconds = len(samples) / channels / rate
        self.assertGreaterEqual(seconds, min_seconds, path)
        self.assertLessEqual(seconds, max_seconds, path)
        peak, rms = level(samples)
        self.assertGreater(peak, 0.1, "nearly silent: " + path)
        self.assertGreater(rms, 0.02, "nearly silent: " + path)
        return channels, rate, samples

    def test_effect_sounds(self):
        limits = {"majiang.wav": (2.0, 60.0), "tishi.wav": (0.02, 0.5)}  # tick: once a second
        for name in EFFECTS:
            with self.subTest(name=name):
                low, high = limits.get(name, (0.02, 3.0))
                self.check_file(os.path.join(COMMON_DIR, "music", name), low, high)

    def test_background_loops_without_a_jump(self):
        channels, rate, samples = self.check_file(
            os.path.join(COMMON_DIR, "music", "majiang.wav"), 2.0, 60.0)
        window = rate // 100 * channels  # 10 ms either side of the seam
        for ch in range(channels):
            with self.subTest(channel=ch):
                seam = list(samples[-window + ch::channels]) + list(samples[ch:window:channels])
                steps = [abs(b - a) for a, b in zip(seam, seam[1:])]
                middle = window // channels - 1  # the step from the last sample to the first
                jump = steps[middle]
                others = steps[:middle] + steps[middle + 1:]
                # The seam may be no steeper than the audio around it.
                self.assertLessEqual(jump, 1.5 * max(others) + 4,
                                     "last sample %d, first %d" % (seam[middle], seam[middle + 1]))

    def test_every_voice_the_client_can_name(self):
        names = expected_voices()
        # The rule's own example: a 万 of rank 3 ends in 8 and 3.
        self.assertEqual(tile_suffix(WAN * 16 + 3), "83")
        self.assertEqual(len(voice_prefixes()), 10)
        for name in names:
            with self.subTest(name=name):
                self.check_file(os.path.join(COMMON_DIR, "mj", name), 0.15, 3.0)

    def duplicates(self, names):
        """Groups of the named voice files whose bytes are identical."""
        contents = {}
        for name in names:
            path = os.path.join(COMMON_DIR, "mj", name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    contents.setdefault(f.read(), []).append(name)
        return [group for group in contents.values() if len(group) > 1]

    def test_voices_differ(self):
        prefixes = sorted(voice_prefixes())
        suffixes = sorted(set(CLAIM_SUFFIXES.values()) | {tile_suffix(t) for t in all_tiles()})
        # Each voice set sounds different from the others...
        for suffix in suffixes:
            with self.subTest(suffix=suffix):
                self.assertEqual(self.duplicates(p + suffix + ".wav" for p in prefixes), [])
        # ...and within a set no two words came out alike.
        for prefix in prefixes:
            with self.subTest(prefix=prefix):
                self.assertEqual(self.duplicates(prefix + s + ".wav" for s in suffixes), [])

if __name__ == "__main__":
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: check_sounds.py COMMON_DIR (an existing folder; build mj_sounds first)")
    COMMON_DIR = sys.argv[1]
    unittest.main(argv=[sys.argv[0], "-v"] if os.environ.get("VERBOSE") else [sys.argv[0]])
