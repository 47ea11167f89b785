"""The filters of PlaceObject3 and button records, as FILTER records:
drop shadow, blur, glow, bevel, gradient glow and bevel, convolution and
colour matrix. Blur sizes and distances in pixels, angles in degrees,
colours '#RRGGBB' with an alpha."""
import math
import struct

from swf_writer import colour, fixed8, fixed16


def _fixed(*values):
    return b"".join(struct.pack("<i", fixed16(v)) for v in values)


def _strength(value):
    return struct.pack("<h", fixed8(value))


def _flags(passes, inner=False, knockout=False, composite=True, on_top=False, four=False):
    top = (0x80 if inner else 0) | (0x40 if knockout else 0) | (0x20 if composite else 0)
    if four:
        return bytes((top | (0x10 if on_top else 0) | (passes & 0x0F),))
    return bytes((top | (passes & 0x1F),))


def drop_shadow(rgb="#000000", alpha=160, blur=4, angle=45, distance=4, strength=1, passes=1, inner=False,
                knockout=False, hide_object=False):
    return (b"\x00" + colour(rgb, alpha) + _fixed(blur, blur, math.radians(angle), distance) + _strength(strength)
            + _flags(passes, inner, knockout, not hide_object))


def blur(x=4, y=4, passes=1):
    return b"\x01" + _fixed(x, y) + bytes(((passes & 0x1F) << 3,))


def glow(rgb="#FFFFFF", alpha=255, blur=6, strength=2, passes=1, inner=False, knockout=False):
    return b"\x02" + colour(rgb, alpha) + _fixed(blur, blur) + _strength(strength) + _flags(passes, inner, knockout)


def bevel(shadow="#000000", highlight="#FFFFFF", alpha=255, blur=4, angle=45, distance=4, strength=1, passes=1,
          inner=True, knockout=False, on_top=False):
    return (b"\x03" + colour(shadow, alpha) + colour(highlight, alpha) + _fixed(blur, blur, math.radians(angle), distance)
            + _strength(strength) + _flags(passes, inner, knockout, True, on_top, four=True))


def _gradient(code, stops, blur, angle, distance, strength, passes, inner, knockout, on_top):
    return (bytes((code, len(stops))) + b"".join(colour(s[1], s[2] if len(s) > 2 else 255) for s in stops)
            + bytes(s[0] for s in stops) + _fixed(blur, blur, math.radians(angle), distance) + _strength(strength)
            + _flags(passes, inner, knockout, True, on_top, four=True))


def gradient_glow(stops, blur=6, angle=45, distance=0, strength=1, passes=1, inner=False, knockout=False):
    """stops: (ratio, '#RRGGBB'[, alpha])."""
    return _gradient(4, stops, blur, angle, distance, strength, passes, inner, knockout, False)


def gradient_bevel(stops, blur=4, angle=45, distance=4, strength=1, passes=1, inner=True, knockout=False):
    return _gradient(7, stops, blur, angle, distance, strength, passes, inner, knockout, False)


def convolution(matrix_rows, divisor=1.0, bias=0.0, default="#000000", alpha=0, clamp=True, preserve_alpha=False):
    rows, columns = len(matrix_rows), len(matrix_rows[0])
    values = [v for row in matrix_rows for v in row]
    return (b"\x05" + bytes((columns, rows)) + struct.pack("<ff", divisor, bias)
            + b"".join(struct.pack("<f", v) for v in values) + colour(default, alpha)
            + bytes(((0x02 if clamp else 0) | (0x01 if preserve_alpha else 0),)))


def color_matrix(values):
    """Twenty numbers: four rows (red, green, blue, alpha) of five (r g b a offset)."""
    assert len(values) == 20
    return b"\x06" + b"".join(struct.pack("<f", v) for v in values)
