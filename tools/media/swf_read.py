"""Readers of a movie's records, as the format describes them and
independently of the writer: bit fields, rectangles, matrices, colour
transforms; fill and line styles and shape records (DefineShape 1-4, new
style arrays, morph shapes); bitmaps (the zlib data holds the pixels the
sizes ask for, JPEG data starts and ends as JPEG does); fonts, texts and
edit texts; actions (every record, branches, constant pool indices, blocks);
clip actions and filters; buttons; sounds (PCM and ADPCM lengths, MP3
frames from their headers, sound info). Each reader checks what it reads
and raises Bad with what is wrong. swf_check puts them together."""
import struct
import zlib

import swf_actions

TAG = {
    0: "End", 1: "ShowFrame", 2: "DefineShape", 9: "SetBackgroundColor", 10: "DefineFont", 11: "DefineText",
    12: "DoAction", 14: "DefineSound", 15: "StartSound", 17: "DefineButtonSound", 18: "SoundStreamHead",
    19: "SoundStreamBlock", 20: "DefineBitsLossless", 21: "DefineBitsJPEG2", 22: "DefineShape2",
    26: "PlaceObject2", 28: "RemoveObject2", 32: "DefineShape3", 33: "DefineText2", 34: "DefineButton2",
    35: "DefineBitsJPEG3", 36: "DefineBitsLossless2", 37: "DefineEditText", 39: "DefineSprite", 43: "FrameLabel",
    45: "SoundStreamHead2", 46: "DefineMorphShape", 48: "DefineFont2", 56: "ExportAssets", 59: "DoInitAction",
    65: "ScriptLimits", 69: "FileAttributes", 70: "PlaceObject3", 75: "DefineFont3", 83: "DefineShape4",
    84: "DefineMorphShape2", 88: "DefineFontName",
}
class Bad(ValueError):
    pass


def need(condition, message, *args):
    if not condition:
        raise Bad(message % args if args else message)


class Reader:
    def __init__(self, data, pos=0):
        self.data, self.pos, self.bit = data, pos, 0

    def align(self):
        if self.bit:
            self.pos, self.bit = self.pos + 1, 0

    def ub(self, n):
        v = 0
        for _ in range(n):
            need(self.pos < len(self.data), "bits run past the end")
            v = (v << 1) | ((self.data[self.pos] >> (7 - self.bit)) & 1)
            self.bit += 1
            if self.bit == 8:
                self.pos, self.bit = self.pos + 1, 0
        return v

    def sb(self, n):
        v = self.ub(n)
        return v - (1 << n) if n and v & (1 << (n - 1)) else v

    def take(self, fmt):
        self.align()
        size = struct.calcsize(fmt)
        need(self.pos + size <= len(self.data), "bytes run past the end")
        v = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += size
        return v if len(v) > 1 else v[0]

    def bytes(self, n):
        self.align()
        need(0 <= n and self.pos + n <= len(self.data), "bytes run past the end")
        v = self.data[self.pos:self.pos + n]
        self.pos += n
        return v

    def string(self):
        self.align()
        end = self.data.find(b"\0", self.pos)
        need(end >= 0, "a string without its end")
        v = self.data[self.pos:end].decode("utf-8")
        self.pos = end + 1
        return v

    def rest(self):
        self.align()
        return len(self.data) - self.pos

    def rect(self):
        self.align()
        n = self.ub(5)
        r = [self.sb(n) for _ in range(4)]
        self.align()
        return r

    def matrix(self):
        self.align()
        m = [1.0, 0.0, 0.0, 1.0, 0, 0]  # a, b, c, d, tx, ty (twips)
        if self.ub(1):
            n = self.ub(5)
            m[0], m[3] = self.sb(n) / 65536, self.sb(n) / 65536
        if self.ub(1):
            n = self.ub(5)
            m[1], m[2] = self.sb(n) / 65536, self.sb(n) / 65536
        n = self.ub(5)
        m[4], m[5] = self.sb(n), self.sb(n)
        self.align()
        return m

    def cxform(self, alpha=True):
        self.align()
        has_add, has_mult, n = self.ub(1), self.ub(1), self.ub(4)
        count = 4 if alpha else 3
        mult = [self.sb(n) for _ in range(count)] if has_mult else [256] * count
        add = [self.sb(n) for _ in range(count)] if has_add else [0] * count
        self.align()
        return mult, add

    def colour(self, alpha):
        return self.take("BBBB" if alpha else "BBB")

    def done(self, what):
        self.align()
        need(self.pos == len(self.data), "%s: %d bytes left over", what, len(self.data) - self.pos)


def split_tag(data):
    """(code, body) of one tag at the start of data."""
    header = struct.unpack_from("<H", data)[0]
    code, length, at = header >> 6, header & 0x3F, 2
    if length == 0x3F:
        length, at = struct.unpack_from("<I", data, 2)[0], 6
    return code, data[at:at + length]


# --- Styles and shapes --------------------------------------------------------

def read_gradient(r, alpha, focal, morph):
    if morph:
        count = r.take("B")
        need(1 <= count <= 15, "a morph gradient of %d stops", count)
        return {"stops": [(r.take("B"), r.colour(True), r.take("B"), r.colour(True)) for _ in range(count)]}
    r.align()
    spread, interp, count = r.ub(2), r.ub(2), r.ub(4)
    need(spread != 3 and interp < 2, "reserved spread or interpolation mode")
    need(count >= 1, "a gradient without stops")
    stops = [(r.take("B"), r.colour(alpha)) for _ in range(count)]
    need([s[0] for s in stops] == sorted(s[0] for s in stops), "gradient ratios out of order")
    g = {"spread": spread, "interpolation": interp, "stops": stops}
    if focal:
        g["focal"] = r.take("<h") / 256
        need(-1 <= g["focal"] <= 1, "focal point outside -1..1")
    return g


def read_fill(r, version, morph=False):
    kind = r.take("B")
    alpha = version >= 3 or morph
    if kind == 0x00:
        return {"kind": "solid", "color": r.colour(alpha), **({"end": r.colour(True)} if morph else {})}
    if kind in (0x10, 0x12, 0x13):
        need(kind != 0x13 or version >= 4 or morph, "a focal gradient before DefineShape4")
        m = [r.matrix()] + ([r.matrix()] if morph else [])
        g = read_gradient(r, alpha, kind == 0x13 and not morph, morph)
        need(version >= 4 or morph or (g["spread"], g["interpolation"]) == (0, 0), "spread modes before DefineShape4")
        return {"kind": {0x10: "linear", 0x12: "radial", 0x13: "focal"}[kind], "matrix": m, **g}
    if kind in (0x40, 0x41, 0x42, 0x43):
        bitmap = r.take("<H")
        m = [r.matrix()] + ([r.matrix()] if morph else [])
        return {"kind": "bitmap", "bitmap": bitmap, "repeat": not kind & 1, "smooth": not kind & 2, "matrix": m}
    raise Bad("fill style type 0x%02x" % kind)


def read_line(r, version, morph=False):
    widths = r.take("<HH") if morph else (r.take("<H"),)
    if version < 4 and not (morph and version == 2):
        colours = (r.colour(version >= 3 or morph),) + ((r.colour(True),) if morph else ())
        return {"width": widths, "color": colours}
    r.align()
    start_cap, join, has_fill = r.ub(2), r.ub(2), r.ub(1)
    no_h, no_v, hinting = r.ub(1), r.ub(1), r.ub(1)
    need(r.ub(5) == 0, "reserved line style bits set")
    no_close, end_cap = r.ub(1), r.ub(2)
    need(start_cap < 3 and end_cap < 3 and join < 3, "a cap or join style of no meaning")
    line = {"width": widths, "caps": (start_cap, end_cap), "join": join, "no_scale": (no_h, no_v),
            "pixel_hinting": hinting, "no_close": no_close}
    if join == 2:
        line["miter"] = r.take("<H") / 256
    if has_fill:
        line["fill"] = read_fill(r, 4, morph)
    else:
        line["color"] = (r.colour(True),) + ((r.colour(True),) if morph else ())
    return line


def read_styles(r, version, morph=False):
    def count():
        n = r.take("B")
        if n == 0xFF and (version >= 2 or morph):
            n = r.take("<H")
        return n

    fills = [read_fill(r, version, morph) for _ in range(count())]
    lines = [read_line(r, version, morph) for _ in range(count())]
    return fills, lines


def read_records(r, version, fills, lines, what):
    """SHAPE records; returns (paths, style groups). A path is
    [fill0, fill1, line, group, [("M", x, y), ("L", x, y) or ("Q", cx, cy, x, y)...]]."""
    r.align()
    fill_bits, line_bits = r.ub(4), r.ub(4)
    groups = [(fills, lines)]
    x = y = 0
    paths, current = [], None
    state = [0, 0, 0]
    while True:
        if r.ub(1) == 0:
            flags = r.ub(5)
            if flags == 0:
                break
            new_styles, line_f, fill1_f, fill0_f, move = [(flags >> s) & 1 for s in (4, 3, 2, 1, 0)]
            if move:
                n = r.ub(5)
                x, y = r.sb(n), r.sb(n)
            if fill0_f:
                state[0] = r.ub(fill_bits)
            if fill1_f:
                state[1] = r.ub(fill_bits)
            if line_f:
                state[2] = r.ub(line_bits)
            if new_styles:
                need(version >= 2, "%s: new styles in DefineShape", what)
                groups.append(read_styles(r, version))
                r.align()
                fill_bits, line_bits = r.ub(4), r.ub(4)
            fs, ls = groups[-1]
            for value, limit in ((state[0], len(fs)), (state[1], len(fs)), (state[2], len(ls))):
                need(value <= limit, "%s: style index %d of %d", what, value, limit)
            current = [state[0], state[1], state[2], len(groups) - 1, [("M", x, y)]]
            paths.append(current)
        else:
            if current is None:
                current = [0, 0, 0, 0, [("M", x, y)]]
                paths.append(current)
            straight = r.ub(1)
            n = r.ub(4) + 2
            if straight:
                if r.ub(1):
                    dx, dy = r.sb(n), r.sb(n)
                elif r.ub(1):
                    dx, dy = 0, r.sb(n)
                else:
                    dx, dy = r.sb(n), 0
                x, y = x + dx, y + dy
                current[4].append(("L", x, y))
            else:
                cx, cy = x + r.sb(n), y + r.sb(n)
                x, y = cx + r.sb(n), cy + r.sb(n)
                current[4].append(("Q", cx, cy, x, y))
    r.align()
    return paths, groups


def check_contours(paths, bounds, margin, what):
    """Filled runs close up, fill by fill (a run may be closed by others);
    every point lies within the bounds."""
    ends = {}
    for f0, f1, ln, group, points in paths:
        if len(points) < 2:
            continue
        for fill in (f0, f1):
            if fill:
                key = (group, fill)
                ends.setdefault(key, []).append((points[0][1:3], points[-1][-2:]))
        for p in points:
            px, py = p[-2], p[-1]
            need(bounds[0] - margin <= px <= bounds[1] + margin and bounds[2] - margin <= py <= bounds[3] + margin,
                 "%s: the point (%d, %d) lies outside the bounds %s", what, px, py, bounds)
    for key, runs in ends.items():
        balance = {}
        for start, end in runs:
            balance[start] = balance.get(start, 0) + 1
            balance[end] = balance.get(end, 0) - 1
        need(all(v == 0 for v in balance.values()), "%s: fill %s has an open contour", what, key)


def read_shape(body, version):
    r = Reader(body)
    shape_id = r.take("<H")
    bounds = r.rect()
    edge_bounds = bounds
    flags = 0
    if version == 4:
        edge_bounds = r.rect()
        flags = r.take("B")
        need(flags & 0xF8 == 0, "reserved DefineShape4 flags set")
    fills, lines = read_styles(r, version)
    what = "shape %d" % shape_id
    paths, groups = read_records(r, version, fills, lines, what)
    r.done(what)
    widest = max([0] + [line["width"][0] for _, ls in groups for line in ls])
    check_contours(paths, bounds, 2 * 20 + widest, what)
    need(edge_bounds[0] >= bounds[0] and edge_bounds[1] <= bounds[1], "%s: edge bounds outside the bounds", what)
    return shape_id, {"kind": "shape", "version": version, "bounds": bounds, "edge_bounds": edge_bounds,
                      "groups": groups, "paths": paths, "winding": bool(flags & 0x04)}


def read_morph(body, version):
    r = Reader(body)
    shape_id = r.take("<H")
    start_bounds, end_bounds = r.rect(), r.rect()
    if version == 2:
        r.rect()
        r.rect()
        need(r.take("B") & 0xFC == 0, "reserved DefineMorphShape2 flags set")
    offset = r.take("<I")
    end_at = r.pos + offset
    fills, lines = read_styles(r, version, morph=True)
    what = "morph shape %d" % shape_id
    start, _ = read_records(r, 3, fills, lines, what)
    need(r.pos == end_at, "%s: the end edges' offset is wrong", what)
    end, _ = read_records(r, 3, fills, lines, what)
    r.done(what)

    def edge_count(paths):
        return [len(p[4]) - 1 for p in paths if len(p[4]) > 1]

    need(sum(edge_count(start)) == sum(edge_count(end)), "%s: %d edges at the start, %d at the end", what,
         sum(edge_count(start)), sum(edge_count(end)))
    check_contours(start, start_bounds, 40 + max([0] + [ln["width"][0] for ln in lines]), what)
    return shape_id, {"kind": "morph", "version": version, "fills": fills, "lines": lines, "start": start,
                      "end": end, "bounds": start_bounds}


# --- Bitmaps ---------------------------------------------------------------

def check_jpeg(data, what):
    need(data[:2] == b"\xff\xd8" and data.rstrip(b"\0")[-2:] == b"\xff\xd9", "%s: not JPEG data", what)
    # Walk the markers up to the scan: each segment's length within the data.
    pos, size = 2, None
    while pos + 4 <= len(data):
        need(data[pos] == 0xFF, "%s: a JPEG segment without its marker", what)
        marker, length = data[pos + 1], struct.unpack_from(">H", data, pos + 2)[0]
        if marker in (0xC0, 0xC1, 0xC2):
            size = struct.unpack_from(">HH", data, pos + 5)
        if marker == 0xDA:
            break
        pos += 2 + length
    need(size is not None, "%s: no frame header in the JPEG data", what)
    return size[1], size[0]


def read_bitmap(code, body):
    r = Reader(body)
    bitmap_id = r.take("<H")
    what = "bitmap %d" % bitmap_id
    name = TAG[code]
    if name == "DefineBitsJPEG2":
        width, height = check_jpeg(body[2:], what)
        return bitmap_id, {"kind": "bitmap", "format": "jpeg", "width": width, "height": height}
    if name == "DefineBitsJPEG3":
        offset = r.take("<I")
        width, height = check_jpeg(r.bytes(offset), what)
        alpha = zlib.decompress(body[r.pos:])
        need(len(alpha) == width * height, "%s: an alpha plane of %d bytes for %dx%d", what, len(alpha), width, height)
        return bitmap_id, {"kind": "bitmap", "format": "jpeg+alpha", "width": width, "height": height}
    fmt, width, height = r.take("<BHH")
    alpha = name == "DefineBitsLossless2"
    need(fmt in (3, 5) or (fmt == 4 and not alpha), "%s: bitmap format %d", what, fmt)
    colours = r.take("B") + 1 if fmt == 3 else 0
    data = zlib.decompress(body[r.pos:])
    if fmt == 3:
        row = (width + 3) // 4 * 4
        expected = colours * (4 if alpha else 3) + row * height
        table = data[:colours * (4 if alpha else 3)]
        pixels = data[len(table):]
        need(all(i < colours for y in range(height) for i in pixels[y * row:y * row + width]),
             "%s: a colour index past the table", what)
    elif fmt == 4:
        expected = (width * 2 + 3) // 4 * 4 * height
    else:
        expected = width * height * 4
        if alpha:
            need(all(data[i + c] <= data[i] for i in range(0, len(data), 4) for c in (1, 2, 3)),
                 "%s: a colour above its alpha (not premultiplied)", what)
    need(len(data) == expected, "%s: %d bytes of pixels, %d expected", what, len(data), expected)
    return bitmap_id, {"kind": "bitmap", "format": "lossless%s %d" % ("2" if alpha else "", fmt),
                       "width": width, "height": height, "pixels": data}


# --- Fonts and text -----------------------------------------------------------

def read_font(body, version):
    r = Reader(body)
    font_id = r.take("<H")
    flags, language, name_length = r.take("<BBB")
    name = r.bytes(name_length).decode("utf-8")
    count = r.take("<H")
    what = "font %d" % font_id
    wide_offsets, wide_codes, has_layout = flags & 0x08, flags & 0x04, flags & 0x80
    need(wide_codes, "%s: narrow codes (SWF 6 and later need wide ones)", what)
    table = r.pos
    glyphs = []
    if count or r.rest():
        fmt = "<I" if wide_offsets else "<H"
        offsets = [r.take(fmt) for _ in range(count + 1)]
        need(offsets == sorted(offsets) and offsets[0] == (count + 1) * struct.calcsize(fmt),
             "%s: glyph offsets out of order", what)
        for i in range(count):
            g = Reader(body[table + offsets[i]:table + offsets[i + 1]])
            paths, _ = read_records(g, 3, [{}], [], "%s glyph %d" % (what, i))
            g.done("%s glyph %d" % (what, i))
            need(not paths or paths[0][0] == 1 or paths[0][1] == 1, "%s glyph %d: its first record sets no fill", what, i)
            glyphs.append(paths)
        r.pos = table + offsets[count]
    codes = [r.take("<H") for _ in range(count)]
    need(codes == sorted(set(codes)), "%s: codes not ascending", what)
    layout = None
    if has_layout:
        ascent, descent, leading = r.take("<HHh")
        advances = [r.take("<h") for _ in range(count)]
        bounds = [r.rect() for _ in range(count)]
        kerning = r.take("<H")
        for _ in range(kerning):
            r.take("<HHh")
        layout = {"ascent": ascent, "descent": descent, "advances": advances, "bounds": bounds}
    r.done(what)
    return font_id, {"kind": "font", "version": version, "name": name, "glyphs": glyphs,
                     "codes": "".join(map(chr, codes)), "layout": layout}


def read_text(body, version, characters):
    r = Reader(body)
    text_id = r.take("<H")
    bounds, _ = r.rect(), r.matrix()
    glyph_bits, advance_bits = r.take("BB")
    what = "text %d" % text_id
    font, records = None, []
    while True:
        flags = r.take("B")
        if flags == 0:
            break
        need(flags & 0x80 and not flags & 0x70, "%s: a text record of the wrong type", what)
        if flags & 0x08:
            font = r.take("<H")
            need(characters.get(font, {}).get("kind") == "font", "%s: font %d is not defined", what, font)
        if flags & 0x04:
            r.colour(version == 2)
        x = r.take("<h") if flags & 0x01 else None
        y = r.take("<h") if flags & 0x02 else None
        if flags & 0x08:
            r.take("<H")
        need(font is not None, "%s: glyphs before a font", what)
        glyphs = [(r.ub(glyph_bits), r.sb(advance_bits)) for _ in range(r.take("B"))]
        codes = characters[font]["codes"]
        need(all(g < len(codes) for g, _ in glyphs), "%s: a glyph past its font", what)
        records.append({"x": x, "y": y, "text": "".join(codes[g] for g, _ in glyphs)})
        r.align()
    r.done(what)
    return text_id, {"kind": "text", "bounds": bounds, "records": records,
                     "text": "\n".join(rec["text"] for rec in records)}


def read_edit_text(body, characters):
    r = Reader(body)
    text_id = r.take("<H")
    bounds = r.rect()
    a, b = r.take("BB")
    what = "edit text %d" % text_id
    field = {"kind": "edit", "bounds": bounds, "outlines": bool(b & 0x01), "html": bool(b & 0x02)}
    if a & 0x01:
        field["font"], field["height"] = r.take("<HH")
        need(characters.get(field["font"], {}).get("kind") == "font", "%s: font %d is not defined", what, field["font"])
    if b & 0x80:
        field["font_class"] = r.string()
    if a & 0x04:
        field["color"] = r.colour(True)
    if a & 0x02:
        field["max_length"] = r.take("<H")
    if b & 0x20:
        align, _, _, _, _ = r.take("<BHHHh")
        need(align < 4, "%s: alignment %d", what, align)
    field["variable"] = r.string()
    if a & 0x80:
        field["text"] = r.string()
    r.done(what)
    if field["outlines"] and "font" in field:
        codes = characters[field["font"]]["codes"]
        missing = set(field.get("text", "")) - set(codes) - set("\r\n")
        need(field["html"] or not missing, "%s: its text uses %s, not in its font", what, "".join(sorted(missing)))
    return text_id, field


# --- Actions ----------------------------------------------------------------

def disassemble(data, what, pool_size=None):
    """The actions as (offset, name, arguments); checks each record, the
    branch targets and the blocks of functions, With and Try. Functions'
    bodies are listed after their definitions, nested."""
    listing, boundaries, branches = [], set(), []
    pos, pool = 0, pool_size

    def body_end(at, size):
        need(at + size <= len(data), "%s: a block runs past its actions", what)
        return at + size

    blocks = []  # (start, end) of function bodies: branches stay inside their own
    while pos < len(data):
        boundaries.add(pos)
        code = data[pos]
        start = pos
        if code == 0:
            listing.append((pos, "End", ()))
            pos += 1
            need(pos == len(data), "%s: the end byte at %d, before the end", what, pos - 1)
            break
        name = swf_actions.NAMES.get(code)
        need(name is not None, "%s: unknown action 0x%02x at %d", what, code, pos)
        if code < 0x80:
            listing.append((pos, name, ()))
            pos += 1
            continue
        need(pos + 3 <= len(data), "%s: an action header runs past the end", what)
        length = struct.unpack_from("<H", data, pos + 1)[0]
        body = data[pos + 3:pos + 3 + length]
        need(len(body) == length, "%s: %s runs past the end", what, name)
        pos += 3 + length
        r = Reader(body)
        args = ()
        if name == "Push":
            values = []
            while r.rest():
                kind = r.take("B")
                if kind == 0:
                    values.append(repr(r.string()))
                elif kind == 1:
                    values.append("%gf" % r.take("<f"))
                elif kind in (2, 3):
                    values.append(("null", "undefined")[kind - 2])
                elif kind == 4:
                    values.append("r%d" % r.take("B"))
                elif kind == 5:
                    values.append("true" if r.take("B") else "false")
                elif kind == 6:
                    raw = r.bytes(8)
                    values.append("%r" % struct.unpack("<d", raw[4:] + raw[:4])[0])
                elif kind == 7:
                    values.append(str(r.take("<i")))
                elif kind in (8, 9):
                    i = r.take("B" if kind == 8 else "<H")
                    need(pool is not None and i < pool, "%s: constant %d outside the pool", what, i)
                    values.append("c%d" % i)
                else:
                    raise Bad("%s: push type %d" % (what, kind))
            args = tuple(values)
        elif name == "ConstantPool":
            count = r.take("<H")
            args = tuple(r.string() for _ in range(count))
            pool = count
        elif name in ("Jump", "If"):
            offset = r.take("<h")
            branches.append((start, pos + offset, _block_of(blocks, start)))
            args = (pos + offset,)
        elif name in ("GotoFrame",):
            args = (r.take("<H"),)
        elif name in ("GetURL",):
            args = (r.string(), r.string())
        elif name in ("GoToLabel", "SetTarget"):
            args = (r.string(),)
        elif name == "StoreRegister":
            args = (r.take("B"),)
        elif name in ("GetURL2", "WaitForFrame2"):
            args = (r.take("B"),)
        elif name == "WaitForFrame":
            args = r.take("<HB")
        elif name == "GotoFrame2":
            flags = r.take("B")
            args = (flags,) + ((r.take("<H"),) if flags & 2 else ())
        elif name in ("DefineFunction", "DefineFunction2"):
            fname = r.string()
            count = r.take("<H")
            if name == "DefineFunction2":
                registers, flags = r.take("B"), r.take(">H")
                params = [(r.take("B"), r.string()) for _ in range(count)]
                need(all(reg < registers for reg, _ in params), "%s: a parameter's register past the count", what)
                args = (fname, params, registers, flags)
            else:
                args = (fname, [r.string() for _ in range(count)])
            size = r.take("<H")
            blocks.append((pos, body_end(pos, size)))
        elif name == "With":
            blocks.append((pos, body_end(pos, r.take("<H"))))
        elif name == "Try":
            flags = r.take("B")
            sizes = r.take("<HHH")
            if flags & 4:
                r.take("B")
            else:
                r.string()
            body_end(pos, sum(sizes))
        r.done("%s: %s" % (what, name))
        listing.append((start, name, args))
    boundaries.add(pos)
    need(listing and listing[-1][1] == "End" and pos == len(data), "%s: the actions do not end with their end byte", what)
    for at, target, block in branches:
        need(target in boundaries, "%s: the branch at %d lands inside an action (%d)", what, at, target)
        need(_block_of(blocks, target) == block or target == (block[1] if block else None),
             "%s: the branch at %d leaves its function", what, at)
    return listing


def _block_of(blocks, pos):
    inner = None
    for start, end in blocks:
        if start <= pos < end and (inner is None or start >= inner[0]):
            inner = (start, end)
    return inner


def read_clip_actions(r, what):
    r.take("<H")
    every = r.take(">I")
    handlers = []
    while True:
        flags = r.take(">I")
        if flags == 0:
            break
        need(flags & every == flags, "%s: an event missing from the events of all handlers", what)
        size = r.take("<I")
        data = r.bytes(size)
        events = [e for i, e in enumerate(PLACE_EVENTS) if e and flags & (1 << (31 - i))]
        if "keyPress" in events:
            data = data[1:]
        handlers.append((events, disassemble(data, what + " " + "/".join(events))))
    return handlers


PLACE_EVENTS = ["keyUp", "keyDown", "mouseUp", "mouseDown", "mouseMove", "unload", "enterFrame", "load",
                "dragOver", "rollOut", "rollOver", "releaseOutside", "release", "press", "initialize", "data",
                None, None, None, None, None, "construct", "keyPress", "dragOut"]

FILTER_SIZES = {0: 23, 1: 9, 2: 15, 3: 27, 6: 80}  # fixed sizes; 4, 5 and 7 have their own


def read_filters(r, what):
    filters = []
    for _ in range(r.take("B")):
        kind = r.take("B")
        if kind in FILTER_SIZES:
            r.bytes(FILTER_SIZES[kind])
        elif kind in (4, 7):
            count = r.take("B")
            r.bytes(count * 5 + 19)
        elif kind == 5:
            mx, my = r.take("BB")
            r.bytes(8 + 4 * mx * my + 4 + 1)
        else:
            raise Bad("%s: filter %d" % (what, kind))
        filters.append(kind)
    return filters


def read_button(body, characters):
    r = Reader(body)
    button_id = r.take("<H")
    what = "button %d" % button_id
    r.take("B")
    action_offset = r.take("<H")
    records, states = [], 0
    while True:
        flags = r.take("B")
        if flags == 0:
            break
        need(flags & 0x0F, "%s: a record in no state", what)
        states |= flags & 0x0F
        character, depth = r.take("<HH")
        need(character in characters, "%s: character %d is not defined", what, character)
        r.matrix()
        r.cxform()
        if flags & 0x10:
            read_filters(r, what)
        if flags & 0x20:
            r.take("B")
        records.append((flags & 0x0F, character, depth))
    need((states & 0x0F) == 0x0F, "%s: states without records (%x)", what, states)
    actions = []
    if action_offset:
        need(r.pos == 2 + 1 + action_offset, "%s: the action offset is wrong", what)
        while True:
            size, conditions = r.take("<H"), r.take(">H")
            end = r.pos - 4 + size if size else len(body)
            actions.append((conditions, disassemble(body[r.pos:end], what)))
            r.pos = end
            if not size:
                break
    r.done(what)
    return button_id, {"kind": "button", "records": records, "actions": actions}


# --- Sounds -----------------------------------------------------------------

MP3_RATES = {3: (44100, 48000, 32000), 2: (22050, 24000, 16000), 0: (11025, 12000, 8000)}
MP3_KBPS = {3: (0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320),
            2: (0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160)}


def mp3_frames(data, what):
    """(frame count, samples, sample rate) of MPEG layer 3 frames end to end."""
    pos, frames, samples, rate = 0, 0, 0, None
    while pos < len(data):
        need(pos + 4 <= len(data), "%s: a cut MP3 frame", what)
        h = struct.unpack_from(">I", data, pos)[0]
        need(h >> 21 == 0x7FF, "%s: no MP3 frame header at %d", what, pos)
        version, layer, bitrate, rate_index, padding = (h >> 19) & 3, (h >> 17) & 3, (h >> 12) & 15, (h >> 10) & 3, (h >> 9) & 1
        need(version != 1 and layer == 1 and 0 < bitrate < 15 and rate_index < 3, "%s: a bad MP3 header at %d", what, pos)
        r = MP3_RATES[version][rate_index]
        need(rate in (None, r), "%s: MP3 frames at different rates", what)
        rate = r
        per_frame = 1152 if version == 3 else 576
        kbps = MP3_KBPS[3 if version == 3 else 2][bitrate]
        size = (144 if version == 3 else 72) * kbps * 1000 // r + padding
        pos += size
        frames += 1
        samples += per_frame
    need(pos == len(data), "%s: the last MP3 frame runs past the data", what)
    return frames, samples, rate


RATES = (5512, 11025, 22050, 44100)


def read_sound(body):
    r = Reader(body)
    sound_id = r.take("<H")
    flags = r.take("B")
    fmt, rate, sixteen, stereo = flags >> 4, (flags >> 2) & 3, (flags >> 1) & 1, flags & 1
    count = r.take("<I")
    data = body[r.pos:]
    what = "sound %d" % sound_id
    sound = {"kind": "sound", "format": fmt, "rate": RATES[rate], "stereo": bool(stereo), "samples": count}
    if fmt in (0, 3):
        need(len(data) == count * (1 + stereo) * (1 + sixteen), "%s: %d bytes of PCM for %d samples", what,
             len(data), count)
    elif fmt == 2:
        need(sixteen, "%s: MP3 not marked 16-bit", what)
        frames, samples, mp3_rate = mp3_frames(data[2:], what)
        need(mp3_rate == RATES[rate], "%s: MP3 at %d Hz marked %d Hz", what, mp3_rate, RATES[rate])
        need(count <= samples, "%s: %d samples said, %d in the frames", what, count, samples)
        sound["frames"] = frames
    else:
        need(fmt == 1, "%s: sound format %d", what, fmt)
        need(data, "%s: no ADPCM data", what)
        bits = (data[0] >> 6) + 2
        channels = 1 + stereo
        packets = -(-count // 4096)
        needed = 2 + packets * channels * 22 + (count - packets) * channels * bits
        need(needed <= len(data) * 8 < needed + 8, "%s: %d bytes of ADPCM for %d samples", what, len(data), count)
    return sound_id, sound


def read_sound_info(r, what):
    flags = r.take("B")
    need(flags & 0xC0 == 0, "%s: reserved sound info bits", what)
    info = {"stop": bool(flags & 0x20), "no_multiple": bool(flags & 0x10), "loops": 1}
    if flags & 0x01:
        info["in"] = r.take("<I")
    if flags & 0x02:
        info["out"] = r.take("<I")
    if flags & 0x04:
        info["loops"] = r.take("<H")
    if flags & 0x08:
        points = [r.take("<IHH") for _ in range(r.take("B"))]
        need([p[0] for p in points] == sorted(p[0] for p in points), "%s: envelope out of order", what)
        need(all(p[1] <= 32768 and p[2] <= 32768 for p in points), "%s: envelope level above 32768", what)
    return info
