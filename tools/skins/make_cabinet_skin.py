#!/usr/bin/env python3
"""Generates the cabinet simulator's editor pictures.

    python3 tools/skins/make_cabinet_skin.py [--out plugins/cabinet/resources/img]

Captions need Pillow (Debian python3-pil); the build uses the committed outputs and never
runs this.

Sizes and frame layouts are fixed by the editor: bitmap 128 850 x 520 (24-bit BMP); PNG 1, 2, 3
the load, previous and next buttons, 17 x 17, one frame; PNG 4 the knob strip, 201 frames of
40 x 40; two-state switches with the off picture on top: PNG 5 channel 27 x 54, PNG 6 On/Off
24 x 64, PNG 7 and 9 bypass 58 x 86 (left and right column), PNG 8 and 10 phase 22 x 70, PNG 11,
12, 13 the link buttons 57 x 68, PNG 22 solo 17 x 34, PNG 23 blend 17 x 34; PNG 14 and 20 the
folder label strips (312 x 17, as wide as the label); PNG 15 (275 x 17, file lists) and 16
(45 x 15, value labels) are fully transparent. The panel paints every control's caption.
"""
import argparse
import math
import os

from skin_raster import Image, Noise, draw_text, draw_text_centred, mix, rgb, write_bmp24, write_png

PANEL_W, PANEL_H = 850, 520
KNOB_SIZE, KNOB_FRAMES = 40, 201
SWEEP_START_DEG, SWEEP_DEG = -150.0, 300.0
KNOB_RADIUS = 14.0

# Slot 1's rectangles (left, top, right, bottom), as the editor places them; slot k moves by
# (475 c, 123 r), c = k mod 2, r = k div 2, except the Enable button (63 c).
SLOT_STEP_X, SLOT_STEP_Y = 475, 123
BYPASS_STEP_X = 63
PLATE = (14, 110, 356, 224)
LOAD = (20, 122, 37, 139)
SOLO = (20, 141, 37, 158)
FOLDER = (40, 122, 352, 139)
LIST = (58, 141, 333, 158)
BYPASS = (362, 115, 420, 158)
CHANNEL = (23, 178, 50, 205)
PHASE = (68, 174, 90, 209)
# Knob captions and left edges; the knobs' value labels lie below them, each in a box wide
# enough for its longest text (sd_editor.cpp), so the knobs stand as far apart as those boxes.
KNOBS = [('DELAY', 109), ('HP', 162), ('LP', 215), ('PAN', 266), ('VOL', 312)]
KNOB_TOP = 171
CAPTION_Y = 160
LINK_SIZE = (57, 34)
LINKS = [(394, 171), (394, 294), (394, 417)]
BLENDS = [(362, 209), (466, 209)]
OUTPUT_KNOB = (686, 21)
ON_OFF = (743, 26)
LATENCY_LIST = (639, 27, 669, 52)

INK = rgb('#e6e2d6')
INK_DIM = rgb('#8f8b80')
ACCENT = rgb('#d9823b')
SHADOW = rgb('#000000', 0.7)


def slot_offset(k, step_x=SLOT_STEP_X):
    return (k % 2) * step_x, (k // 2) * SLOT_STEP_Y


# --- PNG 1, 2, 3: small square buttons with a symbol

def small_button(symbol):
    img = Image(17, 17)
    img.rounded_rect(0.5, 0.5, 16.5, 16.5, 3, rgb('#0b0b0b'))
    img.rounded_rect(1.5, 1.5, 15.5, 15.5, 2.5, lambda x, y: mix(rgb('#5a5853'), rgb('#2a2927'), y / 16.0))
    if symbol == 'load':
        img.rect(5, 6, 12, 12, rgb('#d8d4c8'))
        img.rect(5, 5, 9, 6, rgb('#d8d4c8'))
        img.rect(6, 8, 11, 11, rgb('#3a3936'))
    else:
        d = -1 if symbol == 'previous' else 1
        for i in range(5):
            x = 8.5 - d * 2 + d * i
            img.line(x, 8.5 - (4 - i), x, 8.5 + (4 - i), 1.0, rgb('#d8d4c8'))
    return img


# --- PNG 4: the knob strip

def knob_frame(frame):
    img = Image(KNOB_SIZE, KNOB_SIZE)
    c = KNOB_SIZE / 2.0
    img.disc(c + 1.0, c + 1.5, KNOB_RADIUS + 1.0, rgb('#000000', 0.45))
    img.disc(c, c, KNOB_RADIUS,
             lambda x, y: mix(rgb('#46443f'), rgb('#111110'), min(1.0, max(0.0, (x + y - 10) / 50.0))))
    img.ring(c, c, KNOB_RADIUS, KNOB_RADIUS - 1.2, rgb('#6b6963', 0.8))
    img.disc(c, c, 8.5, lambda x, y: mix(rgb('#c9c6be'), rgb('#65635e'), min(1.0, max(0.0, (x + y - 22) / 26.0))))
    a = math.radians(SWEEP_START_DEG + SWEEP_DEG * frame / (KNOB_FRAMES - 1))
    dx, dy = math.sin(a), -math.cos(a)
    img.line(c + dx * 3.0, c + dy * 3.0, c + dx * 7.5, c + dy * 7.5, 1.6, rgb('#1b1a19'))
    img.line(c + dx * 9.5, c + dy * 9.5, c + dx * (KNOB_RADIUS - 1.0), c + dy * (KNOB_RADIUS - 1.0), 2.0, ACCENT)
    return img


def knob_strip():
    strip = Image(KNOB_SIZE, KNOB_SIZE * KNOB_FRAMES)
    for f in range(KNOB_FRAMES):
        strip.paste(knob_frame(f), 0, f * KNOB_SIZE)
    return strip


# --- two-state switches: off on top, on below

def lamp_switch(width, frame_h, caption_off, caption_on, lamp_colour):
    img = Image(width, 2 * frame_h)
    for frame, on in ((0, False), (1, True)):
        y0 = frame * frame_h
        img.rounded_rect(0.5, y0 + 0.5, width - 0.5, y0 + frame_h - 0.5, 3, rgb('#070707'))
        img.rounded_rect(1.5, y0 + 1.5, width - 1.5, y0 + frame_h - 1.5, 2.5,
                         lambda x, y, y0=y0: mix(rgb('#4b4945'), rgb('#1f1e1c'), (y - y0) / float(frame_h)))
        lamp = lamp_colour if on else mix(lamp_colour, rgb('#000000'), 0.78)
        lamp_h = max(3, frame_h // 6)
        img.rounded_rect(4, y0 + 3, width - 4, y0 + 3 + lamp_h, 1.5, lamp)
        caption = caption_on if on else caption_off
        if caption:
            draw_text_centred(img, caption, width / 2.0, y0 + frame_h - 10, INK if on else INK_DIM)
    return img


def solo_switch():
    img = Image(17, 34)
    for frame, on in ((0, False), (1, True)):
        y0 = frame * 17
        img.disc(8.5, y0 + 8.5, 7.8, rgb('#070707'))
        img.disc(8.5, y0 + 8.5, 6.5, rgb('#e8c23a') if on else rgb('#3b3728'))
        draw_text_centred(img, 'S', 8.5, y0 + 5, rgb('#101010') if on else INK_DIM)
    return img


def blend_switch():
    img = Image(17, 34)
    for frame, on in ((0, False), (1, True)):
        cy = frame * 17 + 8.5
        img.disc(8.5, cy, 6.5, rgb('#5b3a1c') if not on else mix(ACCENT, rgb('#ffffff'), 0.15))
        img.disc(8.5, cy, 3.0, mix(ACCENT, rgb('#000000'), 0.55) if not on else rgb('#fff1d8'))
        if on:
            img.ring(8.5, cy, 8.0, 6.5, rgb('#ffb060', 0.8))
    return img


def label_strip(width):
    img = Image(width, 17)
    img.rounded_rect(0.5, 0.5, width - 0.5, 16.5, 3, rgb('#050505'))
    img.rounded_rect(1.5, 1.5, width - 1.5, 15.5, 2.5, rgb('#1b2a30'))
    return img


# --- bitmap 128: the panel

def panel():
    img = Image(PANEL_W, PANEL_H, (0.0, 0.0, 0.0, 1.0))
    noise = Noise(11)
    img.rect(0, 0, PANEL_W, PANEL_H, lambda x, y: mix(rgb('#161513'), rgb('#2b2926'), noise.at(x // 2, y // 2) * 0.6))
    # Title strip.
    img.rounded_rect(12, 10, 600, 92, 6, rgb('#000000'))
    img.rounded_rect(14, 12, 598, 90, 5, lambda x, y: mix(rgb('#2f2d2a'), rgb('#1d1c1a'), (y - 12) / 78.0))
    draw_text(img, 'DRELK', 32, 26, ACCENT, scale=4, shadow=SHADOW)
    draw_text(img, 'SIX-SLOT IMPULSE CABINET', 34, 64, INK_DIM)
    # Master section.
    img.rounded_rect(612, 10, 838, 92, 6, rgb('#000000'))
    img.rounded_rect(614, 12, 836, 90, 5, rgb('#26241f'))
    draw_text_centred(img, 'LATENCY', (LATENCY_LIST[0] + LATENCY_LIST[2]) / 2.0, 15, INK)
    draw_text_centred(img, 'OUTPUT', OUTPUT_KNOB[0] + 20, 13, INK)
    draw_text_centred(img, 'POWER', ON_OFF[0] + 12, 15, INK)
    img.rect(LATENCY_LIST[0] - 1, LATENCY_LIST[1] - 1, LATENCY_LIST[2] + 1, LATENCY_LIST[3] + 1, rgb('#000000'))
    # Slot plates.
    for k in range(6):
        ox, oy = slot_offset(k)
        left, top, right, bottom = PLATE[0] + ox, PLATE[1] + oy, PLATE[2] + ox, PLATE[3] + oy
        img.rounded_rect(left - 2, top - 2, right + 2, bottom + 2, 5, rgb('#000000'))
        img.rounded_rect(left, top, right, bottom, 4,
                         lambda x, y, top=top: mix(rgb('#3a3834'), rgb('#262522'), (y - top) / 110.0 + 0.1 *
                                                   (noise.at(x // 5, y) - 0.5)))
        draw_text(img, 'IR%d' % (k + 1), left + 4, top + 2, ACCENT)
        for name, kx in KNOBS:
            cx, cy = kx + ox + KNOB_SIZE / 2.0, KNOB_TOP + oy + KNOB_SIZE / 2.0
            for t in range(11):
                a = math.radians(SWEEP_START_DEG + SWEEP_DEG * t / 10)
                r0, r1 = KNOB_RADIUS + 2.0, KNOB_RADIUS + (4.5 if t in (0, 5, 10) else 3.5)
                img.line(cx + math.sin(a) * r0, cy - math.cos(a) * r0, cx + math.sin(a) * r1,
                         cy - math.cos(a) * r1, 0.9, INK_DIM)
            draw_text_centred(img, name, cx, CAPTION_Y + oy, INK_DIM)
        draw_text_centred(img, 'INPUT', (CHANNEL[0] + CHANNEL[2]) / 2.0 + ox, CAPTION_Y + oy, INK_DIM)
        draw_text_centred(img, 'PHASE', (PHASE[0] + PHASE[2]) / 2.0 + ox, CAPTION_Y + oy, INK_DIM)
        bx, by = slot_offset(k, BYPASS_STEP_X)
        draw_text_centred(img, 'ENABLE', (BYPASS[0] + BYPASS[2]) / 2.0 + bx, BYPASS[1] + by - 9, INK_DIM)
        # List well behind the transparent file list.
        img.rect(LIST[0] + ox, LIST[1] + oy, LIST[2] + ox, LIST[3] + oy, rgb('#10191c'))
        img.rect(LIST[0] + ox, LIST[3] + oy - 1, LIST[2] + ox, LIST[3] + oy, rgb('#3d5660'))
    for lx, ly in LINKS:
        draw_text_centred(img, 'LINK', lx + LINK_SIZE[0] / 2.0, ly - 9, INK_DIM)
    # The blend switches' seats; the pairs are named between them.
    for bx, by in BLENDS:
        img.disc(bx + 8.5, by + 8.5, 8.0, rgb('#000000'))
    draw_text_centred(img, '1&3 BLEND 2&4', (BLENDS[0][0] + BLENDS[1][0] + 17) / 2.0, BLENDS[0][1] + 5, INK)
    return img


def generate(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    pictures = {
        'load_1.png': small_button('load'),
        'previous_2.png': small_button('previous'),
        'next_3.png': small_button('next'),
        'knob_4.png': knob_strip(),
        'channel_5.png': lamp_switch(27, 27, 'L', 'R', rgb('#5fc7e8')),
        'on_off_6.png': lamp_switch(24, 32, '', '', rgb('#e04a2e')),
        'bypass_left_7.png': lamp_switch(58, 43, 'OFF', 'ON', rgb('#66d36e')),
        'phase_left_8.png': lamp_switch(22, 35, '+', '-', rgb('#e8c23a')),
        'bypass_right_9.png': lamp_switch(58, 43, 'OFF', 'ON', rgb('#66d36e')),
        'phase_right_10.png': lamp_switch(22, 35, '+', '-', rgb('#e8c23a')),
        'link12_11.png': lamp_switch(LINK_SIZE[0], LINK_SIZE[1], '1 2', '1=2', ACCENT),
        'link34_12.png': lamp_switch(LINK_SIZE[0], LINK_SIZE[1], '3 4', '3=4', ACCENT),
        'link56_13.png': lamp_switch(LINK_SIZE[0], LINK_SIZE[1], '5 6', '5=6', ACCENT),
        'folder_right_14.png': label_strip(FOLDER[2] - FOLDER[0]),
        'file_list_15.png': Image(LIST[2] - LIST[0], 17),
        'value_label_16.png': Image(45, 15),
        'folder_left_20.png': label_strip(FOLDER[2] - FOLDER[0]),
        'solo_22.png': solo_switch(),
        'blend_23.png': blend_switch(),
    }
    write_bmp24(panel(), os.path.join(out_dir, 'background_128.bmp'))
    for name, picture in pictures.items():
        write_png(picture, os.path.join(out_dir, name))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, '..', '..', 'plugins', 'cabinet', 'resources', 'img')
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=default_out)
    generate(parser.parse_args().out)


if __name__ == '__main__':
    main()
