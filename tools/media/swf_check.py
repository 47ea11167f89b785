#!/usr/bin/env python3
"""Reads a movie back as the format describes it, independently of the
writer, and checks it: header and file length, every tag's length, every
shape record of DefineShape 1 to 3 and of a font's glyphs up to its end
record, fill styles (solid, gradients, bitmap fills of bitmaps defined
before), closed contours, lossless bitmaps whose data holds their pixels,
texts whose glyphs are in their font, buttons with a hit area, characters
defined before they are placed, depths in use before they are moved or
removed, the frame count. With --draw PREFIX it also draws the shapes of
each frame as PREFIX<n>.mvg (to look at). Exit status 0 when the movie is
sound.

    swf_check.py [--draw PREFIX] MOVIE.swf..."""
import struct
import sys
import zlib


class Reader:
    def __init__(self, data):
        self.data, self.pos, self.bit = data, 0, 0

    def align(self):
        if self.bit:
            self.pos, self.bit = self.pos + 1, 0

    def ub(self, n):
        v = 0
        for _ in range(n):
            if self.pos >= len(self.data):
                raise ValueError("bits run past the end")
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
        if self.pos + size > len(self.data):
            raise ValueError("bytes run past the end")
        v = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += size
        return v if len(v) > 1 else v[0]

    def rect(self):
        self.align()
        n = self.ub(5)
        r = [self.sb(n) for _ in range(4)]
        self.align()
        return r

    def matrix(self):
        self.align()
        m = [1.0, 0.0, 0.0, 1.0, 0, 0]  # scale x, skew0, skew1, scale y, tx, ty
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


def read_fill(r, version, bitmaps):
    """One FILLSTYLE: (kind, colour or None, alpha)."""
    kind = r.take("B")
    if kind == 0x00:
        rgb = r.take("BBB")
        return kind, rgb, r.take("B") if version == 3 else 255
    if kind in (0x10, 0x12):
        r.matrix()
        head = r.take("B")
        if head >> 6 == 3 or (head >> 4) & 3 > 1:
            raise ValueError("a gradient with reserved spread or interpolation bits")
        count = head & 15
        if count == 0:
            raise ValueError("a gradient without colours")
        ratios = []
        first = None
        for _ in range(count):
            ratios.append(r.take("B"))
            rgb = r.take("BBB")
            alpha = r.take("B") if version == 3 else 255
            first = first or (rgb, alpha)
        if ratios != sorted(ratios):
            raise ValueError("gradient ratios out of order")
        return kind, first[0], first[1]
    if kind in (0x40, 0x41, 0x42, 0x43):
        bitmap_id = r.take("<H")
        if bitmap_id not in bitmaps:
            raise ValueError("a bitmap fill of bitmap %d, not defined before" % bitmap_id)
        r.matrix()
        return kind, None, 255
    raise ValueError("fill style %d is not one these movies use" % kind)


def read_styles(r, version, bitmaps):
    fills, lines = [], []
    count = r.take("B")
    if count == 0xFF and version >= 2:
        count = r.take("<H")
    for _ in range(count):
        kind, rgb, alpha = read_fill(r, version, bitmaps)
        fills.append((rgb or (128, 128, 128), alpha, kind))
    count = r.take("B")
    if count == 0xFF and version >= 2:
        count = r.take("<H")
    for _ in range(count):
        width = r.take("<H")
        rgb = r.take("BBB")
        alpha = r.take("B") if version == 3 else 255
        lines.append((width, rgb, alpha))
    return fills, lines


def read_shape(body, version, bitmaps):
    r = Reader(body)
    shape_id = r.take("<H")
    bounds = r.rect()
    fills, lines = read_styles(r, version, bitmaps)
    paths = read_records(r, version, bitmaps, fills, lines)
    r.align()
    if r.pos != len(body):
        raise ValueError("shape %d: %d bytes after the end record" % (shape_id, len(body) - r.pos))
    check_paths(paths, lines, bounds, "shape %d" % shape_id)
    return shape_id, {"fills": fills, "lines": lines, "paths": paths}


def read_records(r, version, bitmaps, fills, lines):
    """The shape records up to the end record: runs of edges with their styles."""
    r.align()
    fill_bits, line_bits = r.ub(4), r.ub(4)
    x = y = 0
    paths = []  # (fill0, fill1, line, [points...]) per run of edges
    current = None
    state = {"f0": 0, "f1": 0, "ln": 0}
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
                state["f0"] = r.ub(fill_bits)
            if fill1_f:
                state["f1"] = r.ub(fill_bits)
            if line_f:
                state["ln"] = r.ub(line_bits)
            if new_styles:
                if version == 1:
                    raise ValueError("new styles in DefineShape")
                fills, lines = read_styles(r, version, bitmaps)
                r.align()
                fill_bits, line_bits = r.ub(4), r.ub(4)
            for key, limit in (("f0", len(fills)), ("f1", len(fills)), ("ln", len(lines))):
                if state[key] > limit:
                    raise ValueError("style index %d of %d" % (state[key], limit))
            current = [state["f0"], state["f1"], state["ln"], [("M", x, y)]]
            paths.append(current)
        else:
            if current is None:
                current = [0, 0, 0, [("M", x, y)]]
                paths.append(current)
            if r.ub(1):
                n = r.ub(4) + 2
                if r.ub(1):
                    dx, dy = r.sb(n), r.sb(n)
                elif r.ub(1):
                    dx, dy = 0, r.sb(n)
                else:
                    dx, dy = r.sb(n), 0
                x, y = x + dx, y + dy
                current[3].append(("L", x, y))
            else:
                n = r.ub(4) + 2
                cx, cy = x + r.sb(n), y + r.sb(n)
                x, y = cx + r.sb(n), cy + r.sb(n)
                current[3].append(("Q", cx, cy, x, y))
    return paths


def check_paths(paths, lines, bounds, what):
    for f0, f1, ln, points in paths:
        if (f0 or f1) and (points[0][1:3] != points[-1][-2:]):
            raise ValueError("%s: a filled contour is not closed" % what)
        if bounds is None:
            continue
        for p in points:
            px, py = p[-2], p[-1]
            margin = 2 * 20 + max([0] + [w for w, _, _ in lines])
            if not (bounds[0] - margin <= px <= bounds[1] + margin and bounds[2] - margin <= py <= bounds[3] + margin):
                raise ValueError("%s: a point lies outside its bounds" % what)


def read_bitmap(body):
    """DefineBitsLossless2, 32-bit: its id, once its data holds every pixel."""
    bitmap_id, fmt, width, height = struct.unpack_from("<HBHH", body)
    if fmt != 5:
        raise ValueError("bitmap %d of format %d" % (bitmap_id, fmt))
    try:
        pixels = zlib.decompress(body[7:])
    except zlib.error as e:
        raise ValueError("bitmap %d: %s" % (bitmap_id, e))
    if len(pixels) != width * height * 4:
        raise ValueError("bitmap %d holds %d bytes for %dx%d" % (bitmap_id, len(pixels), width, height))
    for i in range(0, len(pixels), 4):
        if max(pixels[i + 1:i + 4]) > pixels[i]:
            raise ValueError("bitmap %d: a colour above its alpha" % bitmap_id)
    return bitmap_id


def read_font(body):
    """DefineFont2 with wide offsets and codes: its id and glyph codes."""
    r = Reader(body)
    font_id, flags, _, name_length = r.take("<HBBB")
    if flags & 0x0C != 0x0C:
        raise ValueError("font %d without wide offsets and codes" % font_id)
    r.pos += name_length
    count = r.take("<H")
    table = r.pos
    offsets = [r.take("<I") for _ in range(count)]
    code_table = r.take("<I")
    for i, start in enumerate(offsets):
        end = offsets[i + 1] if i + 1 < count else code_table
        g = Reader(body[table + start:table + end])
        check_paths(read_records(g, 1, set(), [((0, 0, 0), 255, 0)], []), [], None, "font %d glyph %d" % (font_id, i))
    r.pos = table + code_table
    codes = [r.take("<H") for _ in range(count)]
    if flags & 0x80:
        r.take("<HHh")
        r.pos += 2 * count
        for _ in range(count):
            r.rect()
        kerning = r.take("<H")
        r.pos += 6 * kerning
    if r.pos != len(body):
        raise ValueError("font %d: %d bytes after its tables" % (font_id, len(body) - r.pos))
    return font_id, codes


def read_text(body, fonts):
    """DefineText2: its id and the characters it shows, by its fonts' codes."""
    r = Reader(body)
    text_id = r.take("<H")
    r.rect()
    r.matrix()
    glyph_bits, advance_bits = r.take("BB")
    shown, codes = [], None
    while True:
        flags = r.take("B")
        if flags == 0:
            break
        if flags & 0x08:
            font_id = r.take("<H")
            if font_id not in fonts:
                raise ValueError("text %d in font %d, not defined before" % (text_id, font_id))
            codes = fonts[font_id]
        if flags & 0x04:
            r.take("BBBB")
        if flags & 0x01:
            r.take("<h")
        if flags & 0x02:
            r.take("<h")
        if flags & 0x08:
            r.take("<H")
        if codes is None:
            raise ValueError("text %d: glyphs before a font" % text_id)
        for _ in range(r.take("B")):
            index = r.ub(glyph_bits)
            r.sb(advance_bits)
            if index >= len(codes):
                raise ValueError("text %d: glyph %d past its font's %d" % (text_id, index, len(codes)))
            shown.append(chr(codes[index]))
        r.align()
    return text_id, "".join(shown)


def read_button(body, characters):
    """DefineButton2 without actions: its id, once every record's character is defined and one is its hit area."""
    r = Reader(body)
    button_id, _, action_offset = r.take("<HBH")
    states = 0
    while True:
        flags = r.take("B")
        if flags == 0:
            break
        character, _ = r.take("<HH")
        if character not in characters:
            raise ValueError("button %d shows character %d, not defined before" % (button_id, character))
        r.matrix()
        r.align()
        has_add, has_mult, n = r.ub(1), r.ub(1), r.ub(4)
        for _ in range(4 * (has_add + has_mult)):
            r.sb(n)
        r.align()
        states |= flags & 0x0F
    if not states & 8 or action_offset != 0 or r.pos != len(body):
        raise ValueError("button %d: no hit area, or actions or bytes after its records" % button_id)
    return button_id


def check(data, draw_prefix=None):
    """Returns (frame count, shapes, the display list of each frame, texts by
    id, button ids)."""
    if data[:3] != b"FWS":
        raise ValueError("not an uncompressed movie")
    if struct.unpack_from("<I", data, 4)[0] != len(data):
        raise ValueError("file length in the header is wrong")
    r = Reader(data)
    r.pos = 8
    stage = r.rect()
    rate, count = r.take("<H"), r.take("<H")
    if rate == 0:
        raise ValueError("frame rate 0")
    shapes, bitmaps, fonts, texts, buttons = {}, set(), {}, {}, set()
    display, frames, background = {}, [], None
    ended, first_tag = False, True

    def define(character_id):
        if character_id in shapes or character_id in bitmaps or character_id in fonts or character_id in texts \
                or character_id in buttons:
            raise ValueError("character %d defined twice" % character_id)

    while r.pos < len(data):
        header = r.take("<H")
        code, length = header >> 6, header & 0x3F
        if length == 0x3F:
            length = r.take("<I")
        if first_tag and data[3] >= 8 and code != 69:
            raise ValueError("version %d needs FileAttributes as its first tag" % data[3])
        first_tag = False
        if r.pos + length > len(data):
            raise ValueError("tag %d runs past the end" % code)
        body = data[r.pos:r.pos + length]
        r.pos += length
        if code == 0:
            ended = True
            if r.pos != len(data):
                raise ValueError("bytes after the End tag")
            break
        if code in (2, 22, 32):
            shape_id, shape = read_shape(body, {2: 1, 22: 2, 32: 3}[code], bitmaps)
            define(shape_id)
            shapes[shape_id] = shape
        elif code == 36:
            bitmap_id = read_bitmap(body)
            define(bitmap_id)
            bitmaps.add(bitmap_id)
        elif code == 48:
            font_id, codes = read_font(body)
            define(font_id)
            fonts[font_id] = codes
        elif code == 33:
            text_id, shown = read_text(body, fonts)
            define(text_id)
            texts[text_id] = shown
        elif code == 34:
            button_id = read_button(body, set(shapes) | set(texts))
            define(button_id)
            buttons.add(button_id)
        elif code == 9:
            if length != 3:
                raise ValueError("SetBackgroundColor of %d bytes" % length)
            background = tuple(body)
        elif code == 26:
            t = Reader(body)
            flags = t.take("B")
            depth = t.take("<H")
            character = t.take("<H") if flags & 0x02 else None
            m = t.matrix() if flags & 0x04 else None
            if flags & 0x08:
                t.align()
                has_add, has_mult, n = t.ub(1), t.ub(1), t.ub(4)
                for _ in range(4 * (has_add + has_mult)):
                    t.sb(n)
                t.align()
            if flags & 0x20:
                end = body.index(b"\x00", t.pos)
                t.pos = end + 1
            if flags & 0xD0:
                raise ValueError("PlaceObject2 with parts these movies do not use")
            if t.pos != len(body):
                raise ValueError("PlaceObject2 of the wrong length")
            if character is not None and character not in shapes and character not in texts \
                    and character not in buttons:
                raise ValueError("character %d placed before it is defined" % character)
            if flags & 0x01:
                if depth not in display:
                    raise ValueError("depth %d moved while empty" % depth)
                old = display[depth]
                display[depth] = (character if character is not None else old[0], m or old[1])
            else:
                if depth in display or character is None:
                    raise ValueError("depth %d placed while in use, or without a character" % depth)
                display[depth] = (character, m or [1, 0, 0, 1, 0, 0])
        elif code == 28:
            depth = struct.unpack("<H", body)[0]
            if depth not in display:
                raise ValueError("depth %d removed while empty" % depth)
            del display[depth]
        elif code == 1:
            frames.append(dict(display))
        elif code == 69:
            if length != 4:
                raise ValueError("FileAttributes of %d bytes" % length)
        else:
            raise ValueError("tag %d is not one these movies use" % code)
    if not ended:
        raise ValueError("no End tag")
    if len(frames) != count:
        raise ValueError("header says %d frames, the movie has %d" % (count, len(frames)))
    if draw_prefix:
        for n, frame in enumerate(frames):
            with open("%s%02d.mvg" % (draw_prefix, n), "w") as f:
                f.write(frame_mvg(stage, background, shapes, frame))
    return count, shapes, frames, texts, buttons


def frame_mvg(stage, background, shapes, frame):
    """One frame as an ImageMagick drawing (convert mvg:FILE out.png)."""
    w, h = stage[1] // 20, stage[3] // 20
    out = ["viewbox 0 0 %d %d" % (w, h), "fill rgb%s" % (background,), "rectangle 0,0 %d,%d" % (w, h)]
    for depth in sorted(frame):
        character, m = frame[depth]
        if character not in shapes:
            continue  # texts and buttons are not drawn here
        shape = shapes[character]
        out += ["push graphic-context",
                "affine %g,%g,%g,%g,%g,%g" % (m[0] / 20, m[1] / 20, m[2] / 20, m[3] / 20, m[4] / 20, m[5] / 20),
                "fill-rule evenodd"]
        for f0, f1, ln, points in shape["paths"]:
            d = " ".join(("M %d %d" % p[1:]) if p[0] == "M" else ("L %d %d" % p[1:]) if p[0] == "L"
                         else ("Q %d %d %d %d" % p[1:]) for p in points)
            fill = shape["fills"][max(f0, f1) - 1] if (f0 or f1) else None
            line = shape["lines"][ln - 1] if ln else None
            out.append("fill %s" % ("rgba(%d,%d,%d,%g)" % (fill[0] + (fill[1] / 255,)) if fill else "none"))
            out.append("stroke %s" % ("rgb%s" % (line[1],) if line else "none"))
            out.append("stroke-width %d" % (line[0] if line else 0))
            out.append("path '%s'" % d)
        out.append("pop graphic-context")
    return "\n".join(out) + "\n"


def main(argv):
    draw = None
    if len(argv) > 1 and argv[0] == "--draw":
        draw, argv = argv[1], argv[2:]
    if not argv:
        sys.exit(__doc__)
    failed = False
    for path in argv:
        try:
            with open(path, "rb") as f:
                count, shapes, _, _, _ = check(f.read(), draw)
            print("%s: %d frames, %d shapes" % (path, count, len(shapes)))
        except (ValueError, struct.error) as e:
            print("%s: %s" % (path, e), file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
