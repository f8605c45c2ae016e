#!/usr/bin/env python3
"""Makes a demonstration set-up for the cabinet simulator, for the README's main job.

    make_cabinet_demo.py <fresh preset chunk> <output folder>

Writes <output folder>/demo_cabinet_ir.wav, a synthetic speaker-cabinet impulse response
(a few damped resonances shaped like a closed-back 12-inch cabinet, rolled off above about
5 kHz), and <output folder>/demo_cabinet.preset: the given fresh preset chunk with slot 1
naming that file and switched on. Standard library only.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 48000
LENGTH = 2048
IR_NAME = "demo_cabinet_ir.wav"

# Byte offsets in the cabinet's 6828-byte program record.
FOLDER_OFFSET, FOLDER_BYTES = 25, 1024
FILE_NAME_OFFSET, FILE_NAME_BYTES = 6169, 64
SLOT1_ENABLE_OFFSET = 6700
RECORD_BYTES = 6828


def biquad_bandpass(freq, q):
    w = 2 * math.pi * freq / RATE
    alpha = math.sin(w) / (2 * q)
    a0 = 1 + alpha
    return ((alpha / a0, 0.0, -alpha / a0), (-2 * math.cos(w) / a0, (1 - alpha) / a0))


def biquad_lowpass(freq, q):
    w = 2 * math.pi * freq / RATE
    alpha = math.sin(w) / (2 * q)
    a0 = 1 + alpha
    c = math.cos(w)
    return (((1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0), (-2 * c / a0, (1 - alpha) / a0))


def run(coefficients, signal):
    (b0, b1, b2), (a1, a2) = coefficients
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in signal:
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def impulse_response():
    rng = random.Random(12)
    excitation = [1.0] + [rng.uniform(-1, 1) * math.exp(-i / 40.0) * 0.3 for i in range(1, LENGTH)]
    # Resonances of the speaker and the box, with their weights.
    bands = [(110, 2.0, 1.0), (480, 1.5, 0.6), (1250, 2.5, 0.9), (2600, 3.0, 0.7), (4100, 4.0, 0.4)]
    ir = [0.0] * LENGTH
    for freq, q, gain in bands:
        for i, v in enumerate(run(biquad_bandpass(freq, q), excitation)):
            ir[i] += gain * v
    ir = run(biquad_lowpass(5200, 0.9), run(biquad_lowpass(5200, 0.6), ir))
    peak = max(abs(v) for v in ir)
    return [v / peak * 0.9 for v in ir]


def write_wav(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(round(v * 32767))) for v in samples))


def field(text, size):
    data = text.encode()
    if len(data) >= size:
        sys.exit(f"{text!r} does not fit in {size} bytes")
    return data + b"\0" * (size - len(data))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    preset_path, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    record = bytearray(open(preset_path, "rb").read())
    if len(record) != RECORD_BYTES:
        sys.exit(f"{preset_path}: a preset chunk has {RECORD_BYTES} bytes, this one {len(record)}")
    write_wav(os.path.join(folder, IR_NAME), impulse_response())
    record[FOLDER_OFFSET:FOLDER_OFFSET + FOLDER_BYTES] = field(folder + os.sep, FOLDER_BYTES)
    record[FILE_NAME_OFFSET:FILE_NAME_OFFSET + FILE_NAME_BYTES] = field(IR_NAME, FILE_NAME_BYTES)
    record[SLOT1_ENABLE_OFFSET:SLOT1_ENABLE_OFFSET + 4] = struct.pack("<f", 1.0)
    open(os.path.join(folder, "demo_cabinet.preset"), "wb").write(record)


if __name__ == "__main__":
    main()
