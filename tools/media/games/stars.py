"""旋转星星 (stars): catch the twinkling stars before the night is over.

Stars appear all over the sky and fade after a while. Click one to catch
it, or steer the ring with the arrow keys (or the mouse) and press Space
to catch the stars under it. Twenty seconds a night; every star caught is
a point. Music: an MP3 stream in a movie clip of its own that loops; a
chime (MP3) on every catch, played by a Sound object; a jingle (PCM) by
StartSound when the time is up."""
import math

from games import kit
from swf_bitmaps import jpeg2, jpeg_data, lossless_mapped
from swf_shapes import (Line, Morph_Shape, Shape, arc, bitmap_fill, ellipse, focal, gradient_box, linear, radial,
                        rectangle, solid, star)
from swf_sound import define_sound, melody, start_sound, stream, tone
from swf_script import compile_script
from swf_writer import cxform, do_action, export_assets, frame_label, place, remove, show_frame
import swf_filters

SECONDS = 20

PLAY_SCRIPT = """
// A new night: no stars caught, the ring in the middle, the clock full.
for (var i = 0; i < live.length; i++) {
    live[i].removeMovieClip();
}
live = [];
playing = true;
score = 0;
framesLeft = %(frames)d;
scoreText = "STARS 0";
ring._x = 200;
ring._y = 160;
made = 0;
var chime = new Sound(this);
chime.attachSound("chime");
trace("play");

function catchStar(star) {
    if (!playing || star.caught) {
        return;
    }
    star.caught = true;
    star.life = 10;
    score++;
    scoreText = "STARS " + score;
    chime.start();
    star.gotoAndPlay("burst");
}

function pressStar() {
    catchStar(this);
}

function catchAtRing() {
    for (var i = 0; i < live.length; i++) {
        if (live[i].hitTest(ring)) {
            catchStar(live[i]);
        }
    }
}

function spawn() {
    made++;
    var star = attachMovie("star", "star" + made, 1000 + made);
    star._x = 30 + Math.random() * 340;
    star._y = 60 + Math.random() * 170;
    star._xscale = star._yscale = 70 + Math.random() * 60;
    star._rotation = Math.random() * 72;
    star.life = 60 + random(30);
    star.caught = false;
    star.onPress = pressStar;
    live.push(star);
}

keys = new Object();
keys.onKeyDown = function () {
    if (Key.getCode() == Key.SPACE) {
        catchAtRing();
    }
};
Key.addListener(keys);

this.onMouseMove = function () {
    ring._x = _xmouse;
    ring._y = _ymouse;
};

this.onEnterFrame = function () {
    if (Key.isDown(Key.LEFT)) {
        ring._x = Math.max(20, ring._x - 8);
    }
    if (Key.isDown(Key.RIGHT)) {
        ring._x = Math.min(380, ring._x + 8);
    }
    if (Key.isDown(Key.UP)) {
        ring._y = Math.max(50, ring._y - 8);
    }
    if (Key.isDown(Key.DOWN)) {
        ring._y = Math.min(280, ring._y + 8);
    }
    if (framesLeft %% 16 == 0) {
        spawn();
    }
    for (var i = live.length - 1; i >= 0; i--) {
        var star = live[i];
        star.life--;
        if (star.life <= 0) {
            star.removeMovieClip();
            live.splice(i, 1);
        }
    }
    framesLeft--;
    clock._xscale = 100 * framesLeft / %(frames)d;
    if (framesLeft <= 0) {
        gotoAndStop("over");
    }
};
""" % {"frames": SECONDS * kit.RATE}

OVER_EXTRA = """
Key.removeListener(keys);
delete onMouseMove;
for (var i = 0; i < live.length; i++) {
    live[i].removeMovieClip();
}
live = [];
"""

TUNE = [("A4", 2), ("C5", 2), ("E5", 2), ("A5", 2), ("G5", 2), ("E5", 2), ("D5", 2), ("E5", 2),
        ("F4", 2), ("A4", 2), ("C5", 2), ("F5", 2), ("E5", 2), ("C5", 2), ("B4", 2), ("C5", 2)]
BASS = [("A2", 8), ("F2", 8)]


def night_sky(width=200, height=150):
    """The sky behind the game: deep blue to violet, a haze, many small stars."""
    rng = kit.seeded(3)
    dots = {(rng.randrange(width), rng.randrange(height)): rng.randint(120, 255) for _ in range(160)}

    def paint(x, y):
        t = y / height
        c = kit.blend((8, 10, 40), (60, 26, 88), t)
        haze = kit.glow_spot(x, y, width * 0.3, height * 0.45, 70) * 60
        c = (kit.clamp(c[0] + haze * 0.6), kit.clamp(c[1] + haze * 0.3), kit.clamp(c[2] + haze))
        if (x, y) in dots:
            v = dots[(x, y)]
            c = kit.blend(c, (v, v, 255), 0.85)
        return c
    return kit.pixels(width, height, paint)


SPARKLE = ["   3   ", "   2   ", "  212  ", "3211123", "  212  ", "   2   ", "   3   "]


def make():
    g = kit.Game("stars")
    ids = g.ids
    sky_pixels = night_sky()
    g.define(jpeg2(ids["sky picture"], jpeg_data(sky_pixels, quality=80)))
    sky = Shape(3)
    sky.add(rectangle(0, 0, kit.WIDTH, kit.HEIGHT), sky.fill(bitmap_fill(ids["sky picture"], scale=2)))
    g.shape("sky", sky)
    hills = Shape(3)
    hills.add([(0, 300), (0, 250), (120, 245, 60, 225), (260, 255, 190, 270), (400, 240, 330, 230), (400, 300)],
              hills.fill(linear([(0, "#1B1440"), (255, "#05040F")], gradient_box(0, 225, 400, 75, rotate=90))))
    g.shape("hills", hills)
    moon = Shape(3)
    moon.add(_crescent(26, 12), moon.fill(radial([(0, "#FFFBE0"), (200, "#F4E7A8"), (255, "#D9C778")],
                                                 (-26, -26, 52, 52))))
    g.shape("moon", moon)

    # The star: a morph between a sharp and a rounder, larger star, played
    # back and forth; then a burst of sparkles when caught.
    twinkle = Morph_Shape(2)
    twinkle.add(star(0, 0, 16, 6.5, bulge=0), star(0, 0, 19, 9, bulge=2.5),
                twinkle.fill(radial([(0, "#FFFFFF"), (140, "#FFF08A"), (255, "#FFB800")], (-16, -16, 32, 32)),
                             radial([(0, "#FFFFFF"), (140, "#FFFFFF"), (255, "#FFD860")], (-19, -19, 38, 38))),
                twinkle.line(Line(1, "#FFFFFF", 200), Line(1.5, "#FFFFFF", 255)))
    g.define(twinkle.define(ids["twinkle"]))
    g.define(lossless_mapped(ids["sparkle picture"], [[int(c) if c != " " else 0 for c in row] for row in SPARKLE],
                             [("#000000", 0), "#FFFFFF", "#FFF08A", "#8ADFFF"], alpha=True))
    sparkle = Shape(3)
    sparkle.add(rectangle(-7, -7, 14, 14), sparkle.fill(bitmap_fill(ids["sparkle picture"], -7, -7, 2,
                                                                   repeat=False, smooth=False)))
    g.shape("sparkle", sparkle)
    halo = Shape(3)
    halo.add(ellipse(0, 0, 20, 20), halo.fill(radial([(0, "#FFF6B0", 160), (255, "#FFF6B0", 0)], (-20, -20, 40, 40))))
    g.shape("halo", halo)
    frames = []
    for i in range(8):
        ratio = int(65535 * (0.5 - 0.5 * math.cos(2 * math.pi * i / 8)))
        f = [place(2, ids["twinkle"] if i == 0 else None, move=i > 0, ratio=ratio, matrix_=False)]
        if i == 0:
            f = [place(1, ids["halo"], blend="add")] + f
        if i == 7:
            f.append(do_action(compile_script("gotoAndPlay(1);")))
        frames.append(f)
    for i in range(10):
        spread, fade = 6 + 4 * i, 1 - i / 10
        f = [remove(1), remove(2), frame_label("burst")] if i == 0 else []
        for k in range(5):
            a = math.radians(72 * k - 90)
            f.append(place(10 + k, ids["sparkle"] if i == 0 else None, move=i > 0, tx=spread * math.cos(a),
                           ty=spread * math.sin(a), rotate=20 * i, color=cxform((1, 1, 1, fade))))
        if i == 9:
            f.append(do_action(compile_script("stop();")))
        frames.append(f)
    g.clip("star", frames)

    ring = Shape(4)
    ring.add(ellipse(0, 0, 22, 22), 0, ring.line(Line(3, fill=radial([(0, "#FFFFFF"), (200, "#9FE8FF"), (255, "#3A8CFF")],
                                                                     (-25, -25, 50, 50)))))
    cross = ring.line(1, "#FFFFFF", 200)
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        ring.path([(dx * 26, dy * 26), (dx * 32, dy * 32)], line=cross)
    g.shape("ring shape", ring)
    g.clip("ring", [[place(1, ids["ring shape"])]])
    clock = Shape(3)
    clock.add(rectangle(0, 0, 120, 8), clock.fill(linear([(0, "#FF5A5A"), (128, "#FFD24A"), (255, "#6CFF7A")],
                                                         (0, 0, 120, 8))))
    g.shape("clock shape", clock)
    g.clip("clock", [[place(1, ids["clock shape"])]])
    frame = Shape(3)
    frame.add(rectangle(-2, -2, 124, 12), 0, frame.line(1, "#FFFFFF", 160))
    g.shape("clock frame", frame)
    score = g.field("score field", (8, 6, 200, 20), 16, "#FFFFFF", variable="scoreText")

    # A shooting star on the menu, crossing the sky over and over.
    comet = Shape(3)
    comet.add([(0, -3), (4, 0, 4, -3), (0, 3, 4, 3), (-90, 0)],
              comet.fill(linear([(0, "#FFFFFF", 0), (230, "#BFE9FF", 200), (255, "#FFFFFF")], (-90, -3, 94, 6))))
    g.shape("comet shape", comet)
    path = []
    for i in range(36):
        t = i / 36
        path.append([place(1, ids["comet shape"] if i == 0 else None, move=i > 0, tx=-60 + 560 * t, ty=40 + 90 * t,
                           rotate=9, color=cxform((1, 1, 1, 1 - t)))])
    path += [[]] * 24
    g.clip("comet", path)

    rate = kit.SOUND_RATE
    music = melody(TUNE, rate, beat=0.125, volume=0.25, shape="sine")
    head, blocks = stream(music, rate, kit.RATE, "mp3")
    g.clip("music", [[head] + ([blocks[0]] if blocks[0] else [])] + [[b] if b else [] for b in blocks[1:]])
    g.define(define_sound(ids["chime"], tone(1320, 0.25, rate, 0.5, "sine", decay=0.09, sweep=600), rate, "mp3"),
             define_sound(ids["jingle"], melody([("E5", 1), ("C5", 1), ("A4", 2)], rate, beat=0.12, volume=0.4), rate),
             export_assets({ids["chime"]: "chime", ids["star"]: "star"}))

    scenery = [place(1, ids["sky"]), place(2, ids["moon"], tx=330, ty=60, filters=[swf_filters.glow("#FFF3B0", 120, 10, 1.5)]),
               place(3, ids["hills"]), place(5, ids["music"], name="music")]
    menu = kit.menu_frame(g, "STARS", "旋转星星", ("#FFF3A0", "#6CB8FF"),
                          [place(60, ids["comet"]), place(61, ids["star"], tx=60, ty=200, name="menuStar1"),
                           place(62, ids["star"], tx=345, ty=222, scale_x=1.4, scale_y=1.4, name="menuStar2")])
    play = kit.leave_menu(g) + [remove(60), remove(61), remove(62), frame_label("play"),
        place(100, ids["ring"], tx=200, ty=160, name="ring"),
        place(101, score),
        place(102, ids["clock frame"], tx=270, ty=12),
        place(103, ids["clock"], tx=270, ty=12, name="clock"),
        do_action(compile_script(PLAY_SCRIPT))]
    over = kit.over_frame(g, "TIME UP", "STARS", "#1A1240", [start_sound(ids["jingle"])], OVER_EXTRA)
    return g.tags + scenery + menu + [show_frame()] + play + [show_frame()] + over + [show_frame()]


def _crescent(r, offset):
    """A crescent moon lit on its left: from the bottom round the outer
    circle's left half to the top, then back down along a larger circle
    through the same two points."""
    inner_r = math.hypot(offset, r)
    half = math.degrees(math.atan2(r, offset))
    outside = arc(0, 0, r, 90, 270, 4)
    inside = arc(offset, 0, inner_r, 180 + half, 180 - half, 4)
    # The last curve ends where the contour starts: the start carries its control point.
    return [outside[0] + inside[-1][2:4]] + outside[1:] + inside[1:-1]


def robot():
    """Input lines from the frame START is released before: the arrow keys
    sweep the ring over the sky row by row, Space pressed every fifth frame.
    Returns (lines up to the play picture, lines after it)."""
    keys = kit.KEYS
    lines = []

    def sweep(key, frames):
        lines.append("key_down %d" % keys[key])
        for f in range(frames):
            lines.extend(["key_down 32", "wait", "key_up 32"] if f % 5 == 0 else ["wait"])
        lines.append("key_up %d" % keys[key])

    sweep("up", 12)
    sweep("left", 20)
    while lines.count("wait") < SECONDS * kit.RATE + 30:
        for key, frames in (("right", 40), ("down", 8), ("left", 40), ("down", 8), ("right", 40), ("up", 16),
                            ("left", 40)):
            sweep(key, frames)
    waited, cut = 0, 0
    while waited < 260:
        waited += lines[cut] == "wait"
        cut += 1
    return lines[:cut], lines[cut:] + kit.waits(60)
