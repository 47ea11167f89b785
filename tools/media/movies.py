"""Our own movies, drawn from shapes only: the transition advertisement that
says it is loading, and the sample games (shapes that move)."""
import math

from swf_writer import (Shape, background, ellipse, movie, place, rectangle, remove, show_frame)

# Letters on a 40x60 grid with strokes 10 wide: outer contours, then holes.
# A point (x, y, cx, cy) ends a curved edge with control point (cx, cy).
GLYPHS = {
    "L": (40, [[(0, 0), (10, 0), (10, 50), (40, 50), (40, 60), (0, 60)]], []),
    "O": (40, [[(20, 0, 0, 0), (40, 30, 40, 0), (20, 60, 40, 60), (0, 30, 0, 60)]],
          [[(20, 10, 10, 10), (30, 30, 30, 10), (20, 50, 30, 50), (10, 30, 10, 50)]]),
    "A": (40, [[(15, 0), (25, 0), (40, 60), (30, 60), (26, 44), (14, 44), (10, 60), (0, 60)]],
          [[(20, 16), (24, 34), (16, 34)]]),
    "D": (40, [[(0, 0), (20, 0), (40, 30, 40, 0), (20, 60, 40, 60), (0, 60)]],
          [[(10, 10), (18, 10), (30, 30, 30, 10), (18, 50, 30, 50), (10, 50)]]),
    "I": (10, [[(0, 0), (10, 0), (10, 60), (0, 60)]], []),
    "N": (40, [[(0, 0), (10, 0), (30, 40), (30, 0), (40, 0), (40, 60), (30, 60), (10, 20), (10, 60), (0, 60)]], []),
    "G": (40, [[(20, 0), (40, 0), (40, 10), (20, 10), (10, 30, 10, 10), (20, 50, 10, 50), (30, 50), (30, 38),
                (22, 38), (22, 30), (40, 30), (40, 60), (20, 60), (0, 30, 0, 60), (20, 0, 0, 0)]], []),
}
LETTER_GAP = 10


def keyframe(frame, depth, character, **m):
    """The first frame places the character on its depth, later ones move it."""
    return place(depth, character if frame == 0 else None, move=frame > 0, **m)


def _moved(contour, dx, dy, scale=1.0):
    out = []
    for p in contour:
        q = (p[0] * scale + dx, p[1] * scale + dy)
        if len(p) == 4:
            q += (p[2] * scale + dx, p[3] * scale + dy)
        out.append(q)
    return out


def _drop_repeated_start(contour):
    # A contour may repeat its start as its last point to give the closing
    # edge a curve; the start then carries that control point itself.
    if len(contour) > 1 and tuple(contour[-1][:2]) == tuple(contour[0][:2]):
        last = contour[-1]
        return [tuple(contour[0][:2]) + tuple(last[2:4])] + contour[1:-1]
    return contour


def text_shape(text, fill_rgb, version=2, scale=1.0):
    """The word as one shape, its top left corner at (0, 0); and its width."""
    shape = Shape(version)
    fill = shape.fill(fill_rgb)
    x = 0
    for letter in text:
        width, outers, holes = GLYPHS[letter]
        for contour in outers:
            shape.add(_moved(_drop_repeated_start(contour), x, 0, 1.0), fill)
        for contour in holes:
            shape.add(_moved(_drop_repeated_start(contour), x, 0, 1.0), fill, hole=True)
        x += width + LETTER_GAP
    width = x - LETTER_GAP
    if scale != 1.0:
        shape.paths = [([tuple(v * scale for v in p) for p in c], f, l) for c, f, l in shape.paths]
    return shape, width * scale


def loading_movie(width=550, height=400, frames=24, rate=12):
    """The word LOADING, a bar that fills frame by frame, a turning square and
    dots that come and go."""
    tags = [background("#1E5AA8")]
    word, word_width = text_shape("LOADING", "#FFFFFF", version=2)
    bar_x, bar_y, bar_w, bar_h = (width - 300) / 2, 250, 300, 24

    outline = Shape(1)
    outline.add(rectangle(0, 0, bar_w, bar_h), line=outline.line(2, "#FFFFFF"))
    bar = Shape(3)
    bar.add(rectangle(0, 0, bar_w - 6, bar_h - 6), bar.fill("#FFC24A", 255))
    spinner = Shape(3)
    spinner.add(rectangle(-14, -14, 28, 28), spinner.fill("#FFFFFF", 200), spinner.line(1, "#123A7A"))
    dot = Shape(3)
    dot.add(ellipse(0, 0, 5, 5), dot.fill("#FFFFFF", 230))
    tags += [outline.define(1), word.define(2), bar.define(3), spinner.define(4), dot.define(5)]

    word_x, word_y = (width - word_width) / 2, 150
    tags += [place(1, 1, tx=bar_x, ty=bar_y),
             place(2, 2, tx=word_x, ty=word_y)]
    shown_dots = 0
    for frame in range(frames):
        fraction = max((frame + 1) / frames, 0.02)
        tags.append(keyframe(frame, 3, 3, tx=bar_x + 3, ty=bar_y + 3, scale_x=fraction))
        tags.append(keyframe(frame, 4, 4, tx=word_x - 45, ty=word_y + 30, rotate=15 * frame))
        dots = (frame // 3) % 4
        while shown_dots < dots:
            tags.append(place(10 + shown_dots, 5, tx=word_x + word_width + 12 + 14 * shown_dots, ty=word_y + 55))
            shown_dots += 1
        while shown_dots > dots:
            shown_dots -= 1
            tags.append(remove(10 + shown_dots))
        tags.append(show_frame())
    return movie(tags, width, height, rate=rate)


def bounce_movie(width=400, height=300, frames=48, rate=24):
    """A ball that bounces on a floor, and a paddle that slides under it."""
    tags = [background("#102040")]
    floor = Shape(1)
    floor.add(rectangle(0, 0, width, 20), floor.fill("#2E5E3E"))
    ball = Shape(3)
    ball.add(ellipse(0, 0, 16, 16), ball.fill("#FF9A1F", 255), ball.line(2, "#FFFFFF", 255))
    paddle = Shape(2)
    paddle.add(rectangle(-40, -6, 80, 12), paddle.fill("#4AC0FF"))
    tags += [floor.define(1), ball.define(2), paddle.define(3), place(1, 1, tx=0, ty=height - 20)]
    for frame in range(frames):
        t = frame / frames
        x = 40 + (width - 80) * (0.5 - 0.5 * math.cos(2 * math.pi * t))
        hop = abs(math.sin(3 * math.pi * t))
        y = height - 20 - 16 - 180 * hop
        squash = 1.0 if hop > 0.08 else 0.8
        tags.append(keyframe(frame, 2, 2, tx=x, ty=y, scale_y=squash,
                          scale_x=2 - squash))
        tags.append(keyframe(frame, 3, 3, tx=width / 2 + 120 * math.sin(2 * math.pi * t), ty=height - 30))
        tags.append(show_frame())
    return movie(tags, width, height, rate=rate)


def star(cx, cy, outer, inner, points=5):
    contour = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + math.pi * i / points
        contour.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return contour


def stars_movie(width=400, height=300, frames=36, rate=18):
    """Three stars that turn and pulse against the night."""
    tags = [background("#0B0F2A")]
    big = Shape(2)
    big.add(star(0, 0, 40, 17), big.fill("#FFD447"), big.line(2, "#FFF6C8"))
    small = Shape(3)
    small.add(star(0, 0, 22, 9), small.fill("#9FE8FF", 220))
    moon = Shape(1)
    moon.add(ellipse(0, 0, 30, 30), moon.fill("#F2F2E6"))
    # The night's own colour over part of the moon leaves a crescent.
    shade = Shape(1)
    shade.add(ellipse(0, 0, 27, 27), shade.fill("#0B0F2A"))
    tags += [big.define(1), small.define(2), moon.define(3), shade.define(4),
             place(1, 3, tx=330, ty=60), place(5, 4, tx=343, ty=51)]
    for frame in range(frames):
        t = frame / frames
        pulse = 1 + 0.15 * math.sin(2 * math.pi * t)
        tags.append(keyframe(frame, 2, 1, tx=200, ty=150,
                          rotate=360 * t, scale_x=pulse, scale_y=pulse))
        tags.append(keyframe(frame, 3, 2, tx=90, ty=90 + 20 * math.sin(2 * math.pi * t),
                          rotate=-360 * t))
        tags.append(keyframe(frame, 4, 2, tx=300, ty=220 - 20 * math.sin(2 * math.pi * t),
                          rotate=720 * t))
        tags.append(show_frame())
    return movie(tags, width, height, rate=rate)


def racer_movie(width=400, height=300, frames=30, rate=20):
    """A car on a road whose stripes rush past, its wheels turning."""
    tags = [background("#7EC8F0")]
    road = Shape(1)
    road.add(rectangle(0, 0, width, 110), road.fill("#3C3C44"))
    stripe = Shape(1)
    stripe.add(rectangle(0, 0, 50, 8), stripe.fill("#F5F5F5"))
    car = Shape(2)
    car.add([(-70, 0), (70, 0), (70, -26), (40, -30), (20, -55, 25, -55), (-30, -55), (-50, -30, -45, -50),
             (-70, -28)], car.fill("#D8262E"), car.line(1.5, "#7A0F14"))
    windows = Shape(2)
    glass = windows.fill("#BFE6FF")
    windows.add(rectangle(-38, -48, 30, 18), glass)
    windows.add(rectangle(-2, -48, 26, 18), glass)
    wheel = Shape(3)
    wheel.add(ellipse(0, 0, 16, 16), wheel.fill("#1A1A1A", 255))
    hub = Shape(3)
    hub.add(rectangle(-3, -13, 6, 26), hub.fill("#B0B0B0", 255))
    tags += [road.define(1), stripe.define(2), car.define(3), windows.define(4), wheel.define(5), hub.define(6),
             place(1, 1, tx=0, ty=height - 110)]
    for frame in range(frames):
        t = frame / frames
        for i in range(5):
            x = (i * 100 - 400 * t) % 500 - 50
            tags.append(keyframe(frame, 10 + i, 2, tx=x, ty=height - 58))
        bob = 2 * math.sin(4 * math.pi * t)
        for depth, character in ((20, 3), (21, 4)):
            tags.append(keyframe(frame, depth, character, tx=200, ty=height - 80 + bob))
        for j, wx in enumerate((-42, 42)):
            tags.append(keyframe(frame, 22 + j, 5, tx=200 + wx, ty=height - 78))
            tags.append(keyframe(frame, 24 + j, 6, tx=200 + wx, ty=height - 78,
                              rotate=720 * t))
        tags.append(show_frame())
    return movie(tags, width, height, rate=rate)
