"""Writes small uncompressed Flash movies (FWS) from shapes: solid fills,
line styles, straight and quadratic curved edges, placed by matrices on
depths, frame by frame. Python 3 standard library only.

Coordinates are in pixels and become twips (1/20 pixel). Paths are lists of
contours; a contour is a list of points, each (x, y) for a straight edge to
it or (x, y, cx, cy) for a curved edge to it with control point (cx, cy).
Fills lie on the right-hand side of each edge as the path runs; outer
contours are turned clockwise on screen and holes anticlockwise, so that
one fill style (fill style 1) covers every shape."""
import math
import struct

TWIPS = 20

# Tag codes of the format.
END, SHOW_FRAME, DEFINE_SHAPE, SET_BACKGROUND_COLOR = 0, 1, 2, 9
DEFINE_SHAPE2, PLACE_OBJECT2, REMOVE_OBJECT2, DEFINE_SHAPE3 = 22, 26, 28, 32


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


class Shape:
    """One shape character: fill and line styles, then contours."""

    def __init__(self, version=1):
        assert version in (1, 2, 3)
        self.version = version
        self.fills = []
        self.lines = []
        self.paths = []  # (contour, fill index or 0, line index or 0)

    def fill(self, rgb, alpha=255):
        self.fills.append(colour(rgb, alpha if self.version == 3 else None))
        return len(self.fills)

    def line(self, width, rgb, alpha=255):
        self.lines.append(struct.pack("<H", int(width * TWIPS)) + colour(rgb, alpha if self.version == 3 else None))
        return len(self.lines)

    def add(self, contour, fill=0, line=0, hole=False):
        self.paths.append((oriented(contour, hole), fill, line))

    def bounds(self):
        xs, ys = [], []
        for contour, _, _ in self.paths:
            for p in contour:
                xs += [p[0]] + ([p[2]] if len(p) == 4 else [])
                ys += [p[1]] + ([p[3]] if len(p) == 4 else [])
        return min(xs), max(xs), min(ys), max(ys)

    def define(self, shape_id):
        def style_array(items):
            count = len(items)
            assert count < 255
            return bytes((count,)) + b"".join(items)

        fills = style_array([b"\x00" + f for f in self.fills])  # 0x00: solid fill
        lines = style_array(self.lines)
        fill_bits = signed_bits(len(self.fills)) - 1 if self.fills else 0
        line_bits = signed_bits(len(self.lines)) - 1 if self.lines else 0
        fill_bits = max(fill_bits, 1 if self.fills else 0)
        line_bits = max(line_bits, 1 if self.lines else 0)
        b = Bits()
        b.unsigned(fill_bits, 4)
        b.unsigned(line_bits, 4)
        x, y = 0, 0  # pen position in twips
        for contour, fill, line in self.paths:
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
                b.unsigned(1, 1)  # edge
                if len(p) == 4:
                    cx, cy = int(round(p[2] * TWIPS)), int(round(p[3] * TWIPS))
                    d = (cx - x, cy - y, ex - cx, ey - cy)
                    n = max(signed_bits(*d), 2)
                    b.unsigned(0, 1)  # curved
                    b.unsigned(n - 2, 4)
                    for v in d:
                        b.signed(v, n)
                else:
                    dx, dy = ex - x, ey - y
                    if (dx, dy) == (0, 0):
                        continue
                    n = max(signed_bits(dx, dy), 2)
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
        xmin, xmax, ymin, ymax = self.bounds()
        # Lines stand out of the path by half their width.
        pad = max([0] + [struct.unpack("<H", style[:2])[0] / TWIPS / 2 for style in self.lines])
        body = (struct.pack("<H", shape_id)
                + rect(int((xmin - pad) * TWIPS), int(math.ceil((xmax + pad) * TWIPS)),
                       int((ymin - pad) * TWIPS), int(math.ceil((ymax + pad) * TWIPS)))
                + fills + lines + b.to_bytes())
        return tag({1: DEFINE_SHAPE, 2: DEFINE_SHAPE2, 3: DEFINE_SHAPE3}[self.version], body)


def place(depth, character=None, move=False, **m):
    """PlaceObject2: a new character on a depth, or the one there moved."""
    flags = 0x04  # has matrix
    if character is not None:
        flags |= 0x02
    if move:
        flags |= 0x01
    body = bytes((flags,)) + struct.pack("<H", depth)
    if character is not None:
        body += struct.pack("<H", character)
    return tag(PLACE_OBJECT2, body + matrix(**m))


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
