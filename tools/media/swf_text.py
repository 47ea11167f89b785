"""Fonts and text: a block font of our own design (5 by 7 cells a glyph,
capitals, digits and some signs) traced into glyph outlines; DefineFont2
(1024 units an em) and DefineFont3 (20480) with the glyphs a movie uses, their
codes, advances and bounds; a device font (no glyphs, named for the
player's own faces); DefineText 1-2 laid out with the font's advances; and
DefineEditText for fields the scripts fill."""
import struct

from swf_shapes import Bits, _edges_bits, _style_change, _twip_rect
from swf_writer import TWIPS, colour, rect, signed_bits, string, tag, unsigned_bits

CELLS_PER_EM = 8          # a glyph is 7 cells tall above the baseline, in an em of 8
ROWS, COLUMNS, ADVANCE = 7, 5, 6

# Each glyph as its rows of cells, top first: '#' filled.
BLOCK_GLYPHS = {
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "B": ["#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "],
    "C": [" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"],
    "D": ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    "E": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
    "F": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "],
    "G": [" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"],
    "H": ["#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "I": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"],
    "J": ["  ###", "    #", "    #", "    #", "    #", "#   #", " ### "],
    "K": ["#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"],
    "L": ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "M": ["#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "P": ["#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "],
    "Q": [" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "S": [" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "U": ["#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "V": ["#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "],
    "W": ["#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"],
    "X": ["#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"],
    "Y": ["#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "],
    "Z": ["#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"],
    "0": [" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "],
    "1": ["  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "2": [" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"],
    "3": ["#### ", "    #", "    #", " ### ", "    #", "    #", "#### "],
    "4": ["   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "],
    "5": ["#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "],
    "6": [" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "],
    "7": ["#####", "    #", "   # ", "  #  ", "  #  ", "  #  ", "  #  "],
    "8": [" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "],
    "9": [" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "],
    ":": ["     ", "  #  ", "  #  ", "     ", "  #  ", "  #  ", "     "],
    ".": ["     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "],
    ",": ["     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "],
    "!": ["  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "],
    "?": [" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "],
    "-": ["     ", "     ", "     ", "#####", "     ", "     ", "     "],
    "+": ["     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "],
    "%": ["##  #", "##  #", "   # ", "  #  ", " #   ", "#  ##", "#  ##"],
    "/": ["    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "],
    "'": ["  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "],
    " ": ["     "] * 7,
}


def traced(rows):
    """The outlines of a glyph's filled cells: contours of cell corners
    (x right, y down, the top left corner at (0, 0)), each with the filled
    side on its right (outer contours clockwise on screen, holes the other
    way), straight runs merged."""
    filled = {(x, y) for y, row in enumerate(rows) for x, c in enumerate(row) if c == "#"}
    edges = {}
    for x, y in sorted(filled):
        corners = [(x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1)]
        for a, b in zip(corners, corners[1:] + corners[:1]):
            if (b, a) in edges:
                del edges[(b, a)]  # shared with a neighbour
            else:
                edges[(a, b)] = True
    outgoing = {}
    for a, b in edges:
        outgoing.setdefault(a, []).append(b)
    contours = []
    while outgoing:
        start = min(outgoing)
        contour, point, came = [start], start, None
        while True:
            choices = outgoing[point]
            if len(choices) > 1 and came is not None:
                # Two cells touch at a corner: keep to the one on the right
                # of the way we came, so that contours never cross.
                dx, dy = point[0] - came[0], point[1] - came[1]
                right = (point[0] - dy, point[1] + dx)
                nxt = right if right in choices else choices[0]
            else:
                nxt = choices[0]
            choices.remove(nxt)
            if not choices:
                del outgoing[point]
            came, point = point, nxt
            if point == start:
                break
            contour.append(point)
        contours.append(_merged(contour))
    return contours


def _merged(contour):
    """Drops corners that lie on a straight run."""
    out = []
    n = len(contour)
    for i, p in enumerate(contour):
        a, b = contour[i - 1], contour[(i + 1) % n]
        if (p[0] - a[0]) * (b[1] - p[1]) != (p[1] - a[1]) * (b[0] - p[0]):
            out.append(p)
    return out


class Font:
    """An embedded font of block glyphs for the characters given (sorted by
    code, as the format keeps them), or a device font (no characters)."""

    def __init__(self, chars="", name="Tivolda Blocks", version=3, bold=False):
        assert version in (2, 3)
        self.version, self.name, self.bold = version, name, bold
        self.chars = sorted(set(chars))
        for c in self.chars:
            assert c in BLOCK_GLYPHS, "no block glyph for %r" % c
        self.em = 1024 * (20 if version == 3 else 1)
        self.cell = self.em // CELLS_PER_EM

    def index(self, char):
        return self.chars.index(char)

    def advance(self, char):
        return ADVANCE * self.cell

    def ascent(self):
        return ROWS * self.cell

    def descent(self):
        return (CELLS_PER_EM - ROWS) * self.cell

    def glyph_contours(self, char):
        """Contours in font units with the baseline at y = 0, filled on
        their left (fill style 0, as glyphs are given)."""
        c = self.cell
        out = []
        for contour in traced(BLOCK_GLYPHS[char]):
            out.append([(x * c, (y - ROWS) * c) for x, y in reversed(contour)])
        return out

    def glyph_shape(self, char):
        b = Bits()
        b.unsigned(1, 4)  # one fill bit
        b.unsigned(0, 4)  # no lines
        for contour in self.glyph_contours(char):
            # The edge writer counts in pixels of 20 twips; font units are
            # given to it divided by 20 so that they come out as they are.
            points = [(x / TWIPS, y / TWIPS) for x, y in contour]
            start = (contour[0][0], contour[0][1])
            _style_change(b, start, 1, 0, 0, (1, 0))
            _edges_bits(b, points, True, start)
        b.unsigned(0, 6)
        return b.to_bytes()

    def glyph_bounds(self, char):
        points = [p for contour in self.glyph_contours(char) for p in contour]
        if not points:
            return rect(0, 0, 0, 0)
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        return rect(min(xs), max(xs), min(ys), max(ys))

    def define(self, font_id):
        shapes = [self.glyph_shape(c) for c in self.chars]
        count = len(shapes)
        wide = 2 * (count + 1) + sum(map(len, shapes)) > 0xFFFF
        size = 4 if wide else 2
        offsets, at = [], size * (count + 1)
        for s in shapes:
            offsets.append(at)
            at += len(s)
        table = b"".join(struct.pack("<I" if wide else "<H", o) for o in offsets + [at]) + b"".join(shapes)
        has_layout = count > 0
        flags = (0x80 if has_layout else 0) | (0x08 if wide else 0) | 0x04 | (0x01 if self.bold else 0)
        name = self.name.encode("utf-8")
        body = struct.pack("<HBBB", font_id, flags, 1, len(name)) + name + struct.pack("<H", count) + table
        body += b"".join(struct.pack("<H", ord(c)) for c in self.chars)
        if has_layout:
            body += struct.pack("<HHh", self.ascent(), self.descent(), 0)
            body += b"".join(struct.pack("<h", self.advance(c)) for c in self.chars)
            body += b"".join(self.glyph_bounds(c) for c in self.chars)
            body += struct.pack("<H", 0)  # no kerning
        return tag("DefineFont3" if self.version == 3 else "DefineFont2", body) + \
            tag("DefineFontName", struct.pack("<H", font_id) + string(self.name) + string(""))

    def width(self, text, height):
        """The text's width in pixels at this height (pixels an em)."""
        return sum(self.advance(c) for c in text) * height / self.em


def device_font(font_id, name="_sans"):
    """A font the player draws with its own faces: a name and no glyphs."""
    data = name.encode("utf-8")
    return tag("DefineFont2", struct.pack("<HBBB", font_id, 0x04, 1, len(data)) + data + struct.pack("<HH", 0, 2))


def static_text(text_id, font_id, font, lines, height, rgb, alpha=255, version=2, align="left", width=None):
    """DefineText (version 1) or DefineText2: lines of (text, x, baseline y)
    in pixels, `height` pixels an em; align 'center' centres each line on x
    (width None) or within `width` from x."""
    height_twips = int(round(height * TWIPS))
    records, glyph_indices, advances = [], [], []
    xmin = ymin = 1 << 30
    xmax = ymax = -(1 << 30)
    for k, (text, x, y) in enumerate(lines):
        line_width = font.width(text, height)
        if align == "center":
            x = x + ((width or 0) - line_width) / 2 if width is not None else x - line_width / 2
        entries = [(font.index(c), int(round(font.advance(c) * height_twips / font.em))) for c in text]
        glyph_indices += [e[0] for e in entries]
        advances += [e[1] for e in entries]
        records.append((k == 0, int(round(x * TWIPS)), int(round(y * TWIPS)), entries))
        xmin, xmax = min(xmin, x), max(xmax, x + line_width)
        ymin = min(ymin, y - font.ascent() * height / font.em)
        ymax = max(ymax, y + font.descent() * height / font.em)
    glyph_bits, advance_bits = max(unsigned_bits(*glyph_indices), 1), signed_bits(*advances, 0)
    out = b""
    for first, x, y, entries in records:
        flags = 0x80 | (0x08 | 0x04 if first else 0) | 0x02 | 0x01
        out += bytes((flags,))
        if first:
            out += struct.pack("<H", font_id) + colour(rgb, alpha if version == 2 else None)
        out += struct.pack("<hh", x, y)
        if first:
            out += struct.pack("<H", height_twips)
        assert len(entries) < 256
        out += bytes((len(entries),))
        b = Bits()
        for index, advance in entries:
            b.unsigned(index, glyph_bits)
            b.signed(advance, advance_bits)
        out += b.to_bytes()
    out += b"\0"
    body = (struct.pack("<H", text_id) + _twip_rect(xmin, xmax, ymin, ymax) + b"\0"  # identity matrix: no fields
            + bytes((glyph_bits, advance_bits)) + out)
    return tag("DefineText2" if version == 2 else "DefineText", body)


ALIGNS = {"left": 0, "right": 1, "center": 2, "justify": 3}


def edit_text(text_id, box, font_id=None, height=12, rgb="#000000", alpha=255, text=None, variable="",
              align="left", html=False, outlines=True, read_only=True, selectable=False, border=False,
              multiline=False, word_wrap=False, password=False, max_length=None, auto_size=False,
              margins=(0, 0), indent=0, leading=0):
    """DefineEditText in the box (x, y, w, h pixels): a field with a font
    (embedded with outlines=True, else the player's face of the font's name),
    its colour and layout, a variable it shows and its first text."""
    x, y, w, h = box
    a = ((0x80 if text is not None else 0) | (0x40 if word_wrap else 0) | (0x20 if multiline else 0)
         | (0x10 if password else 0) | (0x08 if read_only else 0) | 0x04 | (0x02 if max_length is not None else 0)
         | (0x01 if font_id is not None else 0))
    b = ((0x40 if auto_size else 0) | 0x20 | (0 if selectable else 0x10) | (0x08 if border else 0)
         | (0x02 if html else 0) | (0x01 if outlines else 0))
    body = struct.pack("<H", text_id) + _twip_rect(x, x + w, y, y + h) + bytes((a, b))
    if font_id is not None:
        body += struct.pack("<HH", font_id, int(round(height * TWIPS)))
    body += colour(rgb, alpha)
    if max_length is not None:
        body += struct.pack("<H", max_length)
    body += bytes((ALIGNS[align],)) + struct.pack("<HHHh", int(margins[0] * TWIPS), int(margins[1] * TWIPS),
                                                    int(indent * TWIPS), int(leading * TWIPS))
    body += string(variable)
    if text is not None:
        body += string(text)
    return tag("DefineEditText", body)
