"""Shapes and morph shapes: fill styles (solid; linear, radial and focal
gradients with spread and interpolation; bitmap fills, repeating or
clipped, smoothed or not), line styles 1 and 2 (caps, joins, miter limit,
no-scale flags, lines filled like areas), straight and quadratic curved
edges, several style groups in one shape; DefineShape 1-4 and
DefineMorphShape 1-2. Also the outlines the movies draw with (rectangles,
rounded rectangles, ellipses, stars).

Paths are lists of contours; a contour is a list of points, each (x, y) for
a straight edge to it or (x, y, cx, cy) for a curved edge to it with control
point (cx, cy), in pixels. Shape.add() puts its fill on the right-hand side
of each edge as it runs (fill style 1) and turns outer contours clockwise on
screen and holes anticlockwise, so that one fill covers the shape; path()
writes edges as given with both fill sides and a line."""
import math
import struct

from swf_writer import Bits, TWIPS, colour, fixed8, matrix, rect, signed_bits, tag, twips, unsigned_bits

SPREADS = {"pad": 0, "reflect": 1, "repeat": 2}
INTERPOLATIONS = {"rgb": 0, "linear": 1}
CAPS = {"round": 0, "none": 1, "square": 2}
JOINS = {"round": 0, "bevel": 1, "miter": 2}
GRADIENT_SQUARE = 32768  # twips across the gradient square (-16384..16384)


# --- Styles -----------------------------------------------------------------

class Fill:
    """One fill style, written as the shape's version asks."""

    def __init__(self, kind, **fields):
        self.kind, self.fields = kind, fields

    def encode(self, version, morph=False):
        f = self.fields
        if self.kind == "solid":
            return b"\x00" + _rgba(f["rgb"], f["alpha"], version)
        if self.kind in ("linear", "radial", "focal"):
            code = {"linear": 0x10, "radial": 0x12, "focal": 0x13}[self.kind]
            assert self.kind != "focal" or version >= 4, "focal gradients need DefineShape4"
            stops = f["stops"]
            assert 1 <= len(stops) <= (15 if version >= 4 else 8)
            spread, interp = SPREADS[f["spread"]], INTERPOLATIONS[f["interpolation"]]
            assert version >= 4 or (spread, interp) == (0, 0), "spread and interpolation need DefineShape4"
            head = bytes(((spread << 6) | (interp << 4) | len(stops),))
            body = b"".join(bytes((ratio,)) + _rgba(rgb, alpha, version) for ratio, rgb, alpha in stops)
            focal = struct.pack("<h", fixed8(f["focal"])) if self.kind == "focal" else b""
            return bytes((code,)) + matrix(terms=f["matrix"]) + head + body + focal
        code = 0x40 | (0 if f["repeat"] else 0x01) | (0 if f["smooth"] else 0x02)
        return bytes((code,)) + struct.pack("<H", f["bitmap"]) + matrix(terms=f["matrix"])


def _rgba(rgb, alpha, version):
    return colour(rgb, alpha if version >= 3 else None)


def _stops(stops):
    """(ratio, '#RRGGBB'[, alpha]) each; ratios 0..255 ascending."""
    out = []
    for s in stops:
        out.append((int(s[0]), s[1], s[2] if len(s) > 2 else 255))
    assert [s[0] for s in out] == sorted(s[0] for s in out)
    return out


def gradient_box(x, y, w, h, rotate=0.0):
    """The matrix that lays the gradient square over the box (pixels), its
    axis turned by `rotate` degrees; linear gradients run left to right."""
    sx, sy = w * TWIPS / GRADIENT_SQUARE, h * TWIPS / GRADIENT_SQUARE
    ca, sa = math.cos(math.radians(rotate)), math.sin(math.radians(rotate))
    return (ca * sx, sa * sx, -sa * sy, ca * sy, x + w / 2, y + h / 2)


def solid(rgb, alpha=255):
    return Fill("solid", rgb=rgb, alpha=alpha)


def linear(stops, box, spread="pad", interpolation="rgb"):
    """A linear gradient; box: gradient_box() terms or (x, y, w, h)."""
    return Fill("linear", stops=_stops(stops), matrix=_box(box), spread=spread, interpolation=interpolation)


def radial(stops, box, spread="pad", interpolation="rgb"):
    return Fill("radial", stops=_stops(stops), matrix=_box(box), spread=spread, interpolation=interpolation)


def focal(stops, box, focal_point, spread="pad", interpolation="rgb"):
    """A radial gradient whose centre sits at focal_point (-1..1) along its x axis."""
    return Fill("focal", stops=_stops(stops), matrix=_box(box), spread=spread, interpolation=interpolation,
                focal=focal_point)


def bitmap_fill(bitmap_id, x=0.0, y=0.0, scale=1.0, rotate=0.0, repeat=True, smooth=True):
    """A bitmap laid with its top left corner at (x, y), each bitmap pixel
    `scale` pixels wide."""
    ca, sa = math.cos(math.radians(rotate)), math.sin(math.radians(rotate))
    k = scale * TWIPS
    return Fill("bitmap", bitmap=bitmap_id, matrix=(ca * k, sa * k, -sa * k, ca * k, x, y),
                repeat=repeat, smooth=smooth)


def _box(box):
    return gradient_box(*box) if len(box) == 4 else tuple(box)


class Line:
    """A line style: LINESTYLE up to DefineShape3, LINESTYLE2 in DefineShape4."""

    def __init__(self, width, rgb="#000000", alpha=255, cap="round", end_cap=None, join="round", miter=3.0,
                 fill=None, no_hscale=False, no_vscale=False, pixel_hinting=False, no_close=False):
        self.width, self.rgb, self.alpha = width, rgb, alpha
        self.cap, self.end_cap = cap, end_cap or cap
        self.join, self.miter, self.fill = join, miter, fill
        self.no_hscale, self.no_vscale, self.pixel_hinting, self.no_close = no_hscale, no_vscale, pixel_hinting, no_close

    def plain(self):
        return (self.cap == self.end_cap == "round" and self.join == "round" and self.fill is None
                and not (self.no_hscale or self.no_vscale or self.pixel_hinting or self.no_close))

    def encode(self, version):
        width = struct.pack("<H", twips(self.width))
        if version < 4:
            assert self.plain(), "caps, joins and filled lines need DefineShape4"
            return width + _rgba(self.rgb, self.alpha, version)
        return width + self.style_bits() + (self.fill.encode(version) if self.fill is not None
                                            else colour(self.rgb, self.alpha))

    def style_bits(self):
        """LINESTYLE2's caps, join and flags, and the miter limit for a miter join."""
        b = Bits()
        b.unsigned(CAPS[self.cap], 2)
        b.unsigned(JOINS[self.join], 2)
        b.flag(self.fill is not None)
        b.flag(self.no_hscale)
        b.flag(self.no_vscale)
        b.flag(self.pixel_hinting)
        b.unsigned(0, 5)
        b.flag(self.no_close)
        b.unsigned(CAPS[self.end_cap], 2)
        return b.to_bytes() + (struct.pack("<H", fixed8(self.miter)) if self.join == "miter" else b"")


# --- Contours ---------------------------------------------------------------

def _signed_area(contour):
    """Twice the area, positive for clockwise on screen; a curve's control
    point stands in for the curve, close enough for the sign."""
    pts = []
    for p in contour:
        if len(p) == 4:
            pts.append((p[2], p[3]))
        pts.append((p[0], p[1]))
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]))


def reversed_contour(contour):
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


def oriented(contour, hole=False, clockwise=True):
    """Turns a contour clockwise on screen (anticlockwise for a hole), or the
    other way round with clockwise=False."""
    is_clockwise = _signed_area(contour) > 0  # y grows downwards on screen
    if is_clockwise == (clockwise != hole):
        return list(contour)
    return reversed_contour(contour)


def transformed(contour, terms):
    """The contour under (a, b, c, d, tx, ty), control points too."""
    a, b, c, d, tx, ty = terms

    def t(x, y):
        return (a * x + c * y + tx, b * x + d * y + ty)

    return [t(*p[:2]) + (t(*p[2:4]) if len(p) == 4 else ()) for p in contour]


def moved(contour, dx, dy, scale=1.0):
    return transformed(contour, (scale, 0, 0, scale, dx, dy))


def _curve_extent(p0, c, p1):
    """The extreme values of a quadratic curve along one axis."""
    values = [p0, p1]
    den = p0 - 2 * c + p1
    if den:
        t = (p0 - c) / den
        if 0 < t < 1:
            values.append((1 - t) ** 2 * p0 + 2 * (1 - t) * t * c + t * t * p1)
    return values


def contour_bounds(contours):
    """(xmin, xmax, ymin, ymax) of closed contours, curves exactly."""
    xs, ys = [], []
    for contour in contours:
        prev = contour[-1]
        for p in contour:
            if len(p) == 4:
                xs += _curve_extent(prev[0], p[2], p[0])
                ys += _curve_extent(prev[1], p[3], p[1])
            else:
                xs.append(p[0])
                ys.append(p[1])
            prev = p
    return min(xs), max(xs), min(ys), max(ys)


def rectangle(x, y, w, h):
    return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]


def rounded_rectangle(x, y, w, h, r):
    """Straight sides and quarter curves (one quadratic each) at the corners."""
    r = min(r, w / 2, h / 2)
    return [(x + r, y), (x + w - r, y), (x + w, y + r, x + w, y), (x + w, y + h - r),
            (x + w - r, y + h, x + w, y + h), (x + r, y + h), (x, y + h - r, x, y + h), (x, y + r),
            (x + r, y, x, y)]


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


def arc(cx, cy, r, start, end, segments=4):
    """Points along a circle from angle `start` to `end` (degrees, clockwise
    on screen from the x axis), each a quadratic curve; the first point is
    the arc's start, a plain point."""
    a0, a1 = math.radians(start), math.radians(end)
    step = (a1 - a0) / segments
    k = 1 / math.cos(step / 2)
    points = [(cx + r * math.cos(a0), cy + r * math.sin(a0))]
    for i in range(1, segments + 1):
        a, am = a0 + step * i, a0 + step * (i - 0.5)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a), cx + r * k * math.cos(am), cy + r * k * math.sin(am)))
    return points


def star(cx, cy, outer, inner, points=5, bulge=None):
    """A star of straight edges; or, with a bulge (pixels, 0 too), of curves
    that bow its edges outwards by that much."""
    corners = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + math.pi * i / points
        corners.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    if bulge is None:
        return corners
    contour = []
    for i, (x, y) in enumerate(corners):
        px, py = corners[i - 1]
        mx, my = (px + x) / 2, (py + y) / 2
        # Push the middle of the edge away from the centre.
        dx, dy = mx - cx, my - cy
        length = math.hypot(dx, dy) or 1
        contour.append((x, y, mx + dx / length * bulge, my + dy / length * bulge))
    return contour


# --- Shape records ----------------------------------------------------------

class _Group:
    def __init__(self):
        self.fills, self.lines, self.paths = [], [], []


def _edges_bits(b, contour, closed, pos):
    """Edge records from the pen position `pos` (twips) along the contour;
    returns the pen position after."""
    x, y = pos
    points = contour[1:] + (contour[:1] if closed else [])
    for p in points:
        ex, ey = twips(p[0]), twips(p[1])
        b.unsigned(1, 1)  # edge
        if len(p) == 4:
            cx, cy = twips(p[2]), twips(p[3])
            d = (cx - x, cy - y, ex - cx, ey - cy)
            n = max(signed_bits(*d), 2)
            b.unsigned(0, 1)  # curved
            b.unsigned(n - 2, 4)
            for v in d:
                b.signed(v, n)
        else:
            dx, dy = ex - x, ey - y
            n = max(signed_bits(dx, dy), 2)
            b.unsigned(1, 1)  # straight
            b.unsigned(n - 2, 4)
            if dx and dy:
                b.unsigned(1, 1)  # general line
                b.signed(dx, n)
                b.signed(dy, n)
            else:
                b.unsigned(0, 1)
                b.flag(dx == 0)  # vertical?
                b.signed(dy if dx == 0 else dx, n)
        x, y = ex, ey
    return x, y


def _style_arrays(fills, lines, version, morph=False):
    def array(items):
        count = len(items)
        if count < 255:
            return bytes((count,)) + b"".join(items)
        assert version >= 2 and count < 65536
        return b"\xff" + struct.pack("<H", count) + b"".join(items)

    return array([f.encode(version) for f in fills]) + array([ln.encode(version) for ln in lines])


def _style_change(b, start, fill0, fill1, line, bits, new_styles=None):
    """A style change record: the move to `start` (twips), both fills and
    the line (each written when the shape has such styles), and new style
    arrays when given (then `bits` become the new arrays' bit counts)."""
    fill_bits, line_bits = bits
    b.unsigned(0, 1)  # not an edge
    b.flag(new_styles is not None)
    b.flag(line_bits > 0)
    b.flag(fill_bits > 0)
    b.flag(fill_bits > 0)
    b.unsigned(1, 1)  # move to
    n = signed_bits(*start)
    b.unsigned(n, 5)
    b.signed(start[0], n)
    b.signed(start[1], n)
    if fill_bits:
        b.unsigned(fill0, fill_bits)
        b.unsigned(fill1, fill_bits)
    if line_bits:
        b.unsigned(line, line_bits)


def _start(contour):
    return twips(contour[0][0]), twips(contour[0][1])


class Shape:
    """One shape character: groups of style arrays, each with its paths."""

    def __init__(self, version=1):
        assert version in (1, 2, 3, 4)
        self.version = version
        self.groups = [_Group()]
        self.winding = False  # DefineShape4: the non-zero winding rule for its fills

    def fill(self, style, alpha=255):
        """Adds a fill style (a Fill, or '#RRGGBB' for a solid one) to the
        current group; returns its index."""
        group = self.groups[-1]
        group.fills.append(solid(style, alpha) if isinstance(style, str) else style)
        return len(group.fills)

    def line(self, width, rgb="#000000", alpha=255, **options):
        """Adds a line style (see Line for the options); returns its index."""
        group = self.groups[-1]
        group.lines.append(width if isinstance(width, Line) else Line(width, rgb, alpha, **options))
        return len(group.lines)

    def new_styles(self):
        """Later styles and paths go into new style arrays, drawn above the earlier ones."""
        assert self.version >= 2, "new styles need DefineShape2"
        self.groups.append(_Group())

    def add(self, contour, fill=0, line=0, hole=False):
        """A closed contour with `fill` inside (on the right-hand side as it runs)."""
        self.groups[-1].paths.append((oriented(contour, hole), 0, fill, line, True))

    def path(self, points, fill0=0, fill1=0, line=0, closed=False):
        """Edges as given: fill0 on their left, fill1 on their right."""
        self.groups[-1].paths.append((list(points), fill0, fill1, line, closed))

    def _extent(self):
        contours, pad = [], 0.0
        for g in self.groups:
            for contour, _, _, line, _ in g.paths:
                contours.append(contour)
                if line:
                    pad = max(pad, g.lines[line - 1].width / 2)
        return contour_bounds(contours), pad

    def bounds(self):
        """(xmin, xmax, ymin, ymax) of the edges, in pixels."""
        return self._extent()[0]

    def records(self):
        """The SHAPE records after the first style arrays, and those arrays."""
        b = Bits()
        first = self.groups[0]
        bits = (unsigned_bits(len(first.fills)), unsigned_bits(len(first.lines)))
        b.unsigned(bits[0], 4)
        b.unsigned(bits[1], 4)
        pos = (0, 0)
        for index, group in enumerate(self.groups):
            for k, (contour, fill0, fill1, line, closed) in enumerate(group.paths):
                new = None
                if index > 0 and k == 0:
                    new = (unsigned_bits(len(group.fills)), unsigned_bits(len(group.lines)))
                if new is not None:
                    # Move, then the new arrays; their styles are chosen by a second record.
                    _style_change(b, _start(contour), 0, 0, 0, bits, new_styles=True)
                    bits = new
                    arrays = _style_arrays(group.fills, group.lines, self.version)
                    b.bits += [0] * (-len(b.bits) % 8)
                    for byte in arrays:
                        b.unsigned(byte, 8)
                    b.unsigned(bits[0], 4)
                    b.unsigned(bits[1], 4)
                _style_change(b, _start(contour), fill0, fill1, line, bits)
                pos = _edges_bits(b, contour, closed, _start(contour))
        b.unsigned(0, 6)  # end of shape
        return _style_arrays(first.fills, first.lines, self.version), b.to_bytes()

    def define(self, shape_id):
        (xmin, xmax, ymin, ymax), pad = self._extent()
        edge_rect = _twip_rect(xmin, xmax, ymin, ymax)
        shape_rect = _twip_rect(xmin - pad, xmax + pad, ymin - pad, ymax + pad)
        arrays, records = self.records()
        body = struct.pack("<H", shape_id) + shape_rect
        if self.version == 4:
            strokes = [ln for g in self.groups for ln in g.lines]
            scaling = any(not (ln.no_hscale or ln.no_vscale) for ln in strokes)
            non_scaling = any(ln.no_hscale or ln.no_vscale for ln in strokes)
            body += edge_rect + bytes(((0x04 if self.winding else 0) | (0x02 if non_scaling else 0)
                                       | (0x01 if scaling else 0),))
        return tag({1: "DefineShape", 2: "DefineShape2", 3: "DefineShape3", 4: "DefineShape4"}[self.version],
                   body + arrays + records)


def _twip_rect(xmin, xmax, ymin, ymax):
    return rect(int(math.floor(xmin * TWIPS)), int(math.ceil(xmax * TWIPS)),
                int(math.floor(ymin * TWIPS)), int(math.ceil(ymax * TWIPS)))


# --- Morph shapes -----------------------------------------------------------

class Morph_Fill:
    """A fill style at the start and at the end of a morph: two Fills of one kind."""

    def __init__(self, start, end):
        assert start.kind == end.kind and start.kind != "focal"
        self.start, self.end = start, end

    def encode(self):
        s, e = self.start.fields, self.end.fields
        kind = self.start.kind
        if kind == "solid":
            return b"\x00" + colour(s["rgb"], s["alpha"]) + colour(e["rgb"], e["alpha"])
        if kind in ("linear", "radial"):
            assert len(s["stops"]) == len(e["stops"])
            out = bytes(({"linear": 0x10, "radial": 0x12}[kind],)) + matrix(terms=s["matrix"]) + matrix(terms=e["matrix"])
            out += bytes((len(s["stops"]),))
            for (r0, c0, a0), (r1, c1, a1) in zip(s["stops"], e["stops"]):
                out += bytes((r0,)) + colour(c0, a0) + bytes((r1,)) + colour(c1, a1)
            return out
        code = 0x40 | (0 if s["repeat"] else 0x01) | (0 if s["smooth"] else 0x02)
        return bytes((code,)) + struct.pack("<H", s["bitmap"]) + matrix(terms=s["matrix"]) + matrix(terms=e["matrix"])


class Morph_Line:
    """A line style at the start and at the end of a morph."""

    def __init__(self, start, end):
        self.start, self.end = start, end

    def encode(self, version):
        s, e = self.start, self.end
        widths = struct.pack("<HH", twips(s.width), twips(e.width))
        if version == 1:
            assert s.plain() and e.plain()
            return widths + colour(s.rgb, s.alpha) + colour(e.rgb, e.alpha)
        out = widths + s.style_bits()
        if s.fill is not None:
            return out + Morph_Fill(s.fill, e.fill).encode()
        return out + colour(s.rgb, s.alpha) + colour(e.rgb, e.alpha)


class Morph_Shape:
    """A shape that changes from its start to its end: each contour is given
    twice, with the same edges (the same count and kinds) in both."""

    def __init__(self, version=1):
        assert version in (1, 2)
        self.version = version
        self.fills, self.lines = [], []
        self.contours = []  # (start, end, fill, line)

    def fill(self, start, end):
        self.fills.append(Morph_Fill(start, end))
        return len(self.fills)

    def line(self, start, end):
        """Two Lines (the start's caps, joins and flags count)."""
        self.lines.append(Morph_Line(start, end))
        return len(self.lines)

    def add(self, start, end, fill=0, line=0):
        """One closed contour at both ends, oriented by its start."""
        assert len(start) == len(end) and all(len(p) == len(q) for p, q in zip(start, end))
        if oriented(start) != list(start):
            start, end = reversed_contour(start), reversed_contour(end)
        self.contours.append((list(start), list(end), fill, line))

    def define(self, shape_id):
        v = self.version
        fill_bits, line_bits = unsigned_bits(len(self.fills)), unsigned_bits(len(self.lines))

        def arrays():
            def array(items):
                if len(items) < 255:
                    return bytes((len(items),)) + b"".join(items)
                return b"\xff" + struct.pack("<H", len(items)) + b"".join(items)
            return array([f.encode() for f in self.fills]) + array([ln.encode(v) for ln in self.lines])

        def edges(which, with_styles):
            b = Bits()
            bits = (fill_bits, line_bits) if with_styles else (0, 0)
            b.unsigned(bits[0], 4)
            b.unsigned(bits[1], 4)
            for item in self.contours:
                contour, fill, line = item[which], item[2], item[3]
                _style_change(b, _start(contour), 0, fill, line, bits)
                _edges_bits(b, contour, True, _start(contour))
            b.unsigned(0, 6)
            return b.to_bytes()

        def bounds(which):
            box = contour_bounds([c[which] for c in self.contours])
            pad = max([0.0] + [getattr(ln, "start" if which == 0 else "end").width / 2 for ln in self.lines])
            return box, pad

        (s_box, s_pad), (e_box, e_pad) = bounds(0), bounds(1)
        start_rect = _twip_rect(s_box[0] - s_pad, s_box[1] + s_pad, s_box[2] - s_pad, s_box[3] + s_pad)
        end_rect = _twip_rect(e_box[0] - e_pad, e_box[1] + e_pad, e_box[2] - e_pad, e_box[3] + e_pad)
        head = struct.pack("<H", shape_id) + start_rect + end_rect
        if v == 2:
            strokes = [ln.start for ln in self.lines]
            non_scaling = any(ln.no_hscale or ln.no_vscale for ln in strokes)
            scaling = any(not (ln.no_hscale or ln.no_vscale) for ln in strokes)
            head += _twip_rect(*s_box) + _twip_rect(*e_box) + bytes(((0x02 if non_scaling else 0) | (0x01 if scaling else 0),))
        start_part = arrays() + edges(0, True)
        return tag("DefineMorphShape" if v == 1 else "DefineMorphShape2",
                   head + struct.pack("<I", len(start_part)) + start_part + edges(1, False))
