#!/usr/bin/env python3
"""Generates the Zolvend amplifier's editor pictures.

    python3 tools/skins/make_zolvend_skin.py [--out plugins/zolvend/resources/img]

Captions need Pillow (Debian python3-pil); the build uses the committed outputs and never
runs this.

Sizes and frame layouts are fixed by the editor: bitmap 128 261 x 377 (24-bit BMP); PNG 1 a
knob strip of 101 frames of 80 x 80; PNG 2 the Power button, 2 frames of 46 x 46; PNG 3 the
pilot lamp, one 80 x 80 image drawn whole (it lies over the Tone knob's upper rows, so all
but its jewel is transparent); PNG 4 the Stereo button, 2 frames of 80 x 40. Off is the
upper frame. The oversampling menu, 18 x 18 at (195, 7), lies over the Stereo button's
upper left; the button keeps its left half clear, where the panel names the mono side.
PNG 5 to 8 are spares that no control uses, carried in the module beside the others: a
knob strip of PNG 1's layout with a dark cap, a Power toggle, an amber pilot lamp and a
Stereo button of PNG 2's, 3's and 4's layouts.
"""
import argparse
import math
import os

from skin_raster import Image, Noise, draw_text, draw_text_centred, mix, rgb, text_width, write_bmp24, write_png

PANEL_W, PANEL_H = 261, 377
KNOB_SIZE, KNOB_FRAMES = 80, 101
# The pointer sweeps 270 degrees, from 7:30 (value 0) to 4:30 (value 1).
SWEEP_START_DEG, SWEEP_DEG = -135.0, 270.0
KNOB_RADIUS = 24.0

KNOBS = [('GAIN', 7, 55), ('TONE', 93, 95), ('VOLUME', 173, 55)]
POWER_POS = (111, 295)
LAMP_POS = (94, 38)
STEREO_POS = (175, 12)
MENU_POS = (195, 7)

INK = rgb('#f1ede2')
INK_DIM = rgb('#a39d8f')
SHADOW = rgb('#000000', 0.7)
ACCENT = rgb('#d8442f')
LAMP_RED = rgb('#ff3a1e')


def draw_text_right(img, text, right, y, colour):
    draw_text(img, text, int(round(right - text_width(text))), y, colour)


def angle_for(frame):
    return math.radians(SWEEP_START_DEG + SWEEP_DEG * frame / (KNOB_FRAMES - 1))


# --- PNG 1: a cream pointer knob on a black skirt

def knob_frame(frame, cap=('#f4ecd6', '#a89d82')):
    img = Image(KNOB_SIZE, KNOB_SIZE)
    c = KNOB_SIZE / 2.0
    img.disc(c + 2, c + 3, KNOB_RADIUS + 2, rgb('#000000', 0.5))
    img.disc(c, c, KNOB_RADIUS, lambda x, y: mix(rgb('#2e2d2b'), rgb('#060606'),
                                                 min(1.0, max(0.0, (x + y - 30) / 80.0))))
    img.ring(c, c, KNOB_RADIUS, KNOB_RADIUS - 1.2, rgb('#55534e', 0.9))
    img.disc(c, c, 15.0, lambda x, y: mix(rgb(cap[0]), rgb(cap[1]),
                                          min(1.0, max(0.0, (x + y - 50) / 40.0))))
    img.ring(c, c, 15.0, 14.0, rgb('#5b5446', 0.9))
    a = angle_for(frame)
    dx, dy = math.sin(a), -math.cos(a)
    img.line(c + dx * 3.0, c + dy * 3.0, c + dx * (KNOB_RADIUS - 2.0), c + dy * (KNOB_RADIUS - 2.0), 3.0,
             rgb('#111010'))
    img.disc(c + dx * (KNOB_RADIUS - 5.0), c + dy * (KNOB_RADIUS - 5.0), 2.0, ACCENT)
    return img


def knob_strip(cap=('#f4ecd6', '#a89d82')):
    strip = Image(KNOB_SIZE, KNOB_SIZE * KNOB_FRAMES)
    for f in range(KNOB_FRAMES):
        strip.paste(knob_frame(f, cap), 0, f * KNOB_SIZE)
    return strip


# --- PNG 2: the Power toggle, lever up (off) or down (on)

def power_button(tip=ACCENT):
    img = Image(46, 92)
    for frame, on in ((0, False), (1, True)):
        cx, cy = 23.0, frame * 46 + 23.0
        img.disc(cx, cy, 17.0, rgb('#050505'))
        img.disc(cx, cy, 15.0, lambda x, y: mix(rgb('#d0cec8'), rgb('#5f5d58'),
                                                min(1.0, max(0.0, (y % 46 - 8) / 30.0))))
        img.disc(cx, cy, 7.0, rgb('#262523'))
        end = cy + (13.0 if on else -13.0)
        img.line(cx, cy, cx, end, 5.0, rgb('#bdbab3'))
        img.disc(cx, end, 4.5, rgb('#e6e3dc'))
        if on:
            img.disc(cx, end, 1.8, tip)
    return img


# --- PNG 3: the pilot lamp, a red jewel in a chrome bezel, the rest transparent

def pilot_lamp(lit=LAMP_RED, deep=rgb('#8a0f00'), glow=rgb('#ff2a10', 0.18)):
    img = Image(80, 80)
    cx, cy = 40.0, 22.0
    img.disc(cx, cy, 16.0, glow)
    img.disc(cx, cy, 11.0, rgb('#111111'))
    img.ring(cx, cy, 11.0, 8.6, lambda x, y: mix(rgb('#eeeeee'), rgb('#6a6a6a'),
                                                min(1.0, max(0.0, (x + y - 50) / 25.0))))
    img.disc(cx, cy, 8.4, lambda x, y: mix(lit, deep, min(1.0, math.hypot(x - cx, y - cy) / 9.0)))
    img.disc(cx - 3.0, cy - 3.0, 2.4, rgb('#ffffff', 0.75))
    return img


# --- PNG 4: the Stereo slide switch, its left half left clear for the menu and the mono legend

def stereo_button(knob=('#e9e6df', '#7f7c75')):
    img = Image(80, 80)
    for frame, on in ((0, False), (1, True)):
        y0 = frame * 40
        img.rounded_rect(42, y0 + 8, 76, y0 + 34, 5, rgb('#050505'))
        img.rounded_rect(44, y0 + 10, 74, y0 + 32, 4, rgb('#1e1d1b'))
        left = 58 if on else 45
        img.rounded_rect(left, y0 + 11, left + 15, y0 + 31, 3,
                         lambda x, y: mix(rgb(knob[0]), rgb(knob[1]), min(1.0, max(0.0, (y % 40 - 11) / 20.0))))
    return img


# --- bitmap 128: the panel

def panel():
    img = Image(PANEL_W, PANEL_H, (0.0, 0.0, 0.0, 1.0))
    noise = Noise(23)
    # Oxblood covering.
    img.rect(0, 0, PANEL_W, PANEL_H,
             lambda x, y: mix(rgb('#3a100c'), rgb('#5c1a13'), noise.at(x // 2, y // 2) * 0.7))
    # Cream control plate.
    img.rounded_rect(4, 4, PANEL_W - 4, 190, 6, rgb('#000000'))
    img.rounded_rect(5, 5, PANEL_W - 5, 189, 5,
                     lambda x, y: mix(rgb('#d9cfb6'), rgb('#bfb398'), (y - 5) / 190.0 + 0.1 * (noise.at(x, y) - 0.5)))
    # Speaker grille below, behind the Power toggle's plate.
    def cloth(x, y):
        weave = (x % 3 == 0) or (y % 3 == 0)
        return mix(rgb('#2a2420'), rgb('#14100e'), 0.6 if weave else 0.1 * noise.at(x, y))
    img.rounded_rect(12, 200, PANEL_W - 12, 282, 8, cloth)
    draw_text_centred(img, 'ZOLVEND', PANEL_W / 2, 226, rgb('#e8dcc0'), scale=4, shadow=SHADOW)
    draw_text_centred(img, 'ALPHA', PANEL_W / 2, 262, INK_DIM)
    img.rounded_rect(90, 288, 178, 364, 6, rgb('#000000', 0.6))
    img.rounded_rect(92, 290, 176, 362, 5, rgb('#1b1918'))

    dark = rgb('#2a2419')
    for name, left, top in KNOBS:
        cx, cy = left + KNOB_SIZE / 2.0, top + KNOB_SIZE / 2.0
        for k in range(11):
            a = math.radians(SWEEP_START_DEG + SWEEP_DEG * k / 10)
            r0, r1 = KNOB_RADIUS + 3.0, KNOB_RADIUS + (8.0 if k in (0, 5, 10) else 6.0)
            img.line(cx + math.sin(a) * r0, cy - math.cos(a) * r0, cx + math.sin(a) * r1, cy - math.cos(a) * r1,
                     1.2, dark)
        draw_text_centred(img, name, cx, top + KNOB_SIZE - 6, dark)
    # The lamp's bezel seat, seen while the lamp is out.
    img.disc(LAMP_POS[0] + 40, LAMP_POS[1] + 22, 11.0, rgb('#3a3630'))
    img.disc(LAMP_POS[0] + 40, LAMP_POS[1] + 22, 8.4, rgb('#4a1410'))
    draw_text_centred(img, 'POWER', POWER_POS[0] + 23, POWER_POS[1] - 1, INK, shadow=SHADOW)
    # The slide's two ends: mono to its left, stereo under its right end.
    draw_text_right(img, 'MONO', STEREO_POS[0] + 39, STEREO_POS[1] + 18, dark)
    draw_text_right(img, 'STEREO', STEREO_POS[0] + 76, STEREO_POS[1] + 36, dark)
    draw_text(img, 'OS', MENU_POS[0] - 14, MENU_POS[1] + 6, dark)
    return img


def generate(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    write_bmp24(panel(), os.path.join(out_dir, 'background_128.bmp'))
    write_png(knob_strip(), os.path.join(out_dir, 'knob_1.png'))
    write_png(power_button(), os.path.join(out_dir, 'power_2.png'))
    write_png(pilot_lamp(), os.path.join(out_dir, 'pilot_lamp_3.png'))
    write_png(stereo_button(), os.path.join(out_dir, 'stereo_4.png'))
    write_png(knob_strip(('#5a5750', '#2c2a26')), os.path.join(out_dir, 'spare_knob_5.png'))
    write_png(power_button(rgb('#e8c23a')), os.path.join(out_dir, 'spare_power_6.png'))
    write_png(pilot_lamp(rgb('#ffb42a'), rgb('#8a5200'), rgb('#ffb020', 0.18)), os.path.join(out_dir, 'spare_lamp_7.png'))
    write_png(stereo_button(('#3a3835', '#1a1917')), os.path.join(out_dir, 'spare_stereo_8.png'))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, '..', '..', 'plugins', 'zolvend', 'resources', 'img')
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=default_out, help='folder of the pictures')
    args = parser.parse_args()
    generate(args.out)


if __name__ == '__main__':
    main()
