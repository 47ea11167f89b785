#!/usr/bin/env python3
"""Writes the default media that the generator's first-start settings name
(d:\\Pelidrome\\Res\\...): a logo, a click sound and a loading movie
(tools/media/games/loading.py). The files are committed; run this again only to
change them. The icon is the
generator's own (generator/resources/generator.ico)."""
import math
import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "media"))
import movies  # noqa: E402

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "generator", "resources")
out = os.path.join(here, "defaults")
os.makedirs(out, exist_ok=True)


def click_wav(path, rate=22050, ms=40):
    n = rate * ms // 1000
    samples = bytearray()
    for i in range(n):
        v = math.sin(2 * math.pi * 1800 * i / rate) * math.exp(-i / (rate * 0.006))
        samples += struct.pack("<h", int(v * 12000))
    data = bytes(samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def loading_swf(path):
    """The transition advertisement: it says LOADING, with a bar that fills."""
    with open(path, "wb") as f:
        f.write(movies.loading_movie())


def logo_jpg(path):
    subprocess.run(["convert", "-size", "206x67", "gradient:#2a6bc8-#123a7a",
                    "-fill", "white", "-font", "DejaVu-Sans-Bold", "-pointsize", "30",
                    "-gravity", "center", "-annotate", "+0+0", "Tivolda",
                    "-quality", "90", "-strip", path], check=True)


click_wav(os.path.join(out, "Click.wav"))
loading_swf(os.path.join(out, "Loading.swf"))
logo_jpg(os.path.join(out, "Logo.jpg"))
shutil.copyfile(os.path.join(here, "generator.ico"), os.path.join(out, "Logo.ICO"))
print("default media written to", os.path.normpath(out), file=sys.stderr)
