"""Bitmaps from pixels: DefineBitsLossless and DefineBitsLossless2 in their
pixel formats (colour-mapped, 15-bit, 24-bit, 32-bit with premultiplied
alpha), and DefineBitsJPEG2/3 from JPEG data that Debian's cjpeg makes out
of the pixels (libjpeg-turbo-progs; tools/setup.sh installs it).

Pixels are rows of (r, g, b) or (r, g, b, a) tuples, top row first, each
channel 0..255, alpha not premultiplied."""
import struct
import subprocess
import zlib

from swf_writer import tag


def _zlib(data):
    return zlib.compress(bytes(data), 9)


def _padded(row):
    return bytes(row) + b"\0" * (-len(row) % 4)


def _size(pixels):
    height, width = len(pixels), len(pixels[0])
    assert all(len(row) == width for row in pixels)
    return width, height


def _alpha(p):
    return p[3] if len(p) > 3 else 255


def lossless(bitmap_id, pixels, alpha=None):
    """Format 5: 24-bit colour (DefineBitsLossless), or 32-bit premultiplied
    ARGB (DefineBitsLossless2) when alpha is true or any pixel has alpha."""
    width, height = _size(pixels)
    if alpha is None:
        alpha = any(_alpha(p) != 255 for row in pixels for p in row)
    data = bytearray()
    for row in pixels:
        for p in row:
            a = _alpha(p) if alpha else 0
            if alpha:
                data += bytes((a,) + tuple((c * a + 127) // 255 for c in p[:3]))
            else:
                data += bytes((0,) + tuple(p[:3]))
    body = struct.pack("<HBHH", bitmap_id, 5, width, height) + _zlib(data)
    return tag("DefineBitsLossless2" if alpha else "DefineBitsLossless", body, long=True)


def lossless_mapped(bitmap_id, indices, palette, alpha=False):
    """Format 3: a colour table of up to 256 entries ('#RRGGBB' or
    ('#RRGGBB', alpha)), and rows of indices into it, each row padded to four
    bytes. With alpha the table is RGBA (DefineBitsLossless2), its colours
    premultiplied."""
    width, height = _size(indices)
    assert 1 <= len(palette) <= 256 and all(0 <= i < len(palette) for row in indices for i in row)
    table = bytearray()
    for entry in palette:
        rgb, a = (entry, 255) if isinstance(entry, str) else entry
        c = bytes.fromhex(rgb.lstrip("#"))
        table += bytes((x * a + 127) // 255 for x in c) + bytes((a,)) if alpha else c
    data = bytes(table) + b"".join(_padded(row) for row in indices)
    body = struct.pack("<HBHHB", bitmap_id, 3, width, height, len(palette) - 1) + _zlib(data)
    return tag("DefineBitsLossless2" if alpha else "DefineBitsLossless", body, long=True)


def lossless_15(bitmap_id, pixels):
    """Format 4 (DefineBitsLossless only): 5 bits a channel, big-endian
    16-bit pixels, each row padded to four bytes."""
    width, height = _size(pixels)
    data = b""
    for row in pixels:
        line = b"".join(struct.pack(">H", ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3)) for p in row)
        data += _padded(line)
    return tag("DefineBitsLossless", struct.pack("<HBHH", bitmap_id, 4, width, height) + _zlib(data), long=True)


def jpeg_data(pixels, quality=85):
    """Baseline JPEG of the pixels' colour, made by cjpeg from a PPM."""
    width, height = _size(pixels)
    ppm = b"P6\n%d %d\n255\n" % (width, height) + bytes(c for row in pixels for p in row for c in p[:3])
    result = subprocess.run(["cjpeg", "-quality", str(quality), "-baseline", "-optimize"], input=ppm,
                            stdout=subprocess.PIPE, check=True)
    assert result.stdout[:2] == b"\xff\xd8"
    return result.stdout


def jpeg2(bitmap_id, data):
    """DefineBitsJPEG2: JPEG (or PNG, GIF) data, tables included."""
    return tag("DefineBitsJPEG2", struct.pack("<H", bitmap_id) + data, long=True)


def jpeg3(bitmap_id, data, pixels):
    """DefineBitsJPEG3: the JPEG data and the pixels' alpha as a zlib plane."""
    plane = bytes(_alpha(p) for row in pixels for p in row)
    return tag("DefineBitsJPEG3", struct.pack("<HI", bitmap_id, len(data)) + data + _zlib(plane), long=True)
