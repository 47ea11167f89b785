"""Our own movies: the transition advertisement that says it is loading, and
the sample games (shapes that move). Each has curved edges, gradients, a
bitmap, text in an embedded font and a button with up, over and down states."""
import math

from swf_writer import (DOWN, EM, HIT, OVER, UP, Font, Shape, background, bitmap, bitmap_matrix, button, ellipse,
                        gradient_matrix, matrix, movie, place, rectangle, remove, show_frame, text)

# Letters on a 40x60 grid with strokes 10 wide: outer contours, then holes.
# A point (x, y, cx, cy) ends a curved edge with control point (cx, cy).
GLYPHS = {
    "A": (40, [[(15, 0), (25, 0), (40, 60), (30, 60), (26, 44), (14, 44), (10, 60), (0, 60)]],
          [[(20, 16), (24, 34), (16, 34)]]),
    "B": (40, [[(0, 0), (22, 0), (38, 15, 38, 0), (30, 29, 38, 25), (40, 44, 40, 33), (22, 60, 40, 60), (0, 60)]],
          [[(10, 10), (20, 10), (28, 17, 28, 10), (20, 24, 28, 24), (10, 24)],
           [(10, 34), (21, 34), (30, 42, 30, 34), (21, 50, 30, 50), (10, 50)]]),
    "C": (40, [[(40, 0), (40, 10), (20, 10), (10, 30, 10, 10), (20, 50, 10, 50), (40, 50), (40, 60), (20, 60),
                (0, 30, 0, 60), (20, 0, 0, 0)]], []),
    "D": (40, [[(0, 0), (20, 0), (40, 30, 40, 0), (20, 60, 40, 60), (0, 60)]],
          [[(10, 10), (18, 10), (30, 30, 30, 10), (18, 50, 30, 50), (10, 50)]]),
    "E": (40, [[(0, 0), (40, 0), (40, 10), (10, 10), (10, 25), (35, 25), (35, 35), (10, 35), (10, 50), (40, 50),
                (40, 60), (0, 60)]], []),
    "G": (40, [[(20, 0), (40, 0), (40, 10), (20, 10), (10, 30, 10, 10), (20, 50, 10, 50), (30, 50), (30, 38),
                (22, 38), (22, 30), (40, 30), (40, 60), (20, 60), (0, 30, 0, 60), (20, 0, 0, 0)]], []),
    "I": (10, [[(0, 0), (10, 0), (10, 60), (0, 60)]], []),
    "K": (40, [[(0, 0), (10, 0), (10, 26), (29, 0), (41, 0), (19, 29), (41, 60), (29, 60), (12, 35), (10, 37),
                (10, 60), (0, 60)]], []),
    "L": (40, [[(0, 0), (10, 0), (10, 50), (40, 50), (40, 60), (0, 60)]], []),
    "N": (40, [[(0, 0), (10, 0), (30, 40), (30, 0), (40, 0), (40, 60), (30, 60), (10, 20), (10, 60), (0, 60)]], []),
    "O": (40, [[(20, 0, 0, 0), (40, 30, 40, 0), (20, 60, 40, 60), (0, 30, 0, 60)]],
          [[(20, 10, 10, 10), (30, 30, 30, 10), (20, 50, 30, 50), (10, 30, 10, 50)]]),
    "P": (40, [[(0, 0), (22, 0), (40, 18, 40, 0), (22, 36, 40, 36), (10, 36), (10, 60), (0, 60)]],
          [[(10, 10), (20, 10), (30, 18, 30, 10), (20, 26, 30, 26), (10, 26)]]),
    "R": (40, [[(0, 0), (22, 0), (40, 17, 40, 0), (27, 33, 40, 31), (40, 60), (29, 60), (17, 34), (10, 34),
                (10, 60), (0, 60)]],
          [[(10, 10), (20, 10), (30, 17, 30, 10), (20, 24, 30, 24), (10, 24)]]),
    "S": (40, [[(40, 0), (40, 10), (18, 10), (10, 17, 10, 10), (18, 25, 10, 25), (25, 25), (40, 42, 40, 25),
                (22, 60, 40, 60), (0, 60), (0, 50), (22, 50), (30, 42, 30, 50), (22, 35, 30, 35), (15, 35),
                (0, 18, 0, 35), (18, 0, 0, 0)]], []),
    "T": (40, [[(0, 0), (40, 0), (40, 10), (25, 10), (25, 60), (15, 60), (15, 10), (0, 10)]], []),
    "U": (40, [[(0, 0), (10, 0), (10, 40), (20, 50, 10, 50), (30, 40, 30, 50), (30, 0), (40, 0), (40, 40),
                (20, 60, 40, 60), (0, 40, 0, 60)]], []),
    "Y": (40, [[(0, 0), (11, 0), (20, 22), (29, 0), (40, 0), (25, 34), (25, 60), (15, 60), (15, 34)]], []),
}
LETTER_GAP = 10
GRID_TO_EM = 820 / 60  # a letter's 60 units are the font's ascent


def _drop_repeated_start(contour):
    # A contour may repeat its start as its last point to give the closing
    # edge a curve; the start then carries that control point itself.
    if len(contour) > 1 and tuple(contour[-1][:2]) == tuple(contour[0][:2]):
        last = contour[-1]
        return [tuple(contour[0][:2]) + tuple(last[2:4])] + contour[1:-1]
    return contour


def block_font():
    """Our embedded font: the letters above, the baseline under them."""
    font = Font("Tivolda Block", ascent=820, descent=EM - 820)
    for letter, (width, outers, holes) in sorted(GLYPHS.items()):
        contours = []
        for contour, hole in [(c, False) for c in outers] + [(c, True) for c in holes]:
            em = [tuple(v * GRID_TO_EM if i % 2 == 0 else (v - 60) * GRID_TO_EM for i, v in enumerate(p))
                  for p in _drop_repeated_start(contour)]
            contours.append((em, hole))
        font.glyph(ord(letter), int(round((width + LETTER_GAP) * GRID_TO_EM)), contours)
    font.glyph(ord(" "), int(round(25 * GRID_TO_EM)), [])
    return font


def keyframe(frame, depth, character, **m):
    """The first frame places the character on its depth, later ones move it."""
    return place(depth, character if frame == 0 else None, move=frame > 0, **m)


def rounded(x, y, w, h, r):
    """A rectangle with quarter-circle corners of radius r."""
    return [(x + r, y), (x + w - r, y), (x + w, y + r, x + w, y), (x + w, y + h - r), (x + w - r, y + h, x + w, y + h),
            (x + r, y + h), (x, y + h - r, x, y + h), (x, y + r), (x + r, y, x, y)]


def sky(width, height, top, bottom):
    """The stage's backdrop: a linear gradient from top to bottom."""
    s = Shape(2)
    s.add(rectangle(0, 0, width, height), s.linear(gradient_matrix(0, 0, width, height, rotate=90), [(0, top), (255, bottom)]))
    return s


def badge_bitmap(size=16):
    """A small picture for bitmap fills: a gold coin with a star, on clear."""
    pixels = []
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - size / 2, y + 0.5 - size / 2
            r = math.hypot(dx, dy)
            angle = math.atan2(dy, dx) + math.pi / 2
            star = size * (0.22 + 0.12 * math.cos(5 * angle))
            if r > size / 2:
                pixels.append((0, 0, 0, 0))
            elif r < star:
                pixels.append((255, 255, 250, 200))
            elif r > size / 2 - 1.5:
                pixels.append((255, 160, 100, 10))
            else:
                pixels.append((255, 240, 180, 40))
    return bitmap(9, size, size, pixels)


def badge(shape_id, x, y, scale=2):
    """The bitmap drawn in a round shape at its size times `scale`."""
    size = 16 * scale
    s = Shape(3)
    s.add(ellipse(x + size / 2, y + size / 2, size / 2, size / 2), s.bitmap(9, bitmap_matrix(x, y, scale), repeat=False))
    return s.define(shape_id)


def play_button(first_id, font, font_id, label="PLAY", w=120, h=40):
    """A button whose face is a rounded gradient box with its label: lighter
    under the mouse, darker pressed. Uses ids first_id .. first_id + 4."""
    tags = []
    faces = [("#4AC0FF", "#1E6FB8"), ("#8AD8FF", "#2E8FD8"), ("#1E6FB8", "#0E3F78")]
    for i, (light, dark) in enumerate(faces):
        s = Shape(3)
        s.add(rounded(0, 0, w, h, 10), s.linear(gradient_matrix(0, 0, w, h, rotate=90), [(0, light), (255, dark)]),
              s.line(2, "#FFFFFF", 230))
        tags.append(s.define(first_id + i))
    label_tag, label_w = text(first_id + 3, font, font_id, label, h * 0.5, "#FFFFFF")
    tags.append(label_tag)
    label_m = matrix(tx=(w - label_w) / 2, ty=h * 0.72)
    tags.append(button(first_id + 4, [(UP | HIT, first_id, 1, matrix()), (OVER, first_id + 1, 1, matrix()),
                                      (DOWN, first_id + 2, 1, matrix()), (UP | OVER | DOWN, first_id + 3, 2, label_m)]))
    return tags


def loading_movie(width=550, height=400, frames=24, rate=12):
    """The word LOADING, a bar that fills frame by frame, a turning square,
    dots that come and go, a coin and a button to skip the wait."""
    font = block_font()
    tags = [background("#1E5AA8"), sky(width, height, "#2E6FC8", "#123A7A").define(20), font.define(30)]
    word, word_width = text(2, font, 30, "LOADING", 60, "#FFFFFF")
    bar_x, bar_y, bar_w, bar_h = (width - 300) / 2, 250, 300, 24

    outline = Shape(1)
    outline.add(rectangle(0, 0, bar_w, bar_h), line=outline.line(2, "#FFFFFF"))
    bar = Shape(3)
    bar.add(rectangle(0, 0, bar_w - 6, bar_h - 6),
            bar.linear(gradient_matrix(0, 0, bar_w - 6, bar_h - 6), [(0, "#FFE07A", 255), (255, "#FF9A1F", 255)]))
    spinner = Shape(3)
    spinner.add(rectangle(-14, -14, 28, 28), spinner.fill("#FFFFFF", 200), spinner.line(1, "#123A7A"))
    dot = Shape(3)
    dot.add(ellipse(0, 0, 5, 5), dot.radial(gradient_matrix(-5, -5, 10, 10), [(0, "#FFFFFF", 255), (255, "#9FD0FF", 230)]))
    tags += [outline.define(1), word, bar.define(3), spinner.define(4), dot.define(5), badge_bitmap(), badge(6, 0, 0)]
    tags += play_button(40, font, 30, "SKIP")

    word_x, word_y = (width - word_width) / 2, 210
    tags += [place(1, 20), place(2, 1, tx=bar_x, ty=bar_y), place(3, 2, tx=word_x, ty=word_y),
             place(30, 6, tx=width - 52, ty=20), place(31, 44, tx=(width - 120) / 2, ty=310)]
    shown_dots = 0
    for frame in range(frames):
        fraction = max((frame + 1) / frames, 0.02)
        tags.append(keyframe(frame, 4, 3, tx=bar_x + 3, ty=bar_y + 3, scale_x=fraction))
        tags.append(keyframe(frame, 5, 4, tx=word_x - 45, ty=word_y - 25, rotate=15 * frame))
        dots = (frame // 3) % 4
        while shown_dots < dots:
            tags.append(place(10 + shown_dots, 5, tx=word_x + word_width + 12 + 14 * shown_dots, ty=word_y - 5))
            shown_dots += 1
        while shown_dots > dots:
            shown_dots -= 1
            tags.append(remove(10 + shown_dots))
        tags.append(show_frame())
    return movie(tags, width, height, rate=rate)


def title(tags, font, text_id, words, x, y, height=28, rgb="#FFFFFF"):
    """A game's name in the font, placed at (x, y) (the baseline's left end) on depth 90."""
    t, _ = text(text_id, font, 30, words, height, rgb)
    tags += [t, place(90, text_id, tx=x, ty=y)]


def bounce_movie(width=400, height=300, frames=48, rate=24):
    """A ball that bounces on a floor, and a paddle that slides under it."""
    font = block_font()
    tags = [background("#102040"), sky(width, height, "#1B3A6B", "#0A1830").define(20), font.define(30), badge_bitmap()]
    floor = Shape(1)
    floor.add(rectangle(0, 0, width, 20), floor.fill("#2E5E3E"))
    ball = Shape(3)
    ball.add(ellipse(0, 0, 16, 16), ball.radial(gradient_matrix(-22, -22, 36, 36), [(0, "#FFE2A0", 255), (255, "#E0700F", 255)]),
             ball.line(2, "#FFFFFF", 255))
    paddle = Shape(2)
    paddle.add(rounded(-40, -6, 80, 12, 6), paddle.linear(gradient_matrix(-40, -6, 80, 12, rotate=90),
                                                          [(0, "#9FE0FF"), (255, "#2A80C0")]))
    tags += [floor.define(1), ball.define(2), paddle.define(3), badge(4, 0, 0, scale=1.5)]
    tags += play_button(40, font, 30)
    tags += [place(1, 20), place(2, 1, tx=0, ty=height - 20), place(80, 4, tx=width - 36, ty=10),
             place(91, 44, tx=10, ty=height - 70, scale_x=0.75, scale_y=0.75)]
    title(tags, font, 35, "BOUNCE", 12, 36)
    for frame in range(frames):
        t = frame / frames
        x = 40 + (width - 80) * (0.5 - 0.5 * math.cos(2 * math.pi * t))
        hop = abs(math.sin(3 * math.pi * t))
        y = height - 20 - 16 - 180 * hop
        squash = 1.0 if hop > 0.08 else 0.8
        tags.append(keyframe(frame, 3, 2, tx=x, ty=y, scale_y=squash, scale_x=2 - squash))
        tags.append(keyframe(frame, 4, 3, tx=width / 2 + 120 * math.sin(2 * math.pi * t), ty=height - 30))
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
    font = block_font()
    tags = [background("#0B0F2A"), sky(width, height, "#1A2050", "#05081A").define(20), font.define(30), badge_bitmap()]
    big = Shape(3)
    big.add(star(0, 0, 40, 17), big.radial(gradient_matrix(-40, -40, 80, 80), [(0, "#FFFBE0", 255), (255, "#FFB820", 255)]),
            big.line(2, "#FFF6C8", 255))
    small = Shape(3)
    small.add(star(0, 0, 22, 9), small.fill("#9FE8FF", 220))
    moon = Shape(2)
    moon.add(ellipse(0, 0, 30, 30), moon.radial(gradient_matrix(-40, -40, 70, 70), [(0, "#FFFFF6"), (255, "#C8C8B0")]))
    # The night's own colour over part of the moon leaves a crescent.
    shade = Shape(1)
    shade.add(ellipse(0, 0, 27, 27), shade.fill("#0F1538"))
    tags += [big.define(1), small.define(2), moon.define(3), shade.define(4), badge(5, 0, 0)]
    tags += play_button(40, font, 30)
    tags += [place(1, 20), place(2, 3, tx=330, ty=60), place(6, 4, tx=343, ty=51), place(80, 5, tx=20, ty=240),
             place(91, 44, tx=width - 100, ty=height - 40, scale_x=0.75, scale_y=0.75)]
    title(tags, font, 35, "STARS", 12, 36)
    for frame in range(frames):
        t = frame / frames
        pulse = 1 + 0.15 * math.sin(2 * math.pi * t)
        tags.append(keyframe(frame, 3, 1, tx=200, ty=150, rotate=360 * t, scale_x=pulse, scale_y=pulse))
        tags.append(keyframe(frame, 4, 2, tx=90, ty=90 + 20 * math.sin(2 * math.pi * t), rotate=-360 * t))
        tags.append(keyframe(frame, 5, 2, tx=300, ty=220 - 20 * math.sin(2 * math.pi * t), rotate=720 * t))
        tags.append(show_frame())
    return movie(tags, width, height, rate=rate)


def racer_movie(width=400, height=300, frames=30, rate=20):
    """A car on a road whose stripes rush past, its wheels turning."""
    font = block_font()
    tags = [background("#7EC8F0"), sky(width, height, "#4FA8E8", "#CDEBFF").define(20), font.define(30), badge_bitmap()]
    road = Shape(2)
    road.add(rectangle(0, 0, width, 110), road.linear(gradient_matrix(0, 0, width, 110, rotate=90),
                                                      [(0, "#55555E"), (255, "#2A2A30")]))
    stripe = Shape(1)
    stripe.add(rectangle(0, 0, 50, 8), stripe.fill("#F5F5F5"))
    car = Shape(2)
    car.add([(-70, 0), (70, 0), (70, -26), (40, -30), (20, -55, 25, -55), (-30, -55), (-50, -30, -45, -50),
             (-70, -28)], car.linear(gradient_matrix(-70, -55, 140, 55, rotate=90), [(0, "#FF5A60"), (255, "#A8141C")]),
            car.line(1.5, "#7A0F14"))
    windows = Shape(2)
    glass = windows.fill("#BFE6FF")
    windows.add(rectangle(-38, -48, 30, 18), glass)
    windows.add(rectangle(-2, -48, 26, 18), glass)
    wheel = Shape(3)
    wheel.add(ellipse(0, 0, 16, 16), wheel.radial(gradient_matrix(-16, -16, 32, 32), [(0, "#505050", 255), (255, "#101010", 255)]))
    hub = Shape(3)
    hub.add(rectangle(-3, -13, 6, 26), hub.fill("#B0B0B0", 255))
    tags += [road.define(1), stripe.define(2), car.define(3), windows.define(4), wheel.define(5), hub.define(6),
             badge(7, 0, 0)]
    tags += play_button(40, font, 30)
    tags += [place(1, 20), place(2, 1, tx=0, ty=height - 110), place(80, 7, tx=width - 44, ty=12),
             place(91, 44, tx=width - 132, ty=80)]
    title(tags, font, 35, "RACER", 12, 36, rgb="#123A7A")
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
            tags.append(keyframe(frame, 24 + j, 6, tx=200 + wx, ty=height - 78, rotate=720 * t))
        tags.append(show_frame())
    return movie(tags, width, height, rate=rate)
