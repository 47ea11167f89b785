#!/usr/bin/env python3
"""Draws the preview pictures of our player skins (components/skins/skins):
a small window in each skin's colours, 225x173 like the generator's preview
box, written beside the skin as <skin>.jpg or <skin>.gif. The pictures are
committed; run this again after changing a skin. Needs ImageMagick."""
import os
import subprocess
import sys

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "components", "skins", "skins")
# Which picture kind each skin gets: the generator looks for .jpg, then .gif.
kinds = {"Ocean.smf": "jpg", "Jade.smf": "gif", "Graphite.smf": "jpg"}


def read_skin(path):
    values, section = {}, None
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith(";"):
                continue
            if line.startswith("["):
                section = line[1:-1].strip()
                continue
            key, _, value = line.partition("=")
            values[(section, key.strip())] = value.strip()
    return values


def draw(skin_file, out):
    values = read_skin(skin_file)
    name = values[("Skin", "Name")]
    caption = values[("MainFrame", "Caption")]
    text = values[("MainFrame", "CaptionText")]
    frame = values[("MainFrame", "Frame")]
    w, h, border, bar = 225, 173, 4, 22
    subprocess.run([
        "convert", "-size", "%dx%d" % (w, h), "xc:" + frame,
        "-fill", "#d4d0c8", "-draw", "rectangle %d,%d %d,%d" % (border, border + bar, w - border - 1, h - border - 1),
        "-fill", caption, "-draw", "rectangle %d,%d %d,%d" % (border, border, w - border - 1, border + bar - 1),
        # caption buttons
        "-fill", "#d4d0c8",
        "-draw", "rectangle %d,%d %d,%d" % (w - border - 18, border + 3, w - border - 4, border + bar - 4),
        "-draw", "rectangle %d,%d %d,%d" % (w - border - 36, border + 3, w - border - 22, border + bar - 4),
        # a stage with a few shapes, as a running game would show
        "-fill", "#1e2a44", "-draw", "rectangle 40,50 184,150",
        "-fill", "#ffb000", "-draw", "circle 90,100 90,120",
        "-fill", "#4ac0ff", "-draw", "rectangle 120,80 160,130",
        "-fill", text, "-font", "DejaVu-Sans-Bold", "-pointsize", "12",
        "-annotate", "+%d+%d" % (border + 6, border + 15), name,
        "-quality", "90", "-strip", out], check=True)


for skin, kind in kinds.items():
    path = os.path.join(here, skin)
    draw(path, path + "." + kind)
print("skin previews written to", os.path.normpath(here), file=sys.stderr)
