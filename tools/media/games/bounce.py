"""弹跳小球 (bounce): keep the ball bouncing with the paddle.

The paddle follows the arrow keys (left, right) or the mouse; each catch
scores a point and sends the ball up again, a little faster; a ball that
falls past the paddle costs one of three lives. Music: an MP3 tune looped
by StartSound; a boing (MP3) on each catch and a low tone (ADPCM) on a miss,
played by Sound objects from the library."""
import math

from games import kit
from swf_bitmaps import lossless
from swf_shapes import (Morph_Shape, Shape, Line, ellipse, focal, linear, radial, rectangle, rounded_rectangle,
                        solid, bitmap_fill, gradient_box)
from swf_sound import define_sound, melody, start_sound, tone
from swf_script import compile_script
from swf_writer import do_action, export_assets, frame_label, place, remove, show_frame
import swf_filters

FLOOR_Y = 280

PLAY_SCRIPT = """
// A new game: three lives, no score, the paddle in the middle.
playing = true;
score = 0;
lives = 3;
serves = 0;
scoreText = "SCORE 0";
life1._visible = true;
life2._visible = true;
life3._visible = true;
paddle._x = 200;
var boing = new Sound(this);
boing.attachSound("boing");
var miss = new Sound(this);
miss.attachSound("miss");
trace("play");

// Each ball drops from the top, to the left and to the right in turn.
function serve() {
    serves++;
    ball._x = 200;
    ball._y = 70;
    vx = serves % 2 == 1 ? 2.5 : -2.5;
    vy = 0;
}
serve();

this.onEnterFrame = function () {
    vy += 0.25;
    ball._x += vx;
    ball._y += vy;
    ball._rotation += vx * 4;
    if (ball._x < 14 || ball._x > 386) {
        vx = -vx;
        ball._x = Math.max(14, Math.min(386, ball._x));
    }
    if (ball._y < 46 && vy < 0) {
        vy = -vy;
    }
    if (vy > 0 && ball._y < 262 && ball.hitTest(paddle)) {
        vy = -Math.min(10, 8 + score * 0.1);
        vx = (ball._x - paddle._x) / 5;
        score++;
        scoreText = "SCORE " + score;
        boing.start();
    }
    shadow._x = ball._x;
    shadow._xscale = 50 + ball._y / 4;
    shadow._alpha = 20 + ball._y / 4;
    if (ball._y > 310) {
        miss.start();
        this["life" + lives]._visible = false;
        lives--;
        if (lives == 0) {
            gotoAndStop("over");
        } else {
            serve();
        }
    }
};
"""

PADDLE_KEYS = """
if (_root.playing) {
    if (Key.isDown(Key.LEFT)) {
        _x = Math.max(45, _x - 9);
    }
    if (Key.isDown(Key.RIGHT)) {
        _x = Math.min(355, _x + 9);
    }
}
"""

PADDLE_MOUSE = """
if (_root.playing) {
    _x = Math.max(45, Math.min(355, _root._xmouse));
}
"""

TUNE = [("C5", 1), ("E5", 1), ("G5", 1), ("E5", 1), ("F5", 1), ("A5", 1), ("G5", 2),
        ("E5", 1), ("G5", 1), ("C6", 1), ("G5", 1), ("F5", 1), ("D5", 1), ("C5", 2)]


def brick_tile():
    """32 by 16: two rows of bricks with mortar between, a little uneven."""
    rng = kit.seeded(7)
    shades = [rng.randint(-18, 18) for _ in range(8)]

    def paint(x, y):
        row = y // 8
        bx = (x + (8 if row else 0)) % 32
        if y % 8 == 7 or bx % 16 == 15:
            return (200, 190, 170)
        s = shades[row * 4 + bx // 8] + rng.randint(-6, 6)
        return (kit.clamp(178 + s), kit.clamp(74 + s // 2), kit.clamp(52 + s // 3))
    return kit.pixels(32, 16, paint)


def ball_shape(radius):
    s = Shape(4)
    body = s.fill(focal([(0, "#FFF3C4"), (90, "#FFB02E"), (255, "#C4540A")],
                        (-radius, -radius, 2 * radius, 2 * radius), -0.5))
    s.add(ellipse(0, 0, radius, radius), body, s.line(1.5, "#7A2E00", join="round"))
    # A stripe that shows the ball turning.
    stripe = s.fill(solid("#FFFFFF", 150))
    s.add([(-radius * 0.7, -3), (radius * 0.7, -3, 0, -6), (radius * 0.7, 3), (-radius * 0.7, 3, 0, 0)], stripe)
    return s


def make():
    g = kit.Game("bounce")
    ids = g.ids
    sky = Shape(3)
    sky.add(rectangle(0, 0, kit.WIDTH, FLOOR_Y), sky.fill(linear(
        [(0, "#14205A"), (150, "#3B6FC4"), (255, "#8CC3F0")], gradient_box(0, 0, kit.WIDTH, FLOOR_Y, rotate=90))))
    g.shape("sky", sky)
    cloud = Shape(3)
    white = cloud.fill("#FFFFFF", 190)
    cloud.add([(-50, 10), (-40, -8, -52, -6), (-10, -20, -30, -26), (20, -12, 10, -32), (50, 10, 58, -8)], white)
    g.shape("cloud", cloud)
    g.define(lossless(ids["bricks"], brick_tile()))
    floor = Shape(3)
    floor.add(rectangle(0, FLOOR_Y, kit.WIDTH, kit.HEIGHT - FLOOR_Y), floor.fill(bitmap_fill(ids["bricks"], 0, FLOOR_Y)),
              floor.line(2, "#5A2A10"))
    g.shape("floor", floor)

    g.shape("ball shape", ball_shape(12))
    g.clip("ball", [[place(1, ids["ball shape"])]])
    life = Shape(4)
    life.add(ellipse(0, 0, 7, 7), life.fill(radial([(0, "#FFE6A0"), (255, "#E0781A")], (-7, -7, 14, 14))))
    g.shape("life shape", life)
    g.clip("life", [[place(1, ids["life shape"])]])
    shadow = Shape(3)
    shadow.add(ellipse(0, 0, 16, 4), shadow.fill("#000000", 120))
    g.shape("shadow shape", shadow)
    g.clip("shadow", [[place(1, ids["shadow shape"])]])
    paddle = Shape(4)
    paddle.add(rounded_rectangle(-45, -7, 90, 14, 7), paddle.fill(linear(
        [(0, "#B8F4FF"), (120, "#36B4F0"), (255, "#1A5F9E")], gradient_box(-45, -7, 90, 14, rotate=90))),
        paddle.line(2, "#0E3558", join="round"))
    g.shape("paddle shape", paddle)
    g.clip("paddle", [[place(1, ids["paddle shape"])]])

    # The menu's ball squashes as it lands: a morph shape at changing ratios.
    squash = Morph_Shape(2)
    squash.add(ellipse(0, -24, 24, 24), ellipse(0, -16, 32, 16),
               squash.fill(radial([(0, "#FFF3C4"), (255, "#E0781A")], (-24, -48, 48, 48)),
                           radial([(0, "#FFE0A0"), (255, "#C4540A")], (-32, -32, 64, 32))),
               squash.line(Line(2, "#7A2E00"), Line(3, "#7A2E00")))
    g.define(squash.define(ids["squash"]))
    hops = []
    for i in range(16):
        t = i / 16
        height = 70 * (1 - (2 * t - 1) ** 2)
        ratio = int(65535 * max(0.0, 1 - height / 10)) if height < 10 else 0
        hops.append([place(1, ids["squash"] if i == 0 else None, move=i > 0, ratio=ratio, ty=-height)])
    g.clip("bouncer", hops)

    score = g.field("score field", (8, 6, 200, 20), 16, "#FFFFFF", variable="scoreText")
    g.define(define_sound(ids["boing"], tone(620, 0.16, kit.SOUND_RATE, 0.6, "triangle", decay=0.08, sweep=-300),
                          kit.SOUND_RATE, "mp3"),
             define_sound(ids["miss"], tone(180, 0.35, kit.SOUND_RATE, 0.5, "square", decay=0.15, sweep=-90),
                          kit.SOUND_RATE, "adpcm"),
             define_sound(ids["tune"], melody(TUNE, kit.SOUND_RATE, beat=0.2), kit.SOUND_RATE, "mp3"),
             export_assets({ids["boing"]: "boing", ids["miss"]: "miss"}))

    scenery = [place(1, ids["sky"]), place(2, ids["cloud"], tx=90, ty=70), place(3, ids["cloud"], tx=310, ty=120,
                                                                                 scale_x=0.7, scale_y=0.7),
               place(4, ids["floor"])]
    menu = kit.menu_frame(g, "BOUNCE", "弹跳小球", ("#FFD34A", "#FF7A00"),
                          [place(60, ids["bouncer"], tx=56, ty=FLOOR_Y), place(61, ids["bouncer"], tx=344, ty=FLOOR_Y),
                           start_sound(ids["tune"], loops=1000, no_multiple=True)])
    play = kit.leave_menu(g) + [remove(60), remove(61), frame_label("play"),
        place(100, ids["shadow"], tx=200, ty=FLOOR_Y - 2, name="shadow", filters=[swf_filters.blur(3, 2)]),
        place(101, ids["paddle"], tx=200, ty=262, name="paddle",
              actions=[(["enterFrame"], compile_script(PADDLE_KEYS)), (["mouseMove"], compile_script(PADDLE_MOUSE))]),
        place(102, ids["ball"], tx=200, ty=70, name="ball"),
        place(103, score),
        place(104, ids["life"], tx=340, ty=16, name="life1"),
        place(105, ids["life"], tx=360, ty=16, name="life2"),
        place(106, ids["life"], tx=380, ty=16, name="life3"),
        do_action(compile_script(PLAY_SCRIPT))]
    over = kit.over_frame(g, "GAME OVER", "SCORE", "#102050")
    tags = g.tags + scenery + menu + [show_frame()] + play + [show_frame()] + over + [show_frame()]
    return tags


def robot(catches=6):
    """Input lines from the frame START is released before: the mouse keeps
    the paddle under the ball (a little to its outer side, which sends it
    back towards the middle) for so many catches, then leaves it where the
    next balls miss it.
    Returns (lines up to the play picture, lines after it)."""
    x, y, vx, vy, score, serves, paddle = 0.0, 0.0, 0.0, 0.0, 0, 0, 200.0

    def serve():
        return 200.0, 70.0, 2.5 if serves % 2 == 1 else -2.5, 0.0

    def landing(x, y, vx, vy):
        """Where the ball comes down to the paddle's height, walls counted."""
        while not (vy > 0 and y >= 241):
            vy += 0.25
            x, y = x + vx, y + vy
            if x < 14 or x > 386:
                vx, x = -vx, max(14, min(386, x))
            if y < 46 and vy < 0:
                vy = -vy
        return x

    serves += 1
    x, y, vx, vy = serve()
    turn = 0.0  # the ball's rotation: its bounds, which hitTest compares, widen as it turns
    lines, play, frame = [], None, 0
    while frame < 900 and serves < 4:
        target = 200.0
        if score < catches:
            land = landing(x, y, vx, vy)
            target = land + (land - 200) / 10
        paddle = float(round(max(45.0, min(355.0, paddle + max(-20.0, min(20.0, target - paddle))))))
        lines += ["mouse_move %d 250" % paddle, "wait"]
        # The frame as the game's script runs it.
        vy += 0.25
        x, y = x + vx, y + vy
        turn += vx * 4
        if x < 14 or x > 386:
            vx, x = -vx, max(14, min(386, x))
        if y < 46 and vy < 0:
            vy = -vy
        half = 12.75 * (abs(math.cos(math.radians(turn))) + abs(math.sin(math.radians(turn))))
        if vy > 0 and y < 262 and abs(x - paddle) <= 46 + half and y + half >= 254:
            vy, vx = -min(10, 8 + score * 0.1), (x - paddle) / 5
            score += 1
            if score == 4:
                play = len(lines) + 20
        if y > 310:
            serves += 1
            x, y, vx, vy = serve()
        frame += 1
    play = play or len(lines) // 2
    return lines[:play], lines[play:] + kit.waits(60)
