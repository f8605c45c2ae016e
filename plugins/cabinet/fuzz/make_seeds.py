#!/usr/bin/env python3
"""Writes a small seed corpus of WAV files, plain and odd, into the folder given."""
import struct
import sys
from pathlib import Path


def chunk(cid, body):
    return cid + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def wav(code=1, channels=1, rate=44100, bits=16, fmt_size=16, sub=1, before=b"", after=b"", data=b""):
    fmt = struct.pack("<HHIIHH", code, channels, rate, rate * channels * bits // 8, channels * bits // 8, bits)
    if fmt_size >= 18:
        fmt += struct.pack("<H", fmt_size - 18)
    if fmt_size >= 40:
        fmt += struct.pack("<HIH", bits, 0, sub) + bytes(14)
    body = b"WAVE" + chunk(b"fmt ", fmt) + before + chunk(b"data", data) + after
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    ramp16 = b"".join(struct.pack("<h", (i * 997) % 30000 - 15000) for i in range(256))
    seeds = {
        "pcm16.wav": wav(data=ramp16),
        "pcm8.wav": wav(bits=8, data=bytes(range(256))),
        "pcm24_stereo.wav": wav(bits=24, channels=2, rate=48000, data=bytes(600)),
        "float32.wav": wav(code=3, bits=32, rate=96000, data=struct.pack("<4f", 0.0, 0.5, -0.25, 1.0)),
        "ext40.wav": wav(code=0xFFFE, bits=32, fmt_size=40, sub=3, data=struct.pack("<2f", 0.5, 0.1)),
        "fmt18_list.wav": wav(fmt_size=18, before=chunk(b"LIST", b"abcde"), after=chunk(b"PEAK", bytes(8)), data=ramp16),
        "rate1.wav": wav(rate=1, data=ramp16),
    }
    for name, data in seeds.items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
