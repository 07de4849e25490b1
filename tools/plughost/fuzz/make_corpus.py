#!/usr/bin/env python3
"""Writes the seed corpus of the MIDI file reader's fuzz target into corpus/ beside this file.

Small valid files of every kind the reader takes, and of the kinds it refuses on purpose, so
that the fuzzer starts from each branch: format 0, 1 and 2, pulses per quarter note and SMPTE
divisions, tempo and time-signature changes, running status (also across a meta event), note-ons
of velocity 0, system exclusive in both forms, meta events long and empty, a chunk of an unknown
kind, a longer header and a track without an end-of-track event. The demo's phrase is seeded
from examples/demo.mid by scripts running the fuzzer. Run again after changing it.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def track(events, end=True):
    """events: (delta, bytes) in file order, running status already applied."""
    data = b"".join(vlq(delta) + bytes(message) for delta, message in events)
    if end:
        data += vlq(0) + bytes([0xFF, 0x2F, 0x00])
    return b"MTrk" + struct.pack(">I", len(data)) + data


def header(fmt, tracks, division, extra=b""):
    body = struct.pack(">HHH", fmt, tracks, division & 0xFFFF) + extra
    return b"MThd" + struct.pack(">I", len(body)) + body


TEMPO_120 = [0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20]
TEMPO_90 = [0xFF, 0x51, 0x03, 0x0A, 0x2C, 0x2A]
FOUR_FOUR = [0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08]
NOTES = [(0, [0x90, 60, 100]), (240, [0x80, 60, 0]), (0, [0x91, 64, 90]), (240, [0x81, 64, 0])]

FILES = {
    "format0.mid": header(0, 1, 96) + track([(0, TEMPO_120), (0, FOUR_FOUR)] + NOTES),
    "format1.mid": header(1, 2, 480) + track([(0, TEMPO_120), (960, TEMPO_90)]) +
    track([(0, [0xC0, 5]), (0, [0xB0, 7, 100])] + NOTES + [(480, [0xE0, 0, 0x50])]),
    "format2.mid": header(2, 2, 480) + track(NOTES) + track(NOTES),
    "running_status.mid": header(0, 1, 480) + track(
        [(0, [0x90, 60, 100]), (120, [62, 100]), (120, [60, 0]), (0, [62, 0]),
         (0, TEMPO_90), (10, [64, 80]), (10, [0xD0, 30]), (5, [40])]),
    "sysex.mid": header(0, 1, 480) + track(
        [(0, [0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7]), (10, [0xF0, 0x02, 0x43, 0x12]),
         (5, [0xF7, 0x02, 0x00, 0xF7]), (0, [0xF7, 0x01, 0xF8])] + NOTES),
    "smpte25.mid": header(0, 1, (-25 << 8) | 40) + track(NOTES),
    "smpte2997.mid": header(1, 1, (-29 << 8) | 80) + track(NOTES),
    "meta_lengths.mid": header(1, 1, 960) + track(
        [(0, [0xFF, 0x03, 0x00]), (0, [0xFF, 0x01, 0x81, 0x00] + [0x41] * 128),
         (0, [0xFF, 0x7F, 0x03, 0x00, 0x00, 0x41]), (0, [0xFF, 0x20, 0x01, 0x00])] + NOTES),
    "unknown_chunk.mid": header(1, 1, 480, extra=b"\x00\x00") + b"XFIH" +
    struct.pack(">I", 4) + b"abcd" + track(NOTES),
    "no_end_of_track.mid": header(0, 1, 480) + track(NOTES, end=False),
    "empty.mid": header(0, 1, 480) + track([]),
}

os.makedirs(os.path.join(HERE, "corpus"), exist_ok=True)
for name, data in FILES.items():
    with open(os.path.join(HERE, "corpus", name), "wb") as out:
        out.write(data)
