"""Writes uncompressed Flash movies (FWS): the records every tag shares (bit
fields, rectangles, matrices, colour transforms, strings), the tag framing,
and the timeline's tags (placements 2 and 3 with names, ratios, clip depths,
colour transforms, filters, blend modes and clip actions; removals, frames,
labels, movie clips, scripts, exports) and the file itself. Shapes, bitmaps,
text, sounds and scripts have their own modules (swf_shapes, swf_bitmaps,
swf_text, swf_sound, swf_actions, swf_script). Python 3 standard library
only; the same arguments always give the same bytes.

Lengths are in pixels and become twips (1/20 pixel); colours are '#RRGGBB'
strings, with an alpha 0..255 where the record has one."""
import math
import struct

TWIPS = 20

# Tag codes of the format, by name.
TAGS = {
    "End": 0, "ShowFrame": 1, "DefineShape": 2, "PlaceObject": 4, "RemoveObject": 5, "DefineBits": 6,
    "DefineButton": 7, "JPEGTables": 8, "SetBackgroundColor": 9, "DefineFont": 10, "DefineText": 11,
    "DoAction": 12, "DefineFontInfo": 13, "DefineSound": 14, "StartSound": 15, "DefineButtonSound": 17,
    "SoundStreamHead": 18, "SoundStreamBlock": 19, "DefineBitsLossless": 20, "DefineBitsJPEG2": 21,
    "DefineShape2": 22, "DefineButtonCxform": 23, "Protect": 24, "PlaceObject2": 26, "RemoveObject2": 28,
    "DefineShape3": 32, "DefineText2": 33, "DefineButton2": 34, "DefineBitsJPEG3": 35,
    "DefineBitsLossless2": 36, "DefineEditText": 37, "DefineSprite": 39, "FrameLabel": 43,
    "SoundStreamHead2": 45, "DefineMorphShape": 46, "DefineFont2": 48, "ExportAssets": 56,
    "ImportAssets": 57, "EnableDebugger": 58, "DoInitAction": 59, "DefineVideoStream": 60, "VideoFrame": 61,
    "DefineFontInfo2": 62, "EnableDebugger2": 64, "ScriptLimits": 65, "SetTabIndex": 66,
    "FileAttributes": 69, "PlaceObject3": 70, "ImportAssets2": 71, "DefineFontAlignZones": 73,
    "CSMTextSettings": 74, "DefineFont3": 75, "Metadata": 77, "DefineScalingGrid": 78,
    "DefineShape4": 83, "DefineMorphShape2": 84, "DefineFontName": 88, "StartSound2": 89,
}
TAG_NAMES = {code: name for name, code in TAGS.items()}

# Back-compatible names of the codes the first movies used.
END, SHOW_FRAME, SET_BACKGROUND_COLOR = TAGS["End"], TAGS["ShowFrame"], TAGS["SetBackgroundColor"]
PLACE_OBJECT2, REMOVE_OBJECT2 = TAGS["PlaceObject2"], TAGS["RemoveObject2"]


class Bits:
    """Most significant bit first, as the format packs its bit fields."""

    def __init__(self):
        self.bits = []

    def unsigned(self, value, n):
        assert 0 <= value < (1 << n) or (n == 0 and value == 0), (value, n)
        self.bits += [(value >> (n - 1 - i)) & 1 for i in range(n)]

    def signed(self, value, n):
        assert -(1 << (n - 1)) <= value < (1 << (n - 1)), (value, n)
        self.unsigned(value & ((1 << n) - 1), n)

    def flag(self, value):
        self.unsigned(1 if value else 0, 1)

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


def unsigned_bits(*values):
    """Fewest bits that hold every value as an unsigned number (0 for none)."""
    return max([0] + [int(v).bit_length() for v in values])


def twips(value):
    return int(round(value * TWIPS))


def rect(xmin, xmax, ymin, ymax):
    """RECT from twips."""
    b = Bits()
    n = signed_bits(xmin, xmax, ymin, ymax)
    b.unsigned(n, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.signed(v, n)
    return b.to_bytes()


def pixel_rect(xmin, xmax, ymin, ymax):
    """RECT from pixels: the smallest twip rectangle that holds them."""
    return rect(int(math.floor(xmin * TWIPS)), int(math.ceil(xmax * TWIPS)),
                int(math.floor(ymin * TWIPS)), int(math.ceil(ymax * TWIPS)))


def fixed16(value):
    """16.16 fixed point as a signed integer."""
    return int(round(value * 65536))


def fixed8(value):
    """8.8 fixed point as a signed integer."""
    return int(round(value * 256))


def matrix_terms(tx=0.0, ty=0.0, scale_x=1.0, scale_y=1.0, rotate=0.0, skew_x=0.0):
    """(a, b, c, d, tx, ty) with x' = a x + c y + tx, y' = b x + d y + ty:
    scaled, then skewed (skew_x degrees, shearing x along y), then turned by
    `rotate` degrees clockwise on screen, then moved (pixels)."""
    ca, sa = math.cos(math.radians(rotate)), math.sin(math.radians(rotate))
    k = math.tan(math.radians(skew_x))
    # [rotation] * [1 k; 0 1] * [sx 0; 0 sy]
    a, c = ca * scale_x, (ca * k - sa) * scale_y
    b, d = sa * scale_x, (sa * k + ca) * scale_y
    return a, b, c, d, tx, ty


def matrix(tx=0.0, ty=0.0, scale_x=1.0, scale_y=1.0, rotate=0.0, skew_x=0.0, terms=None):
    """MATRIX: translation in pixels, rotation in degrees clockwise on screen;
    or `terms` (a, b, c, d, tx, ty) with the translation in pixels."""
    a, b_, c, d, x, y = terms if terms is not None else matrix_terms(tx, ty, scale_x, scale_y, rotate, skew_x)
    out = Bits()
    sx, sy, r0, r1 = fixed16(a), fixed16(d), fixed16(b_), fixed16(c)
    # The scale pair, then the rotate pair (RotateSkew0 = b, RotateSkew1 = c):
    # each flagged, left out when it is the identity's.
    for pair, identity in (((sx, sy), (65536, 65536)), ((r0, r1), (0, 0))):
        out.flag(pair != identity)
        if pair != identity:
            n = signed_bits(*pair)
            out.unsigned(n, 5)
            for v in pair:
                out.signed(v, n)
    x, y = twips(x), twips(y)
    n = signed_bits(x, y) if (x, y) != (0, 0) else 0
    out.unsigned(n, 5)
    if n:
        out.signed(x, n)
        out.signed(y, n)
    return out.to_bytes()


def cxform(multiply=None, add=None, alpha=True):
    """CXFORMWITHALPHA (or CXFORM with alpha=False): multiply terms as
    factors (1.0 leaves a channel), add terms -255..255; (r, g, b[, a])."""
    count = 4 if alpha else 3
    mult = [fixed8(v) for v in (multiply or (1.0,) * count)][:count]
    adds = [int(v) for v in (add or (0,) * count)][:count]
    has_mult, has_add = mult != [256] * count, adds != [0] * count
    b = Bits()
    b.flag(has_add)
    b.flag(has_mult)
    n = signed_bits(*((mult if has_mult else []) + (adds if has_add else []) + [0]))
    b.unsigned(n, 4)
    for values, present in ((mult, has_mult), (adds, has_add)):
        if present:
            for v in values:
                b.signed(v, n)
    return b.to_bytes()


def string(text):
    """STRING: UTF-8 ended by a zero byte."""
    data = text.encode("utf-8")
    assert b"\0" not in data
    return data + b"\0"


def colour(rgb, alpha=None):
    """'#RRGGBB' as RGB bytes, or RGBA bytes when alpha is given."""
    value = bytes.fromhex(rgb.lstrip("#"))
    assert len(value) == 3, rgb
    return value if alpha is None else value + bytes((alpha,))


def tag(code, body=b"", long=False):
    """A tag: its code (a number or a name) and body; long forces the long
    header (the format asks it of some bitmap tags)."""
    if isinstance(code, str):
        code = TAGS[code]
    if len(body) < 0x3F and not long:
        return struct.pack("<H", (code << 6) | len(body)) + body
    return struct.pack("<HI", (code << 6) | 0x3F, len(body)) + body


def tag_code(data):
    """The code of one tag as written by tag()."""
    return struct.unpack_from("<H", data)[0] >> 6


# --- Placements and the timeline -------------------------------------------

BLEND_MODES = {"normal": 1, "layer": 2, "multiply": 3, "screen": 4, "lighten": 5, "darken": 6,
               "difference": 7, "add": 8, "subtract": 9, "invert": 10, "alpha": 11, "erase": 12,
               "overlay": 13, "hardlight": 14}

# Clip events in the order of their bits (the first byte's top bit first).
CLIP_EVENTS = ["keyUp", "keyDown", "mouseUp", "mouseDown", "mouseMove", "unload", "enterFrame", "load",
               "dragOver", "rollOut", "rollOver", "releaseOutside", "release", "press", "initialize", "data",
               None, None, None, None, None, "construct", "keyPress", "dragOut"]


def clip_event_flags(events, wide=True):
    """CLIPEVENTFLAGS for event names: 4 bytes (SWF 6 and later) or 2."""
    value = 0
    for name in events:
        value |= 1 << (31 - CLIP_EVENTS.index(name))
    return struct.pack(">I", value) if wide else struct.pack(">H", value >> 16)


def clip_actions(handlers, wide=True):
    """CLIPACTIONS from [(events, action bytes[, key code])]: each handler
    runs its actions (ended by their end byte) on any of its events; a
    keyPress handler names its key."""
    records, every = b"", set()
    for handler in handlers:
        events, actions = handler[0], handler[1]
        events = [events] if isinstance(events, str) else list(events)
        every.update(events)
        key = bytes((handler[2],)) if "keyPress" in events else b""
        records += clip_event_flags(events, wide) + struct.pack("<I", len(key) + len(actions)) + key + actions
    end = b"\0" * (4 if wide else 2)
    return b"\0\0" + clip_event_flags(sorted(every, key=CLIP_EVENTS.index), wide) + records + end


def place(depth, character=None, move=False, name=None, ratio=None, clip_depth=None, color=None,
          filters=None, blend=None, cache_as_bitmap=None, actions=None, matrix_=True, **m):
    """PlaceObject2, or PlaceObject3 when filters, a blend mode or bitmap
    caching is given: a new character on a depth, or (move) the one there
    changed. m holds matrix() arguments; matrix_=False leaves the matrix out
    (a move that keeps it). color is a cxform() record, filters a list of
    swf_filters records (bytes), blend a name of BLEND_MODES, actions a list
    for clip_actions()."""
    third = filters is not None or blend is not None or cache_as_bitmap is not None
    has_matrix = matrix_ and (bool(m) or not move)
    flags = ((0x80 if actions else 0) | (0x40 if clip_depth is not None else 0) | (0x20 if name else 0)
             | (0x10 if ratio is not None else 0) | (0x08 if color is not None else 0)
             | (0x04 if has_matrix else 0) | (0x02 if character is not None else 0) | (0x01 if move else 0))
    body = bytes((flags,))
    if third:
        body += bytes(((0x04 if cache_as_bitmap is not None else 0) | (0x02 if blend is not None else 0)
                       | (0x01 if filters is not None else 0),))
    body += struct.pack("<H", depth)
    if character is not None:
        body += struct.pack("<H", character)
    if has_matrix:
        body += matrix(**m)
    if color is not None:
        body += color
    if ratio is not None:
        body += struct.pack("<H", ratio)
    if name:
        body += string(name)
    if clip_depth is not None:
        body += struct.pack("<H", clip_depth)
    if filters is not None:
        body += bytes((len(filters),)) + b"".join(filters)
    if blend is not None:
        body += bytes((BLEND_MODES[blend],))
    if cache_as_bitmap is not None:
        body += bytes((1 if cache_as_bitmap else 0,))
    if actions:
        body += clip_actions(actions)
    return tag("PlaceObject3" if third else "PlaceObject2", body)


def remove(depth):
    return tag("RemoveObject2", struct.pack("<H", depth))


def show_frame():
    return tag("ShowFrame")


def background(rgb):
    return tag("SetBackgroundColor", colour(rgb))


def frame_label(name):
    return tag("FrameLabel", string(name))


def do_action(actions):
    """DoAction: assembled actions (swf_actions), ended by their end byte."""
    return tag("DoAction", actions)


def do_init_action(sprite_id, actions):
    return tag("DoInitAction", struct.pack("<H", sprite_id) + actions)


def export_assets(names):
    """ExportAssets from {character id: linkage name}."""
    items = sorted(names.items())
    return tag("ExportAssets", struct.pack("<H", len(items))
               + b"".join(struct.pack("<H", cid) + string(n) for cid, n in items))


def script_limits(recursion=256, timeout_seconds=15):
    return tag("ScriptLimits", struct.pack("<HH", recursion, timeout_seconds))


def frame_count(tags):
    return sum(1 for t in tags if t == show_frame())


def sprite(sprite_id, tags):
    """DefineSprite: a movie clip's own timeline (control tags only)."""
    return tag("DefineSprite", struct.pack("<HH", sprite_id, frame_count(tags)) + b"".join(tags) + tag("End"))


# Button conditions of DefineButton2 (the first byte's top bit first; the key
# code sits in the second byte's top seven bits), by the names ActionScript's
# on() handlers give them.
BUTTON_CONDITIONS = {"dragOut": 0x1000, "dragOver": 0x2000, "releaseOutside": 0x4000, "press": 0x0400,
                     "release": 0x0800, "rollOut": 0x0200, "rollOver": 0x0100, "idleToOverDown": 0x8000,
                     "overDownToIdle": 0x0001}
BUTTON_STATES = {"up": 0x01, "over": 0x02, "down": 0x04, "hit": 0x08}


def button_record(states, character, depth, color=None, filters=None, blend=None, **m):
    """A BUTTONRECORD of DefineButton2: the states it shows in ('up',
    'over', 'down', 'hit'), its character, depth, matrix and colour
    transform; filters and a blend mode as placements take them."""
    flags = sum(BUTTON_STATES[s] for s in states) | (0x10 if filters else 0) | (0x20 if blend else 0)
    out = bytes((flags,)) + struct.pack("<HH", character, depth) + matrix(**m) + (color or cxform())
    if filters:
        out += bytes((len(filters),)) + b"".join(filters)
    if blend:
        out += bytes((BLEND_MODES[blend],))
    return out


def button2(button_id, records, actions=(), menu=False):
    """DefineButton2: button_record()s and (conditions, action bytes) pairs,
    conditions a list of BUTTON_CONDITIONS names (and ('key', code) for a
    key press)."""
    parts = []
    for conditions, code in actions:
        value = 0
        for c in ([conditions] if isinstance(conditions, str) else conditions):
            value |= (c[1] << 1) if isinstance(c, tuple) else BUTTON_CONDITIONS[c]
        parts.append(struct.pack(">H", value) + code)
    table = b""
    for i, part in enumerate(parts):
        size = 0 if i == len(parts) - 1 else 2 + len(part)
        table += struct.pack("<H", size) + part
    characters = b"".join(records) + b"\0"
    offset = 2 + len(characters) if parts else 0
    body = struct.pack("<HBH", button_id, 1 if menu else 0, offset) + characters + table
    return tag("DefineButton2", body)


def file_attributes(network=False):
    return tag("FileAttributes", struct.pack("<I", 0x01 if network else 0))


def movie(tags, width, height, rate=12, version=8):
    """The whole file: header, stage, rate, frame count, tags, End. From
    version 8 on the file opens with its FileAttributes tag."""
    frames = frame_count(tags)
    if version >= 8:
        tags = [file_attributes()] + list(tags)
    body = (rect(0, width * TWIPS, 0, height * TWIPS) + struct.pack("<H", fixed8(rate) & 0xFFFF)
            + struct.pack("<H", frames) + b"".join(tags) + tag("End"))
    return b"FWS" + bytes((version,)) + struct.pack("<I", 8 + len(body)) + body


class Ids:
    """Hands out character ids in order, by name: ids['ball'] is the same
    number every time it is asked."""

    def __init__(self, first=1):
        self.next, self.names = first, {}

    def __getitem__(self, name):
        if name not in self.names:
            self.names[name] = self.next
            self.next += 1
        return self.names[name]
