#!/usr/bin/env python3
"""Generates the Trubek amplifier's editor pictures.

    python3 tools/skins/make_trubek_skin.py [--out plugins/trubek/resources/img]

Captions need Pillow (Debian python3-pil); the build uses the committed outputs and never
runs this.

Sizes and frame layouts are fixed by the editor (frames stacked vertically, frame k shows the
control at value k / (frames - 1)): bmp00128VST.png the 800 x 287 panel; knobs.png 101 frames
of 50 x 50; channel.png 3 frames of 35 x 70; bright.png 3 frames of 34 x 73 (PreEQ and
Oversampling); boostswitch.png 2 frames of 21 x 34; twowayswitch.png 2 frames of 42 x 66.
"""
import argparse
import math
import os

from skin_raster import Image, Noise, draw_text_centred, mix, rgb, write_png

PANEL_W, PANEL_H = 800, 287
KNOB_SIZE, KNOB_FRAMES = 50, 101
SWEEP_START_DEG, SWEEP_DEG = -145.0, 290.0
KNOB_RADIUS = 17.5

# Positions as trubek_editor.cpp places the controls; each caption and legend keeps clear of
# its neighbours also in a proportional font some 15% wider than the bitmap one.
KNOBS = [('INPUT', 114), ('DRIVE', 162), ('LOW', 333), ('MID', 381), ('HIGH', 429), ('CONTOUR', 477),
         ('POWER', 570), ('OUTPUT', 618)]
KNOB_TOP = 179
CAPTION_BELOW_Y = KNOB_TOP + KNOB_SIZE + 8
# (name, left, top, width, frame height, legends from value 0 (lever up) on, legends' centre
# as an offset from the lever's left edge)
THREE_WAY = [('CHANNEL', 71, 165, 35, 70, ('III', 'II', 'I'), -10),
             ('PRE EQ', 273, 161, 34, 73, ('HI', 'LO', 'OFF'), 45),
             ('OVERSAMPLE', 729, 161, 34, 73, ('8X', '4X', '2X'), 44)]
# (name, left, top, width, frame height, caption above); two neighbours' captions alternate
# above and below, as they stand too close for two captions side by side.
TWO_WAY = [('STRUCT', 226, 193, 21, 34, False), ('PLEXI', 251, 193, 21, 34, True),
           ('BOOST', 541, 193, 21, 34, False)]
# Mono/Stereo: value 0 (mono) points the lever up at MONO, value 1 down at STEREO.
STEREO = (('MONO', 'STEREO'), 668, 169, 42, 66)

ACCENT = rgb('#d9483b')
INK = rgb('#efe9dc')
INK_DIM = rgb('#a79f90')
SHADOW = rgb('#000000', 0.7)


def clamp01(v):
    return min(1.0, max(0.0, v))


def knob_frame(frame):
    img = Image(KNOB_SIZE, KNOB_SIZE)
    c = KNOB_SIZE / 2.0
    img.disc(c + 1.5, c + 2.0, KNOB_RADIUS + 1.5, rgb('#000000', 0.5))
    img.disc(c, c, KNOB_RADIUS, lambda x, y: mix(rgb('#f1ede3'), rgb('#a59f92'), clamp01(((x - 10) + (y - 10)) / 50.0)))
    img.ring(c, c, KNOB_RADIUS, KNOB_RADIUS - 1.2, rgb('#5d584f', 0.9))
    img.disc(c, c, 9.0, lambda x, y: mix(rgb('#d8d3c8'), rgb('#bdb7aa'), clamp01((y - 16) / 18.0)))
    a = math.radians(SWEEP_START_DEG + SWEEP_DEG * frame / (KNOB_FRAMES - 1))
    dx, dy = math.sin(a), -math.cos(a)
    img.line(c + dx * 5.0, c + dy * 5.0, c + dx * (KNOB_RADIUS - 2.0), c + dy * (KNOB_RADIUS - 2.0), 2.4,
             rgb('#1d1b18'))
    return img


def knob_strip():
    strip = Image(KNOB_SIZE, KNOB_SIZE * KNOB_FRAMES)
    for f in range(KNOB_FRAMES):
        strip.paste(knob_frame(f), 0, f * KNOB_SIZE)
    return strip


def lever_strip(width, frame_h, positions):
    """A bat-handle toggle: position 0 points up, the last points down."""
    img = Image(width, frame_h * positions)
    for k in range(positions):
        cx, cy = width / 2.0, k * frame_h + frame_h / 2.0
        img.disc(cx, cy, min(width, frame_h) * 0.32, rgb('#121110'))
        img.disc(cx, cy, min(width, frame_h) * 0.26, lambda x, y: mix(rgb('#d4d0c6'), rgb('#6b675f'),
                                                                      clamp01(((y % frame_h) - frame_h * 0.3) /
                                                                              (frame_h * 0.4))))
        reach = frame_h * 0.36
        t = -1.0 + 2.0 * k / (positions - 1)
        tip_x, tip_y = cx, cy + t * reach
        if positions == 3 and k == 1:
            tip_x, tip_y = cx + width * 0.0, cy  # centre: seen end-on
        img.line(cx + 1, cy + 1, tip_x + 1, tip_y + 1, width * 0.16, rgb('#000000', 0.45))
        img.line(cx, cy, tip_x, tip_y, width * 0.14, rgb('#c8c4ba'))
        img.disc(tip_x, tip_y, width * 0.13, rgb('#ebe7dd'))
        img.disc(tip_x, tip_y, width * 0.05, ACCENT if k == positions - 1 else rgb('#ffffff', 0.5))
    return img


def rocker_strip(width, frame_h):
    """A rocker: frame 0 off (dark), frame 1 on (lit)."""
    img = Image(width, frame_h * 2)
    for k in range(2):
        y0 = k * frame_h
        img.rounded_rect(1, y0 + 1, width - 1, y0 + frame_h - 1, 3, rgb('#060606'))
        top = y0 + (frame_h * 0.5 if k else 3)
        img.rounded_rect(3, y0 + 3, width - 3, y0 + frame_h - 3, 2, rgb('#24221f'))
        img.rounded_rect(3, top, width - 3, top + frame_h * 0.5 - 3, 2,
                         lambda x, y: mix(rgb('#e1ddd2'), rgb('#85807a'), clamp01((y % frame_h) / frame_h)))
        lamp = ACCENT if k else mix(ACCENT, rgb('#000000'), 0.75)
        img.disc(width / 2.0, y0 + (5.5 if not k else frame_h - 6.0), 2.2, lamp)
    return img


def panel():
    img = Image(PANEL_W, PANEL_H, (0.0, 0.0, 0.0, 1.0))
    noise = Noise(11)
    img.rect(0, 0, PANEL_W, PANEL_H, lambda x, y: mix(rgb('#1b1917'), rgb('#2e2a26'), noise.at(x // 2, y // 2) * 0.5))
    # Grille.
    def cloth(x, y):
        weave = ((x + 2 * y) % 5 < 2)
        return mix(mix(rgb('#5b4a33'), rgb('#796449'), noise.at(x, y) * 0.5), rgb('#2a2118'), 0.4 if weave else 0.0)
    img.rounded_rect(14, 12, PANEL_W - 14, 132, 7, rgb('#000000'))
    img.rounded_rect(16, 14, PANEL_W - 16, 130, 6, cloth)
    # Logo.
    img.rounded_rect(PANEL_W / 2 - 112, 44, PANEL_W / 2 + 112, 100, 6, rgb('#171513'))
    draw_text_centred(img, 'TRUBEK', PANEL_W / 2, 52, ACCENT, scale=4, shadow=SHADOW)
    draw_text_centred(img, 'THREE CHANNEL VALVE AMPLIFIER', PANEL_W / 2, 86, INK_DIM)
    # Control plate.
    img.rounded_rect(10, 140, PANEL_W - 10, PANEL_H - 8, 5, rgb('#000000'))
    img.rounded_rect(11, 141, PANEL_W - 11, PANEL_H - 9, 4,
                     lambda x, y: mix(rgb('#2f2c28'), rgb('#201e1b'), (y - 141) / 140.0))
    img.rect(12, 142, PANEL_W - 12, 143, rgb('#ffffff', 0.15))
    for name, left in KNOBS:
        cx, cy = left + KNOB_SIZE / 2.0, KNOB_TOP + KNOB_SIZE / 2.0
        for k in range(11):
            a = math.radians(SWEEP_START_DEG + SWEEP_DEG * k / 10)
            r0, r1 = KNOB_RADIUS + 2.5, KNOB_RADIUS + (5.5 if k in (0, 5, 10) else 4.0)
            img.line(cx + math.sin(a) * r0, cy - math.cos(a) * r0, cx + math.sin(a) * r1, cy - math.cos(a) * r1,
                     1.0, INK_DIM)
        draw_text_centred(img, name, cx, CAPTION_BELOW_Y, INK, shadow=SHADOW)
    for name, left, top, width, frame_h, labels, legend_x in THREE_WAY:
        cx = left + width / 2.0
        draw_text_centred(img, name, cx, int(top - 10), INK, shadow=SHADOW)
        for k, label in enumerate(labels):
            # Level with the lever's tip in that position.
            y = top + frame_h / 2.0 + (-1.0 + k) * frame_h * 0.36 - 3
            draw_text_centred(img, label, left + legend_x, int(round(y)), INK_DIM)
    for name, left, top, width, frame_h, above in TWO_WAY:
        y = top - 10 if above else CAPTION_BELOW_Y
        draw_text_centred(img, name, left + width / 2.0, y, INK, shadow=SHADOW)
    (up, down), left, top, width, frame_h = STEREO
    draw_text_centred(img, up, left + width / 2.0, top - 9, INK, shadow=SHADOW)
    draw_text_centred(img, down, left + width / 2.0, CAPTION_BELOW_Y, INK, shadow=SHADOW)
    return img


def generate(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    write_png(panel(), os.path.join(out_dir, 'bmp00128VST.png'))
    write_png(knob_strip(), os.path.join(out_dir, 'knobs.png'))
    write_png(lever_strip(35, 70, 3), os.path.join(out_dir, 'channel.png'))
    write_png(lever_strip(34, 73, 3), os.path.join(out_dir, 'bright.png'))
    write_png(rocker_strip(21, 34), os.path.join(out_dir, 'boostswitch.png'))
    write_png(lever_strip(42, 66, 2), os.path.join(out_dir, 'twowayswitch.png'))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, '..', '..', 'plugins', 'trubek', 'resources', 'img')
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=default_out)
    generate(parser.parse_args().out)


if __name__ == '__main__':
    main()
