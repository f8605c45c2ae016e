#!/usr/bin/env python3
"""Generates the head amplifier's editor pictures.

    python3 tools/skins/make_head_skin.py [--out plugins/head/resources/img]

Writes the plain set into <out> and the SSE2 set (same sizes, another accent colour and
badge) into <out>/sse. Captions need Pillow (Debian python3-pil); the build uses the
committed outputs and never runs this.

Sizes and frame layouts are fixed by the editor: bitmap 128 660 x 250 (24-bit BMP); PNG 1 a
knob strip of 63 frames of 56 x 56; PNG 2 the Bright lamp, 2 frames of 8 x 8; PNG 3 the
Channel toggle, 2 frames of 35 x 60; PNG 4 a slide switch, 2 frames of 12 x 27; PNG 5 a push
button, 2 frames of 50 x 27. Off (or the upper position) is the upper frame.
"""
import argparse
import math
import os

from skin_raster import (Image, Noise, draw_text, draw_text_centred, mix, rgb, text_width, write_bmp24,
                         write_png)

PANEL_W, PANEL_H = 660, 250
KNOB_SIZE, KNOB_FRAMES = 56, 63
# The pointer sweeps 300 degrees, from 7 o'clock (value 0) to 5 o'clock (value 1).
SWEEP_START_DEG, SWEEP_DEG = -150.0, 300.0
KNOB_RADIUS = 19.0

# Control positions (left, top) as the editor places them, for painting labels and scales.
KNOBS = [('INPUT', 33), ('DRIVE1', 199), ('DRIVE2', 249), ('CONTOUR', 328), ('LOW', 379), ('MID', 428),
         ('HIGH', 477), ('POWER AMP', 524), ('VOLUME', 570)]
KNOB_TOP = 164
CHANNEL_POS = (77, 162)
CLEAN_CRUNCH_POS = (143, 162)
BOOST_POS = (143, 194)
BRIGHT_POS = (312, 186)
MONO_STEREO_POS = (548, 140)
LOWQ_HIGHQ_POS = (548, 120)

INK = rgb('#e8e4da')
INK_DIM = rgb('#9a968c')
SHADOW = rgb('#000000', 0.7)

VARIANTS = {
    'plain': {'accent': rgb('#e8a83a'), 'badge': None},
    'sse': {'accent': rgb('#4cc3ea'), 'badge': 'SSE2'},
}


def angle_for(frame):
    return math.radians(SWEEP_START_DEG + SWEEP_DEG * frame / (KNOB_FRAMES - 1))


# --- PNG 1: the knob strip

def knob_frame(frame, accent):
    img = Image(KNOB_SIZE, KNOB_SIZE)
    c = KNOB_SIZE / 2.0
    img.disc(c + 1.5, c + 2.5, KNOB_RADIUS + 1.5, rgb('#000000', 0.45))  # drop shadow
    # Skirt: dark with light from the top left.
    img.disc(c, c, KNOB_RADIUS,
             lambda x, y: mix(rgb('#3c3b39'), rgb('#0c0c0c'), min(1.0, max(0.0, ((x - 8) + (y - 8)) / 70.0))))
    # Knurled edge: fine radial grooves.
    for k in range(48):
        a = 2 * math.pi * k / 48
        img.line(c + math.sin(a) * (KNOB_RADIUS - 3.2), c - math.cos(a) * (KNOB_RADIUS - 3.2),
                 c + math.sin(a) * (KNOB_RADIUS - 0.8), c - math.cos(a) * (KNOB_RADIUS - 0.8), 0.8,
                 rgb('#5a5955', 0.8))
    # Cap: brushed metal dome.
    img.disc(c, c, 12.5, lambda x, y: mix(rgb('#d6d4ce'), rgb('#6f6d68'),
                                          min(1.0, max(0.0, ((x - 16) + (y - 16)) / 40.0))))
    img.ring(c, c, 12.5, 11.6, rgb('#2a2927', 0.8))
    a = angle_for(frame)
    dx, dy = math.sin(a), -math.cos(a)
    img.line(c + dx * 4.0, c + dy * 4.0, c + dx * 11.0, c + dy * 11.0, 2.2, rgb('#1b1a19'))
    img.line(c + dx * 13.5, c + dy * 13.5, c + dx * (KNOB_RADIUS - 1.0), c + dy * (KNOB_RADIUS - 1.0), 2.6, accent)
    return img


def knob_strip(accent):
    strip = Image(KNOB_SIZE, KNOB_SIZE * KNOB_FRAMES)
    for f in range(KNOB_FRAMES):
        strip.paste(knob_frame(f, accent), 0, f * KNOB_SIZE)
    return strip


# --- PNG 2: the Bright lamp

def bright_lamp(accent):
    img = Image(8, 16)
    for frame, lit in ((0, False), (1, True)):
        y0 = frame * 8
        img.disc(4, y0 + 4, 3.8, rgb('#111111'))
        colour = accent if lit else mix(accent, rgb('#000000'), 0.75)
        img.disc(4, y0 + 4, 2.8, colour)
        img.disc(3.2, y0 + 3.2, 1.0, rgb('#ffffff', 0.8 if lit else 0.25))
    return img


# --- PNG 3: the Channel toggle (up: Clean/Crunch channel, down: Overdrive channel)

def channel_toggle(accent):
    img = Image(35, 120)
    for frame, down in ((0, False), (1, True)):
        cx, cy = 17.5, frame * 60 + 30.0
        img.disc(cx, cy, 9.5, rgb('#1a1a1a'))
        img.disc(cx, cy, 8.0, lambda x, y: mix(rgb('#cfcdc7'), rgb('#5d5b57'),
                                               min(1.0, max(0.0, (y % 60 - 22) / 16.0))))
        img.disc(cx, cy, 4.0, rgb('#2b2a28'))
        tip_y = cy + (20.0 if down else -20.0)
        img.line(cx + 1, cy + 1, cx + 1, tip_y + 1, 4.5, rgb('#000000', 0.4))
        img.line(cx, cy, cx, tip_y, 4.0, rgb('#b9b7b1'))
        img.line(cx - 0.7, cy, cx - 0.7, tip_y, 1.2, rgb('#f4f2ec', 0.8))
        img.disc(cx, tip_y, 4.0, rgb('#d8d6d0'))
        img.disc(cx, tip_y, 1.6, accent if down else rgb('#f8f8f8', 0.6))
    return img


# --- PNG 4: a slide switch (slider up: off, down: on)

def slide_switch(accent):
    img = Image(12, 54)
    for frame, on in ((0, False), (1, True)):
        y0 = frame * 27
        img.rounded_rect(1, y0 + 1, 11, y0 + 26, 3, rgb('#050505'))
        img.rounded_rect(2, y0 + 2, 10, y0 + 25, 2, rgb('#1c1c1c'))
        top = y0 + (13 if on else 3)
        img.rounded_rect(2.5, top, 9.5, top + 11, 2, lambda x, y: mix(rgb('#e4e2dc'), rgb('#7b7973'),
                                                                    min(1.0, max(0.0, (y - top) / 11.0))))
        for k in range(3):
            img.line(4, top + 3.5 + k * 2, 8, top + 3.5 + k * 2, 0.8, rgb('#4a4945', 0.9))
        if on:
            img.rect(4, y0 + 4, 8, y0 + 6, accent)
    return img


# --- PNG 5: a push button with a lamp (the body keeps the upper rows clear, because the two
# buttons of this picture are stacked 20 pixels apart and overlap)

def push_button(accent):
    img = Image(50, 54)
    for frame, on in ((0, False), (1, True)):
        y0 = frame * 27
        img.rounded_rect(2, y0 + 9, 49, y0 + 26, 4, rgb('#000000', 0.5))
        img.rounded_rect(1, y0 + 8, 48, y0 + 25, 4, lambda x, y: mix(rgb('#4a4946'), rgb('#1e1d1c'),
                                                                     min(1.0, max(0.0, (y % 27 - 8) / 17.0))))
        img.rounded_rect(3, y0 + 10, 46, y0 + 23, 3, rgb('#2a2927'))
        lamp = accent if on else mix(accent, rgb('#000000'), 0.8)
        img.rounded_rect(8, y0 + 14, 41, y0 + 19, 2, lamp)
        if on:
            img.rounded_rect(6, y0 + 12, 43, y0 + 21, 3, (accent[0], accent[1], accent[2], 0.25))
    return img


# --- bitmap 128: the panel

def panel(accent, badge):
    img = Image(PANEL_W, PANEL_H, (0.0, 0.0, 0.0, 1.0))
    noise = Noise(7)
    # Tolex covering of the cabinet.
    img.rect(0, 0, PANEL_W, PANEL_H,
             lambda x, y: mix(rgb('#141312'), rgb('#2a2826'), noise.at(x // 2, y // 2) * 0.6))
    # Grille cloth with a woven diagonal pattern in the upper half.
    def cloth(x, y):
        weave = ((x + y) % 4 < 2) ^ ((x - y) % 4 < 2)
        base = mix(rgb('#3b342b'), rgb('#5a5143'), 0.5 + 0.5 * noise.at(x, y) - 0.25)
        return mix(base, rgb('#211d18'), 0.45 if weave else 0.0)
    img.rounded_rect(14, 12, PANEL_W - 14, 104, 6, rgb('#000000'))
    img.rounded_rect(16, 14, PANEL_W - 16, 102, 5, cloth)
    # Brushed aluminium control plate.
    img.rounded_rect(10, 112, PANEL_W - 10, PANEL_H - 8, 5, rgb('#000000'))
    img.rounded_rect(11, 113, PANEL_W - 11, PANEL_H - 9, 4,
                     lambda x, y: mix(rgb('#3e3c39'), rgb('#2c2b29'), (y - 113) / 130.0 + 0.15 *
                                      (noise.at(x // 7, y) - 0.5)))
    img.rect(12, 114, PANEL_W - 12, 115, rgb('#ffffff', 0.18))
    for sx, sy in ((20, 121), (PANEL_W - 20, 121), (22, PANEL_H - 19), (PANEL_W - 22, PANEL_H - 19)):
        img.disc(sx, sy, 4.2, rgb('#121212'))
        img.disc(sx, sy, 3.4, rgb('#8c8a85'))
        img.line(sx - 2.4, sy - 2.4, sx + 2.4, sy + 2.4, 1.0, rgb('#2a2a2a'))

    # Logo plate on the grille.
    plate_w = 220
    px0 = (PANEL_W - plate_w) // 2
    img.rounded_rect(px0 + 2, 34, px0 + plate_w + 2, 84, 6, rgb('#000000', 0.6))
    img.rounded_rect(px0, 32, px0 + plate_w, 82, 6, rgb('#161514'))
    img.rounded_rect(px0 + 2, 34, px0 + plate_w - 2, 80, 5, rgb('#252422'))
    draw_text_centred(img, 'PELVO', PANEL_W / 2, 40, accent, scale=4, shadow=SHADOW)
    draw_text_centred(img, 'VALVE HEAD  *  THREE VOICINGS', PANEL_W / 2, 71, INK_DIM)
    if badge:
        bw = text_width(badge, 2) + 12
        img.rounded_rect(px0 + plate_w + 16, 46, px0 + plate_w + 16 + bw, 68, 4, accent)
        draw_text(img, badge, px0 + plate_w + 22, 50, rgb('#101010'), scale=2)

    # Section headings on the plate.
    # Above the push buttons, whose bodies start at row 129.
    for title, x0, x1 in (('PREAMP', 30, 310), ('TONE', 322, 508), ('OUTPUT', 520, 630)):
        tw = text_width(title)
        mid = (x0 + x1) / 2.0
        draw_text_centred(img, title, mid, 118, accent)
        img.line(x0, 121.5, mid - tw / 2 - 5, 121.5, 1.0, (accent[0], accent[1], accent[2], 0.6))
        img.line(mid + tw / 2 + 5, 121.5, x1, 121.5, 1.0, (accent[0], accent[1], accent[2], 0.6))

    # Knob scales and names.
    for name, left in KNOBS:
        cx, cy = left + KNOB_SIZE / 2.0, KNOB_TOP + KNOB_SIZE / 2.0
        for k in range(11):
            a = math.radians(SWEEP_START_DEG + SWEEP_DEG * k / 10)
            r0, r1 = KNOB_RADIUS + 3.0, KNOB_RADIUS + (7.0 if k in (0, 5, 10) else 5.0)
            img.line(cx + math.sin(a) * r0, cy - math.cos(a) * r0, cx + math.sin(a) * r1, cy - math.cos(a) * r1,
                     1.1, INK_DIM)
        words = name.split(' ')
        for i, word in enumerate(words):
            draw_text_centred(img, word, cx, 224 + i * 9 - (4 if len(words) > 1 else 0), INK, shadow=SHADOW)

    # Channel toggle: up for the Clean/Crunch channel, down for Overdrive.
    ch_x = CHANNEL_POS[0] + 17.5
    draw_text_centred(img, 'CHANNEL', ch_x, 144, INK, shadow=SHADOW)
    draw_text_centred(img, 'CL/CR', ch_x + 1, 154, INK_DIM)
    draw_text_centred(img, 'OD', ch_x, 224, INK_DIM)
    # Slide switches: labels to their right.
    draw_text(img, 'CRUNCH', CLEAN_CRUNCH_POS[0] + 15, CLEAN_CRUNCH_POS[1] + 10, INK, shadow=SHADOW)
    draw_text(img, 'BOOST', BOOST_POS[0] + 15, BOOST_POS[1] + 10, INK, shadow=SHADOW)
    # Bright lamp: bezel and label.
    img.disc(BRIGHT_POS[0] + 4, BRIGHT_POS[1] + 4, 6.0, rgb('#0a0a0a'))
    img.ring(BRIGHT_POS[0] + 4, BRIGHT_POS[1] + 4, 6.0, 4.8, rgb('#8c8a85'))
    draw_text_centred(img, 'BRIGHT', BRIGHT_POS[0] + 4, BRIGHT_POS[1] - 13, INK, shadow=SHADOW)
    # Push buttons: labels to their left, level with their bodies.
    draw_text(img, 'HIGH Q', LOWQ_HIGHQ_POS[0] - 40, LOWQ_HIGHQ_POS[1] + 13, INK, shadow=SHADOW)
    draw_text(img, 'STEREO', MONO_STEREO_POS[0] - 40, MONO_STEREO_POS[1] + 13, INK, shadow=SHADOW)
    return img


def generate(out_dir, accent, badge):
    os.makedirs(out_dir, exist_ok=True)
    write_bmp24(panel(accent, badge), os.path.join(out_dir, 'background_128.bmp'))
    write_png(knob_strip(accent), os.path.join(out_dir, 'knob_1.png'))
    write_png(bright_lamp(accent), os.path.join(out_dir, 'bright_lamp_2.png'))
    write_png(channel_toggle(accent), os.path.join(out_dir, 'channel_toggle_3.png'))
    write_png(slide_switch(accent), os.path.join(out_dir, 'slide_switch_4.png'))
    write_png(push_button(accent), os.path.join(out_dir, 'push_button_5.png'))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, '..', '..', 'plugins', 'head', 'resources', 'img')
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=default_out, help='folder of the plain set; the SSE2 set goes to <out>/sse')
    args = parser.parse_args()
    generate(args.out, VARIANTS['plain']['accent'], VARIANTS['plain']['badge'])
    generate(os.path.join(args.out, 'sse'), VARIANTS['sse']['accent'], VARIANTS['sse']['badge'])


if __name__ == '__main__':
    main()
