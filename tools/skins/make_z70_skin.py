#!/usr/bin/env python3
"""Generates the Z70 amplifier's editor pictures.

    python3 tools/skins/make_z70_skin.py [--out plugins/z70/resources/img]

Captions need Pillow (Debian python3-pil); the build uses the committed outputs and never
runs this.

Sizes and frame layouts are fixed by the editor: PNG 102 the 600 x 170 panel; PNG 101 a knob
strip of 100 frames of 50 x 50; PNG 100 a toggle switch, 2 frames of 32 x 32 (lever up: off,
down: on); PNG 104 a red lamp, 2 frames of 16 x 16 (dark, lit). Each lamp sits over the top
rows of its switch, so the switch keeps its upper eight rows clear; the Stereo and Hi Quality
switches overlap by five columns, so the switch keeps its outer columns clear too.
"""
import argparse
import math
import os

from skin_raster import Image, Noise, draw_text_centred, mix, rgb, write_png

PANEL_W, PANEL_H = 600, 170
KNOB_SIZE, KNOB_FRAMES = 50, 100
KNOB_RADIUS = 17.5
# The pointer sweeps 300 degrees, from 7 o'clock (value 0) to 5 o'clock (value 1).
SWEEP_START_DEG, SWEEP_DEG = -150.0, 300.0
SWITCH_SIZE = 32
LAMP_SIZE = 16

# (label, left, top) as the editor places the controls.
KNOB_ROW = 95
KNOBS = [('INPUT', 39), ('DRIVE', 121), ('BASS', 171), ('LO MID', 221), ('HI MID', 271), ('HIGH', 321),
         ('OUTPUT', 409)]
SWITCH_ROW = 107
SWITCHES = [('GAIN', 89, 'below'), ('TONE', 375, 'below'), ('STEREO', 456, 'below'), ('HI Q', 483, 'above')]
LAMP_ROW = 99

INK = rgb('#efe9dc')
INK_DIM = rgb('#a9a294')
ACCENT = rgb('#d4463a')
SHADOW = rgb('#000000', 0.7)


def knob_frame(frame):
    img = Image(KNOB_SIZE, KNOB_SIZE)
    c = KNOB_SIZE / 2.0
    img.disc(c + 1.2, c + 2.0, KNOB_RADIUS + 1.2, rgb('#000000', 0.45))
    img.disc(c, c, KNOB_RADIUS,
             lambda x, y: mix(rgb('#f1ede4'), rgb('#8f8a80'), min(1.0, max(0.0, ((x - 8) + (y - 8)) / 60.0))))
    img.ring(c, c, KNOB_RADIUS, KNOB_RADIUS - 1.2, rgb('#4c4943', 0.9))
    img.disc(c, c, 9.0, lambda x, y: mix(rgb('#2b2a28'), rgb('#0d0d0c'),
                                         min(1.0, max(0.0, ((x - 16) + (y - 16)) / 30.0))))
    a = math.radians(SWEEP_START_DEG + SWEEP_DEG * frame / (KNOB_FRAMES - 1))
    dx, dy = math.sin(a), -math.cos(a)
    img.line(c + dx * 10.0, c + dy * 10.0, c + dx * (KNOB_RADIUS - 2.0), c + dy * (KNOB_RADIUS - 2.0), 2.4,
             rgb('#1a1918'))
    img.disc(c + dx * 5.5, c + dy * 5.5, 1.6, ACCENT)
    return img


def knob_strip():
    strip = Image(KNOB_SIZE, KNOB_SIZE * KNOB_FRAMES)
    for f in range(KNOB_FRAMES):
        strip.paste(knob_frame(f), 0, f * KNOB_SIZE)
    return strip


def toggle_switch():
    img = Image(SWITCH_SIZE, 2 * SWITCH_SIZE)
    for frame, on in ((0, False), (1, True)):
        y0 = frame * SWITCH_SIZE
        cx, cy = 16.0, y0 + 21.0
        img.disc(cx, cy, 8.0, rgb('#0f0f0f'))
        img.disc(cx, cy, 6.8, lambda x, y: mix(rgb('#dcd9d2'), rgb('#6b6862'),
                                               min(1.0, max(0.0, ((y - y0) - 14) / 14.0))))
        img.disc(cx, cy, 3.2, rgb('#2a2927'))
        tip_y = cy + (9.5 if on else -11.0)
        img.line(cx + 0.8, cy + 0.8, cx + 0.8, tip_y + 0.8, 3.6, rgb('#000000', 0.4))
        img.line(cx, cy, cx, tip_y, 3.2, rgb('#c3c0b9'))
        img.disc(cx, tip_y, 2.6, rgb('#e4e1da'))
    return img


def red_lamp():
    img = Image(LAMP_SIZE, 2 * LAMP_SIZE)
    for frame, lit in ((0, False), (1, True)):
        c, cy = 8.0, frame * LAMP_SIZE + 8.0
        img.disc(c, cy, 7.2, rgb('#0b0b0b'))
        img.ring(c, cy, 7.2, 6.2, rgb('#8a867e'))
        if lit:
            img.disc(c, cy, 5.4, rgb('#ff2a1a', 0.35))
        img.disc(c, cy, 4.4, rgb('#ff3b26') if lit else rgb('#4a0f0b'))
        img.disc(c - 1.3, cy - 1.3, 1.3, rgb('#ffffff', 0.85 if lit else 0.2))
    return img


def panel():
    img = Image(PANEL_W, PANEL_H, (0.0, 0.0, 0.0, 1.0))
    noise = Noise(11)
    img.rect(0, 0, PANEL_W, PANEL_H,
             lambda x, y: mix(rgb('#171615'), rgb('#2b2927'), noise.at(x // 2, y // 2) * 0.6))
    # Oxblood control plate.
    img.rounded_rect(8, 70, PANEL_W - 8, PANEL_H - 6, 5, rgb('#000000'))
    img.rounded_rect(9, 71, PANEL_W - 9, PANEL_H - 7, 4,
                     lambda x, y: mix(rgb('#5b1f1a'), rgb('#3d1411'), (y - 71) / 95.0 + 0.1 *
                                      (noise.at(x // 5, y) - 0.5)))
    img.rect(10, 72, PANEL_W - 10, 73, rgb('#ffffff', 0.15))
    # Name plate.
    img.rounded_rect(200, 14, 400, 58, 6, rgb('#000000', 0.6))
    img.rounded_rect(198, 12, 398, 56, 6, rgb('#e9e2d0'))
    img.rounded_rect(201, 15, 395, 53, 5, rgb('#1d1c1a'))
    draw_text_centred(img, 'Z70', 298, 20, ACCENT, scale=3, shadow=SHADOW)
    draw_text_centred(img, 'FOUR VALVE AMPLIFIER', 298, 43, INK_DIM)
    for sx in (20, PANEL_W - 20):
        img.disc(sx, 84, 3.6, rgb('#121212'))
        img.disc(sx, 84, 2.8, rgb('#8c8a85'))
    # Knob scales and names.
    for name, left in KNOBS:
        cx, cy = left + KNOB_SIZE / 2.0, KNOB_ROW + KNOB_SIZE / 2.0
        for k in range(11):
            a = math.radians(SWEEP_START_DEG + SWEEP_DEG * k / 10)
            r0, r1 = KNOB_RADIUS + 2.5, KNOB_RADIUS + (6.0 if k in (0, 5, 10) else 4.5)
            img.line(cx + math.sin(a) * r0, cy - math.cos(a) * r0, cx + math.sin(a) * r1, cy - math.cos(a) * r1,
                     1.0, INK_DIM)
        draw_text_centred(img, name, cx, 84, INK, shadow=SHADOW)
    # Switch names and lamp bezels' shadows.
    for name, left, where in SWITCHES:
        cx = left + SWITCH_SIZE / 2.0
        draw_text_centred(img, name, cx, 86 if where == 'above' else 150, INK, shadow=SHADOW)
        img.disc(cx + 0.8, LAMP_ROW + 8.8, 8.0, rgb('#000000', 0.5))
    return img


def generate(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    write_png(panel(), os.path.join(out_dir, 'bg_600x170.png'))
    write_png(knob_strip(), os.path.join(out_dir, 'knob_z65_50x50_100fr.png'))
    write_png(toggle_switch(), os.path.join(out_dir, 'switch_toggle_32x32_2fr.png'))
    write_png(red_lamp(), os.path.join(out_dir, 'led_red_16x16_2fr.png'))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, '..', '..', 'plugins', 'z70', 'resources', 'img')
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=default_out, help='folder of the pictures')
    args = parser.parse_args()
    generate(args.out)


if __name__ == '__main__':
    main()
