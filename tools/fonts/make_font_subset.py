#!/usr/bin/env python3
"""Cuts the editors' font down to the characters they can show.

    python3 tools/fonts/make_font_subset.py [--source DejaVuSans.ttf] [--out platform/gui/font]

Writes gui_font.ttf: DejaVu Sans (Debian package fonts-dejavu-core) reduced to printable
ASCII, the only characters our editors draw (anything else shows as '?'). Every plug-in
embeds this file, and the skin generators paint their captions with it, so panel text and
editor text are the same letters. The output is committed: building needs neither this
script nor its package, python3-fonttools (Debian 12).

Hinting instructions are dropped, since our rasteriser (stb_truetype) ignores them; pair
kerning, the copyright and the licence text stay in the font.
"""
import argparse
import os

from fontTools import subset
from fontTools.ttLib import TTFont

DEFAULT_SOURCE = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, '..', '..', 'platform', 'gui', 'font'))
OUT_NAME = 'gui_font.ttf'

# Printable ASCII.
CHARACTERS = [c for c in range(0x20, 0x7F)]
# Copyright, family, style, unique name, full name, version, PostScript name, licence, licence URL.
NAME_IDS = [0, 1, 2, 3, 4, 5, 6, 13, 14]


def make_subset(source, destination):
    options = subset.Options()
    options.hinting = False
    options.layout_features = ['kern']
    options.name_IDs = NAME_IDS
    options.name_legacy = False
    options.name_languages = [0x0409]
    options.glyph_names = False
    options.notdef_outline = True
    options.drop_tables += ['FFTM', 'GSUB', 'MATH']
    # Without a fixed timestamp each run would give other bytes.
    options.recalc_timestamp = False
    font = TTFont(source, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=CHARACTERS)
    subsetter.subset(font)
    font.save(destination)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--source', default=DEFAULT_SOURCE)
    parser.add_argument('--out', default=DEFAULT_OUT)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    destination = os.path.join(args.out, OUT_NAME)
    make_subset(args.source, destination)
    print('%s: %d bytes' % (destination, os.path.getsize(destination)))


if __name__ == '__main__':
    main()
