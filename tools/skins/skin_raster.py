"""Small anti-aliased software rasteriser and image writers for the skin generators.

Captions are set in the editors' own font (platform/gui/font/gui_font.ttf) through Pillow,
Debian package python3-pil; everything else is the standard library (zlib, struct). Images
are lists of RGBA float pixels 0..1 with straight alpha; shapes are drawn with an
analytic coverage estimate (distance to the edge), which is smooth enough for panel art.
"""
import math
import os
import struct
import zlib


class Image:
    def __init__(self, width, height, fill=(0.0, 0.0, 0.0, 0.0)):
        self.width = width
        self.height = height
        self.px = [list(fill) for _ in range(width * height)]

    def get(self, x, y):
        return self.px[y * self.width + x]

    def blend(self, x, y, colour, coverage=1.0):
        """Composites colour (r, g, b, a) over pixel (x, y) with extra coverage."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            return
        a = colour[3] * max(0.0, min(1.0, coverage))
        if a <= 0.0:
            return
        d = self.px[y * self.width + x]
        out_a = a + d[3] * (1.0 - a)
        if out_a <= 0.0:
            return
        for i in range(3):
            d[i] = (colour[i] * a + d[i] * d[3] * (1.0 - a)) / out_a
        d[3] = out_a

    def paste(self, other, ox, oy):
        for y in range(other.height):
            for x in range(other.width):
                p = other.get(x, y)
                self.blend(ox + x, oy + y, p, 1.0)

    # --- shapes; shader(x, y) may give a colour per pixel instead of one colour

    def _shade(self, colour, x, y):
        return colour(x, y) if callable(colour) else colour

    def disc(self, cx, cy, r, colour, x0=None, y0=None, x1=None, y1=None):
        for y in range(max(0, int(cy - r - 2)), min(self.height, int(cy + r + 3))):
            for x in range(max(0, int(cx - r - 2)), min(self.width, int(cx + r + 3))):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                cov = r - d + 0.5
                if cov > 0:
                    self.blend(x, y, self._shade(colour, x, y), cov)

    def ring(self, cx, cy, r_outer, r_inner, colour):
        for y in range(max(0, int(cy - r_outer - 2)), min(self.height, int(cy + r_outer + 3))):
            for x in range(max(0, int(cx - r_outer - 2)), min(self.width, int(cx + r_outer + 3))):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                cov = min(r_outer - d + 0.5, d - r_inner + 0.5)
                if cov > 0:
                    self.blend(x, y, self._shade(colour, x, y), cov)

    def line(self, x0, y0, x1, y1, width, colour):
        """A segment with round caps."""
        half = width / 2.0
        lo_x, hi_x = min(x0, x1) - half - 2, max(x0, x1) + half + 2
        lo_y, hi_y = min(y0, y1) - half - 2, max(y0, y1) + half + 2
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy
        for y in range(max(0, int(lo_y)), min(self.height, int(hi_y) + 1)):
            for x in range(max(0, int(lo_x)), min(self.width, int(hi_x) + 1)):
                px, py = x + 0.5, y + 0.5
                t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
                d = math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))
                cov = half - d + 0.5
                if cov > 0:
                    self.blend(x, y, self._shade(colour, x, y), cov)

    def rounded_rect(self, left, top, right, bottom, radius, colour):
        """Fills the rectangle [left, right) x [top, bottom) with rounded corners."""
        for y in range(max(0, int(top) - 1), min(self.height, int(bottom) + 1)):
            for x in range(max(0, int(left) - 1), min(self.width, int(right) + 1)):
                px, py = x + 0.5, y + 0.5
                qx = max(left + radius - px, 0.0, px - (right - radius))
                qy = max(top + radius - py, 0.0, py - (bottom - radius))
                d = math.hypot(qx, qy)
                cov = min(radius - d + 0.5, px - left + 0.5, right - px + 0.5, py - top + 0.5, bottom - py + 0.5)
                if cov > 0:
                    self.blend(x, y, self._shade(colour, x, y), cov)

    def rect(self, left, top, right, bottom, colour):
        for y in range(max(0, top), min(self.height, bottom)):
            for x in range(max(0, left), min(self.width, right)):
                self.blend(x, y, self._shade(colour, x, y), 1.0)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def rgb(hex_colour, alpha=1.0):
    v = int(hex_colour.lstrip('#'), 16)
    return ((v >> 16 & 255) / 255.0, (v >> 8 & 255) / 255.0, (v & 255) / 255.0, alpha)


class Noise:
    """Deterministic value noise, so regenerated skins are byte-identical."""

    def __init__(self, seed):
        self.seed = seed

    def at(self, x, y):
        n = (x * 374761393 + y * 668265263 + self.seed * 2147483647) & 0xFFFFFFFF
        n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
        return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


# --- captions, in the font the editors draw their text with

FONT_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'platform', 'gui', 'font',
                         'gui_font.ttf')
# The panels were laid out for capitals 7 rows tall per scale. Text is set in the editors'
# font at the largest size up to the editors' own (10 pixels per em, per scale) whose
# capitals keep that height: 9 pixels per em at scale 1, where the editors' 10 would stand
# 8 rows tall and crowd neighbouring captions.
FONT_PIXELS = 10
CAP_ROWS = 7
# Coverage is raised to 1 / STEM_GAMMA, as the editors do, so thin stems do not fade.
STEM_GAMMA = 1.3
_FONTS = {}


def _load(pixels):
    from PIL import ImageFont
    # The basic layout whether or not libraqm is there, so every machine paints the same.
    return ImageFont.truetype(FONT_FILE, pixels, layout_engine=ImageFont.Layout.BASIC)


def font(scale=1):
    """The editors' font for text at the given scale."""
    if scale not in _FONTS:
        pixels = FONT_PIXELS * scale
        while pixels > 1 and -_load(pixels).getbbox('H', anchor='ls')[1] > CAP_ROWS * scale:
            pixels -= 1
        _FONTS[scale] = _load(pixels)
    return _FONTS[scale]


def cap_height(scale=1):
    """Rows a capital stands above the baseline."""
    return -font(scale).getbbox('H', anchor='ls')[1]


def text_width(text, scale=1):
    """Advance width of text in whole pixels."""
    return int(round(font(scale).getlength(text))) if text else 0


def draw_text(img, text, x, y, colour, scale=1, shadow=None):
    """Draws text with the top of its capitals at row y and its pen starting at column x."""
    if shadow:
        draw_text(img, text, x + 1, y + 1, shadow, scale)
    if not text:
        return
    from PIL import Image as PilImage, ImageDraw
    f = font(scale)
    baseline = y + cap_height(scale)
    left, top, right, bottom = f.getbbox(text, anchor='ls')
    mask = PilImage.new('L', (right - left + 2, bottom - top + 2), 0)
    ImageDraw.Draw(mask).text((1 - left, 1 - top), text, fill=255, font=f, anchor='ls')
    ox, oy = x + left - 1, baseline + top - 1
    width, height = mask.size
    coverage = mask.load()
    for my in range(height):
        for mx in range(width):
            c = coverage[mx, my]
            if c:
                img.blend(ox + mx, oy + my, colour, (c / 255.0) ** (1.0 / STEM_GAMMA))


def draw_text_centred(img, text, cx, y, colour, scale=1, shadow=None):
    draw_text(img, text, int(round(cx - text_width(text, scale) / 2.0)), y, colour, scale, shadow)


# --- writers

def _byte(v):
    return max(0, min(255, int(round(v * 255.0))))


def write_png(img, path):
    raw = bytearray()
    for y in range(img.height):
        raw.append(0)  # filter: none
        for x in range(img.width):
            r, g, b, a = img.get(x, y)
            raw += bytes((_byte(r), _byte(g), _byte(b), _byte(a)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack('>IIBBBBB', img.width, img.height, 8, 6, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) +
                chunk(b'IEND', b''))


def write_bmp24(img, path):
    """A 24-bit Windows bitmap: bottom-up rows of blue, green, red, padded to 4 bytes."""
    stride = (img.width * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(img.height - 1, -1, -1):
        row = bytearray()
        for x in range(img.width):
            r, g, b, a = img.get(x, y)
            row += bytes((_byte(b * a), _byte(g * a), _byte(r * a)))
        row += bytes(stride - len(row))
        pixels += row
    offset = 14 + 40
    header = b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, img.width, img.height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + pixels)
