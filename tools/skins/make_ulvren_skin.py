#!/usr/bin/env python3
"""Generates the Ulvren preamplifier's editor pictures.

    python3 tools/skins/make_ulvren_skin.py [--out plugins/ulvren/resources/img]

Captions need Pillow (Debian python3-pil); the build uses the committed outputs and never
runs this.

Sizes and frame layouts are fixed by the editor: bitmap 128 660 x 175 (24-bit BMP); PNG 1
the memory knobs' strip, 63 frames of 45 x 45; PNG 2 a spare strip of the same layout that
no control uses; PNG 3 the Channel button, 2 frames of 50 x 26; PNG 4 the KVT Boost lamp,
2 frames of 8 x 8; PNG 5 the push button of Mono/Stereo and LowQ/HighQ, 2 frames of 50 x 26;
PNG 6 the Mix PLS knob's strip, 63 frames of 45 x 45. Off is the upper frame.
"""
import argparse
import math
import os

from skin_raster import Image, Noise, draw_text, draw_text_centred, mix, rgb, text_width, write_bmp24, write_png

PANEL_W, PANEL_H = 660, 175
KNOB_SIZE, KNOB_FRAMES = 45, 63
BUTTON_W, BUTTON_H = 50, 26
LAMP = 8
# The pointer sweeps 300 degrees, from 7 o'clock (value 0) to 5 o'clock (value 1).
SWEEP_START_DEG, SWEEP_DEG = -150.0, 300.0
KNOB_RADIUS = 16.0

# Control positions (left, top) as the editor places them, for painting labels and scales.
KNOBS = [('INPUT', 62), ('DRIVE', 185), ('MIX PLS', 237), ('CONTOUR', 321), ('LOW', 372), ('MID', 420),
         ('HIGH', 468), ('VOLUME', 548)]
KNOB_TOP = 94
CHANNEL_POS = (99, 107)
BOOST_POS = (157, 115)
MONO_STEREO_POS = (574, 41)
LOWQ_HIGHQ_POS = (574, 21)

ACCENT = rgb('#d9573b')
MIX_ACCENT = rgb('#5fb8a6')
INK = rgb('#efe9dc')
INK_DIM = rgb('#a49d90')
SHADOW = rgb('#000000', 0.7)


def angle_for(frame):
    return math.radians(SWEEP_START_DEG + SWEEP_DEG * frame / (KNOB_FRAMES - 1))


# --- PNG 1, 2 and 6: knob strips (a cream skirt with a coloured pointer line)

def knob_frame(frame, accent, cap):
    img = Image(KNOB_SIZE, KNOB_SIZE)
    c = KNOB_SIZE / 2.0
    img.disc(c + 1.2, c + 2.0, KNOB_RADIUS + 1.0, rgb('#000000', 0.5))
    img.disc(c, c, KNOB_RADIUS, lambda x, y: mix(rgb('#f1ead8'), rgb('#8f877a'),
                                                 min(1.0, max(0.0, ((x - 6) + (y - 6)) / 56.0))))
    img.ring(c, c, KNOB_RADIUS, KNOB_RADIUS - 1.2, rgb('#3d3a34', 0.9))
    img.disc(c, c, 9.0, lambda x, y: mix(cap, rgb('#101010'), min(1.0, max(0.0, ((x - 14) + (y - 14)) / 34.0))))
    a = angle_for(frame)
    dx, dy = math.sin(a), -math.cos(a)
    img.line(c + dx * 3.0, c + dy * 3.0, c + dx * (KNOB_RADIUS - 1.5), c + dy * (KNOB_RADIUS - 1.5), 2.4, accent)
    return img


def knob_strip(accent, cap):
    strip = Image(KNOB_SIZE, KNOB_SIZE * KNOB_FRAMES)
    for f in range(KNOB_FRAMES):
        strip.paste(knob_frame(f, accent, cap), 0, f * KNOB_SIZE)
    return strip


# --- PNG 3 and 5: buttons with a lamp window; the Channel button names its two channels

def button(accent, caption_off, caption_on):
    img = Image(BUTTON_W, 2 * BUTTON_H)
    for frame, on in ((0, False), (1, True)):
        y0 = frame * BUTTON_H
        img.rounded_rect(2, y0 + 3, 49, y0 + 26, 4, rgb('#000000', 0.5))
        img.rounded_rect(1, y0 + 2, 48, y0 + 24, 4, lambda x, y: mix(rgb('#55514b'), rgb('#1f1d1a'),
                                                                     min(1.0, max(0.0, (y % BUTTON_H - 2) / 22.0))))
        lamp = accent if on else mix(accent, rgb('#000000'), 0.78)
        img.rounded_rect(5, y0 + 6, 44, y0 + 11, 2, lamp)
        caption = caption_on if on else caption_off
        if caption:
            draw_text_centred(img, caption, 24.5, y0 + 14, INK if on else INK_DIM)
    return img


# --- PNG 4: the KVT Boost lamp

def boost_lamp(accent):
    img = Image(LAMP, 2 * LAMP)
    for frame, lit in ((0, False), (1, True)):
        y0 = frame * LAMP
        img.disc(4, y0 + 4, 3.9, rgb('#0d0d0d'))
        img.disc(4, y0 + 4, 2.9, accent if lit else mix(accent, rgb('#000000'), 0.75))
        img.disc(3.2, y0 + 3.2, 1.0, rgb('#ffffff', 0.8 if lit else 0.2))
    return img


# --- bitmap 128: the panel

def panel():
    img = Image(PANEL_W, PANEL_H, (0.0, 0.0, 0.0, 1.0))
    noise = Noise(12)
    # Dark hammertone face with a brushed strip behind the controls.
    img.rect(0, 0, PANEL_W, PANEL_H, lambda x, y: mix(rgb('#1b1c1e'), rgb('#2d2e31'), noise.at(x // 3, y // 3) * 0.7))
    img.rounded_rect(8, 80, PANEL_W - 8, PANEL_H - 8, 5, rgb('#000000'))
    img.rounded_rect(9, 81, PANEL_W - 9, PANEL_H - 9, 4,
                     lambda x, y: mix(rgb('#4a4843'), rgb('#34322e'), (y - 81) / 90.0 + 0.12 * (noise.at(x // 9, y) - 0.5)))
    img.rect(10, 82, PANEL_W - 10, 83, rgb('#ffffff', 0.2))
    for sx, sy in ((16, 12), (PANEL_W - 16, 12), (16, PANEL_H - 17), (PANEL_W - 16, PANEL_H - 17)):
        img.disc(sx, sy, 3.8, rgb('#0e0e0e'))
        img.disc(sx, sy, 3.0, rgb('#8d8a84'))
        img.line(sx - 2.0, sy + 2.0, sx + 2.0, sy - 2.0, 0.9, rgb('#2a2a2a'))

    # Name plate.
    draw_text(img, 'ULVREN', 40, 22, ACCENT, scale=4, shadow=SHADOW)
    draw_text(img, 'TWO-CHANNEL VALVE PREAMP', 42, 56, INK_DIM)
    img.line(40, 68, 40 + text_width('ULVREN', 4), 68, 1.2, (ACCENT[0], ACCENT[1], ACCENT[2], 0.7))

    # Section headings along the control strip.
    for title, x0, x1 in (('PREAMP', 50, 290), ('TONE', 312, 522), ('OUTPUT', 534, 606)):
        tw = text_width(title)
        mid = (x0 + x1) / 2.0
        draw_text_centred(img, title, mid, 85, ACCENT)
        img.line(x0, 88.5, mid - tw / 2 - 5, 88.5, 1.0, (ACCENT[0], ACCENT[1], ACCENT[2], 0.6))
        img.line(mid + tw / 2 + 5, 88.5, x1, 88.5, 1.0, (ACCENT[0], ACCENT[1], ACCENT[2], 0.6))

    # Knob scales and names.
    for name, left in KNOBS:
        cx, cy = left + KNOB_SIZE / 2.0, KNOB_TOP + KNOB_SIZE / 2.0
        for k in range(11):
            a = math.radians(SWEEP_START_DEG + SWEEP_DEG * k / 10)
            r0, r1 = KNOB_RADIUS + 2.5, KNOB_RADIUS + (5.5 if k in (0, 5, 10) else 4.0)
            img.line(cx + math.sin(a) * r0, cy - math.cos(a) * r0, cx + math.sin(a) * r1, cy - math.cos(a) * r1,
                     1.0, INK_DIM)
        draw_text_centred(img, name, cx, 147, INK, shadow=SHADOW)

    # Channel button and boost lamp.
    draw_text_centred(img, 'CHANNEL', CHANNEL_POS[0] + BUTTON_W / 2.0, 147, INK, shadow=SHADOW)
    img.disc(BOOST_POS[0] + 4, BOOST_POS[1] + 4, 5.6, rgb('#090909'))
    img.ring(BOOST_POS[0] + 4, BOOST_POS[1] + 4, 5.6, 4.6, rgb('#8d8a84'))
    draw_text_centred(img, 'KVT', BOOST_POS[0] + 4, BOOST_POS[1] - 12, INK, shadow=SHADOW)
    draw_text_centred(img, 'BOOST', BOOST_POS[0] + 4, BOOST_POS[1] + 14, INK_DIM)
    # Push buttons: labels to their left.
    draw_text(img, 'HIGH Q', LOWQ_HIGHQ_POS[0] - 42, LOWQ_HIGHQ_POS[1] + 6, INK, shadow=SHADOW)
    draw_text(img, 'STEREO', MONO_STEREO_POS[0] - 42, MONO_STEREO_POS[1] + 12, INK, shadow=SHADOW)
    return img


def generate(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    write_bmp24(panel(), os.path.join(out_dir, 'background_128.bmp'))
    write_png(knob_strip(ACCENT, rgb('#2b2926')), os.path.join(out_dir, 'knob_1.png'))
    write_png(knob_strip(INK_DIM, rgb('#2b2926')), os.path.join(out_dir, 'spare_knob_2.png'))
    write_png(button(ACCENT, 'PLS', 'SER'), os.path.join(out_dir, 'channel_button_3.png'))
    write_png(boost_lamp(ACCENT), os.path.join(out_dir, 'boost_lamp_4.png'))
    write_png(button(ACCENT, '', ''), os.path.join(out_dir, 'push_button_5.png'))
    write_png(knob_strip(MIX_ACCENT, rgb('#203a36')), os.path.join(out_dir, 'mix_knob_6.png'))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, '..', '..', 'plugins', 'ulvren', 'resources', 'img')
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=default_out, help='folder of the pictures')
    generate(parser.parse_args().out)


if __name__ == '__main__':
    main()
