"""Writes small uncompressed Flash movies (FWS): shapes with solid, gradient
(linear, radial) and bitmap fills, line styles, straight and quadratic
curved edges; lossless bitmaps; fonts of glyph outlines and static text in
them; buttons with up, over, down and hit states; placed by matrices (with
colour transforms and names) on depths, frame by frame. Python 3 standard
library only.

Coordinates are in pixels and become twips (1/20 pixel). Paths are lists of
contours; a contour is a list of points, each (x, y) for a straight edge to
it or (x, y, cx, cy) for a curved edge to it with control point (cx, cy).
Fills lie on the right-hand side of each edge as the path runs; outer
contours are turned clockwise on screen and holes anticlockwise, so that
one fill style (fill style 1) covers every shape."""
import math
import struct
import zlib

TWIPS = 20

# Tag codes of the format.
END, SHOW_FRAME, DEFINE_SHAPE, SET_BACKGROUND_COLOR = 0, 1, 2, 9
DEFINE_SHAPE2, PLACE_OBJECT2, REMOVE_OBJECT2, DEFINE_SHAPE3, DEFINE_TEXT2 = 22, 26, 28, 32, 33
DEFINE_BUTTON2, DEFINE_BITS_LOSSLESS2, DEFINE_FONT2 = 34, 36, 48


class Bits:
    """Most significant bit first, as the format packs its bit fields."""

    def __init__(self):
        self.bits = []

    def unsigned(self, value, n):
        assert 0 <= value < (1 << n), (value, n)
        self.bits += [(value >> (n - 1 - i)) & 1 for i in range(n)]

    def signed(self, value, n):
        assert -(1 << (n - 1)) <= value < (1 << (n - 1)), (value, n)
        self.unsigned(value & ((1 << n) - 1), n)

    def to_bytes(self):
        bits = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))


def signed_bits(*values):
    """Fewest bits that hold every value as a signed number (at least 1)."""
    n = 1
    for v in values:
        while not (-(1 << (n - 1)) <= v < (1 << (n - 1))):
            n += 1
    return n


def rect(xmin, xmax, ymin, ymax):
    b = Bits()
    n = signed_bits(xmin, xmax, ymin, ymax)
    b.unsigned(n, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.signed(v, n)
    return b.to_bytes()


def fixed16(value):
    """16.16 fixed point as a signed integer."""
    return int(round(value * 65536))


def matrix(tx=0.0, ty=0.0, scale_x=1.0, scale_y=1.0, rotate=0.0):
    """Translation in pixels; rotation in degrees, clockwise on screen."""
    b = Bits()
    c, s = math.cos(math.radians(rotate)), math.sin(math.radians(rotate))
    sx, sy = fixed16(scale_x * c), fixed16(scale_y * c)
    r0, r1 = fixed16(scale_x * s), fixed16(-scale_y * s)
    # The scale pair, then the rotate pair: each flagged, left out when it
    # is the identity's.
    for pair, identity in (((sx, sy), (65536, 65536)), ((r0, r1), (0, 0))):
        b.unsigned(0 if pair == identity else 1, 1)
        if pair != identity:
            n = signed_bits(*pair)
            b.unsigned(n, 5)
            for v in pair:
                b.signed(v, n)
    x, y = int(round(tx * TWIPS)), int(round(ty * TWIPS))
    n = signed_bits(x, y) if (x, y) != (0, 0) else 0
    b.unsigned(n, 5)
    if n:
        b.signed(x, n)
        b.signed(y, n)
    return b.to_bytes()


def tag(code, body=b""):
    if len(body) < 0x3F:
        return struct.pack("<H", (code << 6) | len(body)) + body
    return struct.pack("<HI", (code << 6) | 0x3F, len(body)) + body


def colour(rgb, alpha=None):
    """'#RRGGBB' as RGB bytes, or RGBA bytes when alpha is given."""
    value = bytes.fromhex(rgb.lstrip("#"))
    return value if alpha is None else value + bytes((alpha,))


def _signed_area(contour):
    """Twice the area, positive for clockwise on screen; a curve's control
    point stands in for the curve, close enough for the sign."""
    pts = []
    for p in contour:
        if len(p) == 4:
            pts.append((p[2], p[3]))
        pts.append((p[0], p[1]))
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]))


def _reversed(contour):
    """The same contour run the other way; each curve keeps its control point.
    A point's control belongs to the edge that ends at it (the start point's
    to the closing edge)."""
    n = len(contour)

    def point(i):
        return tuple(contour[i][:2])

    def control(i):
        return tuple(contour[i][2:4])

    out = [point(0) + control(1 % n), point(n - 1) + control(0)]
    for k in range(1, n - 1):
        out.append(point(n - k - 1) + control(n - k))
    return out


def oriented(contour, hole=False):
    """Turns a contour clockwise on screen (anticlockwise for a hole)."""
    area = _signed_area(contour)
    clockwise = area > 0  # y grows downwards on screen
    if clockwise == (not hole):
        return contour
    return _reversed(contour)


def gradient_matrix(x, y, w, h, rotate=0.0):
    """The gradient square (32768 twips a side, centred) onto a box in pixels;
    rotation in degrees, clockwise on screen."""
    return matrix(tx=x + w / 2, ty=y + h / 2, scale_x=w * TWIPS / 32768, scale_y=h * TWIPS / 32768, rotate=rotate)


def bitmap_matrix(x=0.0, y=0.0, scale=1.0):
    """A bitmap's pixels onto the shape, `scale` pixels each, its corner at
    (x, y): the file's bitmap matrix takes one bitmap pixel as one unit, so
    20 shows it at its own size."""
    return matrix(tx=x, ty=y, scale_x=scale * TWIPS, scale_y=scale * TWIPS)


def _gradient_record(stops, alpha, spread=0, interpolation=0):
    """GRADIENT: spread and interpolation bits, then (ratio, colour) pairs;
    a stop is (ratio 0..255, '#RRGGBB') or (ratio, '#RRGGBB', alpha)."""
    assert 1 <= len(stops) <= 15
    out = bytes(((spread << 6) | (interpolation << 4) | len(stops),))
    for stop in stops:
        out += bytes((stop[0],)) + colour(stop[1], (stop[2] if len(stop) > 2 else 255) if alpha else None)
    return out


def shape_records(paths, fill_count, line_count):
    """The records of a shape: NumFillBits, NumLineBits, a style change that
    moves to each contour's start (fill 0 none, fill 1 and the line as given),
    its edges, and the end record. Coordinates are pixels; `paths` holds
    (contour, fill, line) with contours already oriented."""
    fill_bits = max(signed_bits(fill_count) - 1, 1) if fill_count else 0
    line_bits = max(signed_bits(line_count) - 1, 1) if line_count else 0
    b = Bits()
    b.unsigned(fill_bits, 4)
    b.unsigned(line_bits, 4)
    x, y = 0, 0  # pen position in twips
    for contour, fill, line in paths:
        sx, sy = [int(round(v * TWIPS)) for v in contour[0][:2]]
        # Style change: move to the contour's start, fill 0 none, fill 1, line.
        b.unsigned(0, 1)  # not an edge
        b.unsigned(0, 1)  # no new styles
        b.unsigned(1 if line_bits else 0, 1)
        b.unsigned(1 if fill_bits else 0, 1)
        b.unsigned(1 if fill_bits else 0, 1)
        b.unsigned(1, 1)  # move to
        n = signed_bits(sx, sy)
        b.unsigned(n, 5)
        b.signed(sx, n)
        b.signed(sy, n)
        if fill_bits:
            b.unsigned(0, fill_bits)
            b.unsigned(fill, fill_bits)
        if line_bits:
            b.unsigned(line, line_bits)
        x, y = sx, sy
        for p in contour[1:] + contour[:1]:
            ex, ey = int(round(p[0] * TWIPS)), int(round(p[1] * TWIPS))
            if len(p) == 4:
                cx, cy = int(round(p[2] * TWIPS)), int(round(p[3] * TWIPS))
                d = (cx - x, cy - y, ex - cx, ey - cy)
                n = max(signed_bits(*d), 2)
                b.unsigned(1, 1)  # edge
                b.unsigned(0, 1)  # curved
                b.unsigned(n - 2, 4)
                for v in d:
                    b.signed(v, n)
            else:
                dx, dy = ex - x, ey - y
                if (dx, dy) == (0, 0):
                    continue  # nothing to draw: no record
                n = max(signed_bits(dx, dy), 2)
                b.unsigned(1, 1)  # edge
                b.unsigned(1, 1)  # straight
                b.unsigned(n - 2, 4)
                if dx and dy:
                    b.unsigned(1, 1)  # general line
                    b.signed(dx, n)
                    b.signed(dy, n)
                else:
                    b.unsigned(0, 1)
                    b.unsigned(1 if dx == 0 else 0, 1)  # vertical?
                    b.signed(dy if dx == 0 else dx, n)
            x, y = ex, ey
    b.unsigned(0, 6)  # end of shape
    return b.to_bytes()


def _contour_bounds(paths):
    """(xmin, xmax, ymin, ymax) of every point, controls included; zeros when there are none."""
    xs, ys = [0], [0]
    if paths:
        xs, ys = [], []
    for contour, _, _ in paths:
        for p in contour:
            xs += [p[0]] + ([p[2]] if len(p) == 4 else [])
            ys += [p[1]] + ([p[3]] if len(p) == 4 else [])
    return min(xs), max(xs), min(ys), max(ys)


class Shape:
    """One shape character: fill and line styles, then contours."""

    def __init__(self, version=1):
        assert version in (1, 2, 3)
        self.version = version
        self.fills = []  # each a whole FILLSTYLE
        self.lines = []
        self.paths = []  # (contour, fill index or 0, line index or 0)

    def _add_fill(self, style):
        self.fills.append(style)
        return len(self.fills)

    def fill(self, rgb, alpha=255):
        return self._add_fill(b"\x00" + colour(rgb, alpha if self.version == 3 else None))

    def linear(self, gradient_m, stops, spread=0, interpolation=0):
        """A linear gradient from the left of its square (ratio 0) to the right (255)."""
        return self._add_fill(b"\x10" + gradient_m + _gradient_record(stops, self.version == 3, spread, interpolation))

    def radial(self, gradient_m, stops, spread=0, interpolation=0):
        """A radial gradient from the centre of its square (ratio 0) to its edge (255)."""
        return self._add_fill(b"\x12" + gradient_m + _gradient_record(stops, self.version == 3, spread, interpolation))

    def bitmap(self, bitmap_id, bitmap_m, repeat=True, smooth=True):
        kind = {(True, True): 0x40, (False, True): 0x41, (True, False): 0x42, (False, False): 0x43}[(repeat, smooth)]
        return self._add_fill(bytes((kind,)) + struct.pack("<H", bitmap_id) + bitmap_m)

    def line(self, width, rgb, alpha=255):
        self.lines.append(struct.pack("<H", int(width * TWIPS)) + colour(rgb, alpha if self.version == 3 else None))
        return len(self.lines)

    def add(self, contour, fill=0, line=0, hole=False):
        self.paths.append((oriented(contour, hole), fill, line))

    def bounds(self):
        return _contour_bounds(self.paths)

    def define(self, shape_id):
        def style_array(items):
            count = len(items)
            assert count < 255
            return bytes((count,)) + b"".join(items)

        xmin, xmax, ymin, ymax = self.bounds()
        # Lines stand out of the path by half their width.
        pad = max([0] + [struct.unpack("<H", style[:2])[0] / TWIPS / 2 for style in self.lines])
        body = (struct.pack("<H", shape_id)
                + rect(int((xmin - pad) * TWIPS), int(math.ceil((xmax + pad) * TWIPS)),
                       int((ymin - pad) * TWIPS), int(math.ceil((ymax + pad) * TWIPS)))
                + style_array(self.fills) + style_array(self.lines)
                + shape_records(self.paths, len(self.fills), len(self.lines)))
        return tag({1: DEFINE_SHAPE, 2: DEFINE_SHAPE2, 3: DEFINE_SHAPE3}[self.version], body)


def bitmap(bitmap_id, width, height, pixels):
    """DefineBitsLossless2 of 32-bit pixels: `pixels` holds width * height
    (a, r, g, b) tuples, rows from the top; colours are premultiplied here."""
    raw = bytearray()
    for a, r, g, b in pixels:
        raw += bytes((a, r * a // 255, g * a // 255, b * a // 255))
    body = struct.pack("<HBHH", bitmap_id, 5, width, height) + zlib.compress(bytes(raw), 9)
    return tag(DEFINE_BITS_LOSSLESS2, body)


EM = 1024  # DefineFont2's em square


class Font:
    """A DefineFont2 of glyph outlines: each glyph a list of (contour, hole)
    in em units with the baseline at y = 0, y growing down."""

    def __init__(self, name, ascent=EM * 4 // 5, descent=EM // 5):
        self.name, self.ascent, self.descent = name, ascent, descent
        self.glyphs = []  # (code, advance, [(contour, hole)])

    def glyph(self, code, advance, contours):
        self.glyphs.append((code, advance, contours))

    def index(self, char):
        for i, (code, _, _) in enumerate(self.glyphs):
            if code == ord(char):
                return i
        raise KeyError(char)

    def advance(self, char):
        return self.glyphs[self.index(char)][1]

    def define(self, font_id):
        shapes, bounds = [], []
        for _, _, contours in self.glyphs:
            # Glyph coordinates are em units as written; the records scale
            # pixels by 20, so they are given divided by 20.
            paths = [(oriented([tuple(v / TWIPS for v in p) for p in c], hole), 1, 0) for c, hole in contours]
            shapes.append(shape_records(paths, 1, 0))
            x0, x1, y0, y1 = _contour_bounds(paths)
            bounds.append(rect(int(x0 * TWIPS), int(math.ceil(x1 * TWIPS)), int(y0 * TWIPS), int(math.ceil(y1 * TWIPS))))
        count = len(self.glyphs)
        offsets, at = [], 4 * (count + 1)
        for s in shapes:
            offsets.append(at)
            at += len(s)
        name = self.name.encode("utf-8")
        flags = 0x80 | 0x08 | 0x04  # layout, wide offsets, wide codes
        body = (struct.pack("<HBBB", font_id, flags, 1, len(name)) + name + struct.pack("<H", count)
                + b"".join(struct.pack("<I", o) for o in offsets) + struct.pack("<I", at) + b"".join(shapes)
                + b"".join(struct.pack("<H", code) for code, _, _ in self.glyphs)
                + struct.pack("<HHh", self.ascent, self.descent, 0)
                + b"".join(struct.pack("<h", advance) for _, advance, _ in self.glyphs)
                + b"".join(bounds) + struct.pack("<H", 0))
        return tag(DEFINE_FONT2, body)


def text(text_id, font, font_id, line, height, rgb, alpha=255):
    """DefineText2: one line of `line` in the font, `height` pixels high, its
    baseline's left end at (0, 0). Gives the tag and the line's width in pixels."""
    scale = height * TWIPS / EM
    glyphs = [(font.index(c), int(round(font.advance(c) * scale))) for c in line]
    width = sum(a for _, a in glyphs)
    glyph_bits = max(signed_bits(len(font.glyphs)) - 1, 1)
    advance_bits = signed_bits(*[a for _, a in glyphs])
    b = Bits()
    for index, advance in glyphs:
        b.unsigned(index, glyph_bits)
        b.signed(advance, advance_bits)
    record = (bytes((0x80 | 0x08 | 0x04 | 0x02 | 0x01,)) + struct.pack("<H", font_id) + colour(rgb, alpha)
              + struct.pack("<hhH", 0, 0, int(height * TWIPS)) + bytes((len(glyphs),)) + b.to_bytes())
    top, bottom = -int(font.ascent * scale), int(font.descent * scale)
    body = (struct.pack("<H", text_id) + rect(0, width, top, bottom) + matrix()
            + bytes((glyph_bits, advance_bits)) + record + b"\x00")
    return tag(DEFINE_TEXT2, body), width / TWIPS


UP, OVER, DOWN, HIT = 1, 2, 4, 8


def button(button_id, records):
    """DefineButton2 without actions: records are (states, character, depth,
    matrix bytes), states a sum of UP, OVER, DOWN and HIT."""
    body = struct.pack("<HBH", button_id, 0, 0)
    for states, character, depth, m in records:
        body += bytes((states,)) + struct.pack("<HH", character, depth) + m + cxform()
    return tag(DEFINE_BUTTON2, body + b"\x00")


def cxform(mult=(256, 256, 256, 256), add=(0, 0, 0, 0)):
    """CXFORMWITHALPHA: multiplications (256 is 1) and additions, red, green, blue, alpha."""
    b = Bits()
    has_add, has_mult = any(add), any(v != 256 for v in mult)
    n = signed_bits(*(list(mult) + list(add)))
    b.unsigned(1 if has_add else 0, 1)
    b.unsigned(1 if has_mult else 0, 1)
    b.unsigned(n, 4)
    for values, present in ((mult, has_mult), (add, has_add)):
        if present:
            for v in values:
                b.signed(v, n)
    return b.to_bytes()


def place(depth, character=None, move=False, colour_transform=None, name=None, **m):
    """PlaceObject2: a new character on a depth, or the one there moved;
    optionally a colour transform (cxform()) and an instance name."""
    flags = 0x04  # has matrix
    if character is not None:
        flags |= 0x02
    if move:
        flags |= 0x01
    if colour_transform is not None:
        flags |= 0x08
    if name is not None:
        flags |= 0x20
    body = bytes((flags,)) + struct.pack("<H", depth)
    if character is not None:
        body += struct.pack("<H", character)
    body += matrix(**m)
    if colour_transform is not None:
        body += colour_transform
    if name is not None:
        body += name.encode("utf-8") + b"\x00"
    return tag(PLACE_OBJECT2, body)


def remove(depth):
    return tag(REMOVE_OBJECT2, struct.pack("<H", depth))


def show_frame():
    return tag(SHOW_FRAME)


def background(rgb):
    return tag(SET_BACKGROUND_COLOR, colour(rgb))


def movie(tags, width, height, rate=12, version=6):
    """The whole file: header, stage, rate, frame count, tags, End. Version 6
    holds every tag used here and needs no FileAttributes tag (8 and later
    would)."""
    frames = sum(1 for t in tags if t == show_frame())
    body = (rect(0, width * TWIPS, 0, height * TWIPS) + struct.pack("<BBH", 0, rate, frames)
            + b"".join(tags) + tag(END))
    return b"FWS" + bytes((version,)) + struct.pack("<I", 8 + len(body)) + body


# Shapes used by the movies.

def rectangle(x, y, w, h):
    return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]


def ellipse(cx, cy, rx, ry, segments=8):
    """Quadratic curves through points on the ellipse, controls outside it."""
    k = 1 / math.cos(math.pi / segments)
    points = []
    for i in range(segments):
        a0 = 2 * math.pi * i / segments
        a1 = 2 * math.pi * (i + 1) / segments
        am = (a0 + a1) / 2
        points.append((cx + rx * math.cos(a1), cy + ry * math.sin(a1),
                       cx + rx * k * math.cos(am), cy + ry * k * math.sin(am)))
    return [points[-1]] + points[:-1]
