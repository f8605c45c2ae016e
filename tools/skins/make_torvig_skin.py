#!/usr/bin/env python3
"""Generates the Torvig two-channel amplifier's editor pictures.

    python3 tools/skins/make_torvig_skin.py [--out plugins/torvig/resources/img]

Captions need Pillow (Debian python3-pil); the build uses the committed outputs and never
runs this.

Sizes and frame layouts are fixed by the editor: bitmap 128 650 x 300 (24-bit BMP); PNG 1 the
Input knob, 101 frames of 40 x 40; PNG 2 the seven tall knobs, 101 frames of 40 x 143; PNGs 3
to 7 two-state buttons of height 23 (Channel 37, Rhythm/Lead 43, Stack 12, Mono/Stereo 42,
LowQ/HighQ 33 wide), off above on; PNG 8 the smoked-glass face, 547 x 114 with alpha.

The face lies over the upper 86 rows of the tall knobs (panel rows 93 to 178), so each tall
frame carries a lit level bar in those rows, seen through the glass, and the knob itself below.
"""
import argparse
import math
import os

from skin_raster import Image, Noise, draw_text, draw_text_centred, mix, rgb, text_width, write_bmp24, write_png

PANEL_W, PANEL_H = 650, 300
KNOB_FRAMES = 101
SMALL_KNOB = 40
TALL_W, TALL_H = 40, 143
# Rows of a tall frame that lie under the glass face.
UNDER_GLASS = 86
SWEEP_START_DEG, SWEEP_DEG = -150.0, 300.0

FACE_POS = (53, 65)
FACE_W, FACE_H = 547, 114
# Names short enough for knobs 42 pixels apart (6 pixels a character).
TALL_KNOBS = [('DRIVE', 196), ('LOW', 238), ('MID', 280), ('HIGH', 322), ('CONTR', 364), ('PRES', 406),
              ('VOL', 448)]
TALL_TOP = 93
INPUT_POS = (92, 187)
BUTTON_TOP = 203
BUTTONS = [('CH 1/2', 58, 37), ('RHY/LD', 136, 43), ('STK', 181, 12), ('MONO/ST', 498, 42), ('HI Q', 550, 33)]
# The narrow Stack button has its name above it, clear of its neighbours' names below.
LABEL_ABOVE = {'STK'}

INK = rgb('#ece6d6')
INK_DIM = rgb('#a39d8e')
SHADOW = rgb('#000000', 0.7)
ACCENT = rgb('#d9412b')
GLOW = rgb('#ffb347')


def angle_for(frame):
    return math.radians(SWEEP_START_DEG + SWEEP_DEG * frame / (KNOB_FRAMES - 1))


def knob(img, cx, cy, radius, frame):
    img.disc(cx + 1.2, cy + 2.0, radius + 1.0, rgb('#000000', 0.45))
    img.disc(cx, cy, radius,
             lambda x, y: mix(rgb('#2f2d2b'), rgb('#090909'), min(1.0, max(0.0, (x + y % 143 - 20) / 50.0))))
    for k in range(36):
        a = 2 * math.pi * k / 36
        img.line(cx + math.sin(a) * (radius - 2.6), cy - math.cos(a) * (radius - 2.6), cx + math.sin(a) * (radius - 0.6),
                 cy - math.cos(a) * (radius - 0.6), 0.7, rgb('#57544f', 0.8))
    cap = radius * 0.62
    img.disc(cx, cy, cap, lambda x, y: mix(rgb('#e0ddd5'), rgb('#77746e'), min(1.0, max(0.0, (x + y % 143 - 24) / 30.0))))
    a = angle_for(frame)
    dx, dy = math.sin(a), -math.cos(a)
    img.line(cx + dx * 2.5, cy + dy * 2.5, cx + dx * (cap - 1.0), cy + dy * (cap - 1.0), 1.8, rgb('#1b1a19'))
    img.line(cx + dx * (cap + 1.5), cy + dy * (cap + 1.5), cx + dx * (radius - 1.0), cy + dy * (radius - 1.0), 2.2,
             ACCENT)


# --- PNG 1: the Input knob

def input_knob_strip():
    strip = Image(SMALL_KNOB, SMALL_KNOB * KNOB_FRAMES)
    for f in range(KNOB_FRAMES):
        knob(strip, 20.0, f * SMALL_KNOB + 19.5, 15.5, f)
    return strip


# --- PNG 2: a tall knob with its level bar

def tall_knob_strip():
    strip = Image(TALL_W, TALL_H * KNOB_FRAMES)
    for f in range(KNOB_FRAMES):
        y0 = f * TALL_H
        # The bar's slot, then the lit part from the bottom up: one segment per tenth.
        strip.rounded_rect(15, y0 + 6, 25, y0 + UNDER_GLASS - 4, 2, rgb('#070707'))
        lit = f / (KNOB_FRAMES - 1)
        top = UNDER_GLASS - 6 - (UNDER_GLASS - 14) * lit
        for k in range(10):
            s0 = UNDER_GLASS - 6 - (UNDER_GLASS - 14) * (k + 1) / 10.0 + 1.0
            s1 = UNDER_GLASS - 6 - (UNDER_GLASS - 14) * k / 10.0
            on = s0 >= top - 0.5
            colour = mix(GLOW, ACCENT, k / 9.0) if on else rgb('#2a1a14')
            strip.rect(17, int(y0 + s0), 23, int(y0 + s1), colour)
        knob(strip, 20.0, y0 + UNDER_GLASS + 27.0, 17.0, f)
    return strip


# --- PNGs 3 to 7: two-state buttons, off above on

def button(width):
    img = Image(width, 46)
    for frame, on in ((0, False), (1, True)):
        y0 = frame * 23
        img.rounded_rect(0, y0 + 1, width, y0 + 23, 3, rgb('#000000', 0.6))
        img.rounded_rect(1, y0 + 1, width - 1, y0 + 21, 3,
                         lambda x, y: mix(rgb('#575450'), rgb('#1f1e1c'), min(1.0, max(0.0, (y % 23 - 1) / 20.0))))
        lamp = ACCENT if on else mix(ACCENT, rgb('#000000'), 0.8)
        lx0, lx1 = (3, width - 3) if width > 16 else (3, width - 3)
        img.rounded_rect(lx0, y0 + 8, lx1, y0 + 13, 2, lamp)
        if on:
            img.rounded_rect(lx0 - 1, y0 + 7, lx1 + 1, y0 + 14, 2, (GLOW[0], GLOW[1], GLOW[2], 0.35))
    return img


# --- PNG 8: the smoked-glass face over the upper rows of the tall knobs

def glass_face():
    img = Image(FACE_W, FACE_H)
    noise = Noise(11)
    # Opaque black frame with the name plate on the left.
    img.rounded_rect(0, 0, FACE_W, FACE_H, 8, rgb('#0b0b0b'))
    # The window over the knob columns: smoked glass, mostly see-through.
    wx0 = TALL_KNOBS[0][1] - FACE_POS[0] - 6
    wx1 = TALL_KNOBS[-1][1] + TALL_W - FACE_POS[0] + 6
    wy0 = TALL_TOP - FACE_POS[1] - 2
    for y in range(wy0, FACE_H - 4):
        for x in range(wx0, wx1):
            img.px[y * FACE_W + x] = [0.10, 0.09, 0.08, 0.0]
    img.rect(wx0, wy0, wx1, FACE_H - 4, lambda x, y: (0.16, 0.13, 0.10, 0.30 + 0.06 * noise.at(x, y)))
    # A reflection streak across the glass.
    img.line(wx0 + 20, FACE_H - 8, wx0 + 90, wy0 + 4, 10.0, rgb('#ffffff', 0.06))
    # Names above each column, on the frame's upper edge.
    for name, left in TALL_KNOBS:
        draw_text_centred(img, name, left - FACE_POS[0] + TALL_W / 2.0, 10, INK_DIM)
    # Name plate.
    draw_text(img, 'TORVIG', 12, 30, ACCENT, scale=3, shadow=SHADOW)
    draw_text(img, 'TWO CHANNEL', 14, 60, INK_DIM)
    draw_text(img, 'VALVE AMP', 14, 70, INK_DIM)
    # Right-hand plate.
    draw_text(img, 'FOUR TRIODES', wx1 + 12, 40, INK_DIM)
    draw_text(img, 'A CHANNEL', wx1 + 12, 52, INK_DIM)
    img.ring(FACE_W - 30, 86, 9.0, 7.5, rgb('#4a4744'))
    img.disc(FACE_W - 30, 86, 5.0, ACCENT)
    return img


# --- bitmap 128: the panel

def panel():
    img = Image(PANEL_W, PANEL_H, (0.0, 0.0, 0.0, 1.0))
    noise = Noise(5)
    img.rect(0, 0, PANEL_W, PANEL_H, lambda x, y: mix(rgb('#1a1716'), rgb('#302b28'), noise.at(x // 2, y // 2) * 0.6))
    # Piping around a brushed control plate.
    img.rounded_rect(30, 40, PANEL_W - 30, PANEL_H - 20, 8, rgb('#c8c2b4'))
    img.rounded_rect(33, 43, PANEL_W - 33, PANEL_H - 23, 6,
                     lambda x, y: mix(rgb('#45413d'), rgb('#2d2a27'), (y - 43) / 240.0 + 0.12 * (noise.at(x // 9, y) - 0.5)))
    draw_text_centred(img, 'MIROX  *  TORVIG', PANEL_W / 2.0, 18, INK, scale=2, shadow=SHADOW)
    # Knob names below the tall knobs.
    for name, left in TALL_KNOBS:
        draw_text_centred(img, name, left + TALL_W / 2.0, TALL_TOP + TALL_H + 4, INK, shadow=SHADOW)
    draw_text_centred(img, 'INPUT', INPUT_POS[0] + SMALL_KNOB / 2.0, INPUT_POS[1] + SMALL_KNOB + 4, INK, shadow=SHADOW)
    for name, left, width in BUTTONS:
        top = BUTTON_TOP - 10 if name in LABEL_ABOVE else BUTTON_TOP + 27
        draw_text_centred(img, name, left + width / 2.0, top, INK_DIM, shadow=SHADOW)
    # Input jack beside the Input knob.
    img.disc(70, 262, 9.0, rgb('#0c0c0c'))
    img.ring(70, 262, 9.0, 6.5, rgb('#9a958b'))
    return img


def generate(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    write_bmp24(panel(), os.path.join(out_dir, 'background_128.bmp'))
    write_png(input_knob_strip(), os.path.join(out_dir, 'input_knob_1.png'))
    write_png(tall_knob_strip(), os.path.join(out_dir, 'tall_knob_2.png'))
    for pid, (name, _, width) in zip(range(3, 8), BUTTONS):
        write_png(button(width), os.path.join(out_dir, 'button_%d.png' % pid))
    write_png(glass_face(), os.path.join(out_dir, 'glass_face_8.png'))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, '..', '..', 'plugins', 'torvig', 'resources', 'img')
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=default_out)
    generate(parser.parse_args().out)


if __name__ == '__main__':
    main()
