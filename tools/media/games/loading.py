"""The transition advertisement: it says LOADING while a bar fills, frame
by frame, over and over. An emblem (JPEG with an alpha plane) above the
word in the block font (DefineFont2) with a glow; the bar a gradient shown
through a mask that widens; a turning morph beside the word, dots that come
and go after it, the percentage written by a script; a soft arpeggio as an
MP3 stream, in step with the frames. It plays without scripts too."""
import math

from swf_bitmaps import jpeg3, jpeg_data
from swf_shapes import Line, Morph_Shape, Shape, bitmap_fill, ellipse, linear, radial, rectangle, rounded_rectangle
from swf_sound import melody, stream
from swf_script import compile_script
from swf_text import BLOCK_GLYPHS, Font, edit_text, static_text
from swf_writer import Ids, background, cxform, do_action, place, remove, show_frame, sprite
import swf_filters
from games import kit

WIDTH, HEIGHT, RATE, FRAMES = 550, 400, 12, 24

SCRIPT = """
this.onEnterFrame = function () {
    percent = Math.round(_currentframe * 100 / _totalframes) + "%";
};
"""

ARPEGGIO = [("C5", 1), ("E5", 1), ("G5", 1), ("C6", 1), ("G5", 1), ("E5", 1),
            ("D5", 1), ("F5", 1), ("A5", 1), ("D6", 1), ("A5", 1), ("F5", 1)]


def emblem(size=64):
    """A round badge: a blue disc with a bright rim and a white triangle
    (a play sign), soft-edged by its alpha."""
    c = size / 2

    def paint(x, y):
        d = math.hypot(x + 0.5 - c, y + 0.5 - c) / c
        alpha = kit.clamp((1 - d) * c * 255 / 1.5)
        colour = kit.blend((120, 190, 255), (20, 70, 170), min(1.0, d))
        if d > 0.8:
            colour = (235, 245, 255)
        u, v = (x - c) / c, (y - c) / c
        if -0.3 < u < 0.45 and abs(v) < (0.45 - u) * 0.75:
            colour = (255, 255, 255)
        return colour + (alpha,)
    return kit.pixels(size, size, paint)


def make():
    ids = Ids()
    tags = [background("#0E2F6B")]
    back = Shape(3)
    back.add(rectangle(0, 0, WIDTH, HEIGHT), back.fill(radial([(0, "#2E6FD0"), (160, "#1B4A9C"), (255, "#0B2559")],
                                                             (-100, -175, WIDTH + 200, HEIGHT + 350))))
    tags.append(back.define(ids["backdrop"]))
    badge = emblem()
    tags.append(jpeg3(ids["emblem picture"], jpeg_data(badge, quality=90), badge))
    disc = Shape(3)
    disc.add(rectangle(-32, -32, 64, 64), disc.fill(bitmap_fill(ids["emblem picture"], -32, -32, repeat=False)))
    tags.append(disc.define(ids["emblem"]))

    font = Font("".join(BLOCK_GLYPHS), version=2)
    tags.append(font.define(ids["font"]))
    tags.append(static_text(ids["word"], ids["font"], font, [("LOADING", WIDTH / 2, 0)], 48, "#FFFFFF",
                            align="center"))
    tags.append(edit_text(ids["percent"], (0, 0, WIDTH, 20), ids["font"], 16, "#CFE3FF", variable="percent",
                          align="center", text="0%"))

    bar_x, bar_y, bar_w, bar_h = (WIDTH - 300) / 2, 250, 300, 24
    outline = Shape(4)
    outline.add(rounded_rectangle(0, 0, bar_w, bar_h, 12), 0, outline.line(Line(2, "#FFFFFF", join="round")))
    tags.append(outline.define(ids["outline"]))
    bar = Shape(3)
    bar.add(rounded_rectangle(3, 3, bar_w - 6, bar_h - 6, 9), bar.fill(linear(
        [(0, "#FF9A2E"), (128, "#FFD24A"), (255, "#FFF3A0")], (3, 3, bar_w - 6, bar_h - 6))))
    tags.append(bar.define(ids["bar"]))
    mask = Shape(1)
    mask.add(rectangle(0, 0, bar_w, bar_h), mask.fill("#000000"))
    tags.append(mask.define(ids["mask"]))

    spin = Morph_Shape(1)
    spin.add(rectangle(-14, -14, 28, 28), [(-10, -18), (10, -18), (10, 18), (-10, 18)],
             spin.fill(linear([(0, "#FFFFFF"), (255, "#9FC8FF")], (-14, -14, 28, 28)),
                       linear([(0, "#FFD24A"), (255, "#FF9A2E")], (-10, -18, 20, 36))),
             spin.line(Line(1, "#123A7A"), Line(2, "#123A7A")))
    tags.append(spin.define(ids["spin"]))
    frames = []
    for i in range(12):
        ratio = int(65535 * (0.5 - 0.5 * math.cos(2 * math.pi * i / 12)))
        frames += [place(1, ids["spin"] if i == 0 else None, move=i > 0, ratio=ratio, rotate=30 * i), show_frame()]
    tags.append(sprite(ids["spinner"], frames))
    dot = Shape(3)
    dot.add(ellipse(0, 0, 5, 5), dot.fill("#FFFFFF", 230))
    tags.append(dot.define(ids["dot"]))

    word_w = font.width("LOADING", 48)
    word_y = 200
    music = melody(ARPEGGIO, 22050, beat=2 / 12, volume=0.25, shape="sine")
    head, blocks = stream(music, 22050, RATE, "mp3")
    tags += [head,
             place(1, ids["backdrop"]),
             place(2, ids["emblem"], tx=WIDTH / 2, ty=100, filters=[swf_filters.drop_shadow(alpha=120, blur=6, distance=4)]),
             place(3, ids["word"], ty=word_y, filters=[swf_filters.glow("#7FB8FF", 220, blur=10, strength=2)]),
             place(4, ids["outline"], tx=bar_x, ty=bar_y),
             place(8, ids["percent"], ty=bar_y + 34),
             place(9, ids["spinner"], tx=(WIDTH - word_w) / 2 - 40, ty=word_y - 21),
             do_action(compile_script(SCRIPT))]
    shown_dots = 0
    for frame in range(FRAMES):
        fraction = max((frame + 1) / FRAMES, 0.02)
        # The mask widens over the bar: what it covers shows.
        tags.append(place(5, ids["mask"] if frame == 0 else None, move=frame > 0, clip_depth=6 if frame == 0 else None,
                          tx=bar_x, ty=bar_y, scale_x=fraction))
        if frame == 0:
            tags.append(place(6, ids["bar"], tx=bar_x, ty=bar_y))
        dots = (frame // 3) % 4
        while shown_dots < dots:
            tags.append(place(10 + shown_dots, ids["dot"], tx=(WIDTH + word_w) / 2 + 14 + 14 * shown_dots,
                              ty=word_y - 4, color=cxform((1, 1, 1, 1 - 0.2 * shown_dots))))
            shown_dots += 1
        while shown_dots > dots:
            shown_dots -= 1
            tags.append(remove(10 + shown_dots))
        if frame < len(blocks) and blocks[frame]:
            tags.append(blocks[frame])
        tags.append(show_frame())
    return tags
