"""小车快跑 (racer): the little car races on, jumping over the cones.

Up or Space (or a click anywhere) jumps; left and right move the car back
and forth on the road. The road goes faster with every cone passed; a
cone hit ends the race, scored by the distance driven. Music: an MP3 tune
looped by a Sound object from the menu on; a spring (PCM 8-bit) on each
jump and a crash (MP3 noise) on a hit."""
from games import kit
from swf_bitmaps import lossless, lossless_15
from swf_shapes import (Shape, bitmap_fill, ellipse, gradient_box, linear, radial, rectangle, rounded_rectangle,
                        solid)
from swf_sound import define_sound, melody, mixed, noise, tone
from swf_script import compile_script
from swf_writer import do_action, export_assets, frame_label, place, remove, show_frame
import swf_filters

GROUND = 262  # the wheels' bottom on the road
GAPS = [0, 120, 40, 200, 80, 160, 20]  # how far beyond the edge each cone comes back
CAR_POINTS = [(44, -8), (0, -14), (-36, -8)]  # where the car touches a cone

PLAY_SCRIPT = """
// A new race: the car at the left, one cone far ahead, the road slow.
// Each cone passed comes back beyond the right edge, as far out as the
// next of these gaps says, and the road goes a little faster.
gaps = [%(gaps)s];
cones = 0;
playing = true;
speed = 5;
distance = 0;
score = 0;
vy = 0;
car._x = 110;
car._y = %(ground)d;
cone._x = 480;
scoreText = "DISTANCE 0";
var spring = new Sound(this);
spring.attachSound("spring");
var crash = new Sound(this);
crash.attachSound("crash");
trace("play");

function jump() {
    if (playing && car._y >= %(ground)d) {
        vy = -13;
        spring.start();
    }
}

keys = new Object();
keys.onKeyDown = function () {
    var code = Key.getCode();
    if (code == Key.UP || code == Key.SPACE) {
        jump();
    }
};
Key.addListener(keys);
this.onMouseDown = jump;

function touches(x, y) {
    return cone.hitTest(car._x + x, car._y + y, true);
}

this.onEnterFrame = function () {
    if (Key.isDown(Key.RIGHT)) {
        car._x = Math.min(300, car._x + 4);
    }
    if (Key.isDown(Key.LEFT)) {
        car._x = Math.max(70, car._x - 4);
    }
    if (vy != 0 || car._y < %(ground)d) {
        vy += 0.8;
        car._y = Math.min(%(ground)d, car._y + vy);
        if (car._y >= %(ground)d) {
            vy = 0;
        }
    }
    stripes._x -= speed;
    if (stripes._x <= -100) {
        stripes._x += 100;
    }
    near._x -= speed / 2;
    if (near._x <= -400) {
        near._x += 400;
    }
    far._x -= speed / 5;
    if (far._x <= -400) {
        far._x += 400;
    }
    car.front._rotation += speed * 6;
    car.back._rotation += speed * 6;
    cone._x -= speed;
    if (cone._x < -30) {
        cones++;
        cone._x = 430 + gaps[cones %% gaps.length];
        speed = Math.min(12, speed + 0.4);
    }
    if (%(touches)s) {
        crash.start();
        gotoAndStop("over");
        return;
    }
    distance += speed;
    score = Math.floor(distance / 10);
    scoreText = "DISTANCE " + score;
};
""" % {"ground": GROUND, "gaps": ", ".join(map(str, GAPS)),
                          "touches": " || ".join("touches(%d, %d)" % p for p in CAR_POINTS)}

MENU_EXTRA = """
if (music == undefined) {
    music = new Sound(this);
    music.attachSound("tune");
    music.start(0, 999);
}
"""

OVER_EXTRA = """
Key.removeListener(keys);
delete onMouseDown;
"""

TUNE = [("G4", 1), ("B4", 1), ("D5", 1), ("G5", 1), ("F#5", 1), ("D5", 1), ("E5", 2),
        ("C5", 1), ("E5", 1), ("G5", 1), ("E5", 1), ("D5", 1), ("B4", 1), ("G4", 2)]
BASS = [("G2", 2), ("D3", 2), ("G2", 2), ("D3", 2), ("C3", 2), ("G2", 2), ("D3", 2), ("G2", 2)]


def asphalt():
    """64 by 64 of grey grit (32-bit, drawn opaque)."""
    rng = kit.seeded(11)

    def paint(x, y):
        v = 70 + rng.randint(-14, 14)
        if rng.random() < 0.03:
            v += 40
        return (v, v, v + 6, 255)
    return kit.pixels(64, 64, paint)


def checkers(size=4, cells=6):
    """A chequered flag, 15-bit colour."""
    def paint(x, y):
        return (240, 240, 240) if ((x // size) + (y // size)) % 2 == 0 else (24, 24, 24)
    return kit.pixels(size * cells, size * cells // 2 * 1, paint)


def hill_layer(shape, colours, heights, base=240):
    """Rolling hills over 800 pixels (two of the 400-pixel pattern, so that
    moving by 400 wraps it)."""
    points = [(0, base + 60), (0, heights[0])]
    step = 800 / (2 * len(heights))
    for i in range(2 * len(heights)):
        h = heights[(i + 1) % len(heights)]
        points.append(((i + 1) * step, h, (i + 0.5) * step, min(h, heights[i % len(heights)]) - 25))
    points.append((800, base + 60))
    shape.add(points, shape.fill(linear([(0, colours[0]), (255, colours[1])],
                                        gradient_box(0, min(heights) - 25, 800, base + 60 - min(heights) + 25, rotate=90))))


def make():
    g = kit.Game("racer")
    ids = g.ids
    sky = Shape(3)
    sky.add(rectangle(0, 0, kit.WIDTH, 240), sky.fill(linear([(0, "#3C8DE0"), (180, "#9FD3F5"), (255, "#FFE3B0")],
                                                            gradient_box(0, 0, kit.WIDTH, 240, rotate=90))))
    g.shape("sky", sky)
    sun = Shape(3)
    sun.add(ellipse(0, 0, 22, 22), sun.fill(radial([(0, "#FFFFF0"), (180, "#FFE66A"), (255, "#FFB830")], (-22, -22, 44, 44))))
    g.shape("sun", sun)
    far = Shape(3)
    hill_layer(far, ("#7FB6D8", "#5E93B8"), [200, 185, 205, 190], base=240)
    g.shape("far hills shape", far)
    g.clip("far hills", [[place(1, ids["far hills shape"])]])
    near = Shape(3)
    hill_layer(near, ("#5DBB4A", "#2E7A2A"), [222, 210, 226, 215, 220], base=240)
    g.shape("near hills shape", near)
    g.clip("near hills", [[place(1, ids["near hills shape"])]])
    g.define(lossless(ids["asphalt"], asphalt(), alpha=True))
    road = Shape(3)
    road.add(rectangle(0, 240, kit.WIDTH, 60), road.fill(bitmap_fill(ids["asphalt"], 0, 240)))
    kerb = road.fill("#E8E0C8")
    road.add(rectangle(0, 236, kit.WIDTH, 5), kerb)
    g.shape("road", road)
    stripe = Shape(1)
    white = stripe.fill("#F2F2F2")
    for i in range(6):
        stripe.add(rectangle(i * 100, 0, 50, 5), white)
    g.shape("stripes shape", stripe)
    g.clip("stripes", [[place(1, ids["stripes shape"])]])

    # The car: a curved body with a shine, windows, two wheels that turn.
    body = Shape(4)
    body.add([(-64, -14), (-62, -30, -66, -28), (-40, -34), (-24, -54, -34, -54), (18, -54), (40, -34, 34, -54),
              (60, -30), (66, -14, 68, -28), (64, -10), (-60, -10)],
             body.fill(linear([(0, "#FF6A5E"), (120, "#E0202A"), (255, "#8E0E16")], gradient_box(-66, -54, 132, 44, rotate=90))),
             body.line(2, "#5A0A0E", join="round"))
    glass = body.fill(linear([(0, "#E6F7FF"), (255, "#7CC3EE")], gradient_box(-30, -50, 60, 16, rotate=90)))
    body.add([(-30, -36), (-20, -49, -26, -49), (-4, -49), (-4, -36)], glass)
    body.add([(2, -36), (2, -49), (16, -49), (30, -36, 26, -49)], glass)
    body.add([(-50, -27), (50, -27), (50, -24), (-50, -24)], body.fill(solid("#FFFFFF", 90)))
    g.shape("car body", body)
    wheel = Shape(4)
    wheel.add(ellipse(0, 0, 13, 13), wheel.fill(radial([(0, "#555555"), (200, "#222222"), (255, "#0A0A0A")], (-13, -13, 26, 26))))
    wheel.add(ellipse(0, 0, 6, 6), wheel.fill("#C8C8C8"))
    for k in range(4):
        wheel.add(rectangle(-1, -11, 2, 5) if k == 0 else rectangle(-1, 6, 2, 5) if k == 1 else
                  rectangle(-11, -1, 5, 2) if k == 2 else rectangle(6, -1, 5, 2), wheel.fill("#9A9A9A"))
    g.shape("wheel shape", wheel)
    g.clip("wheel", [[place(1, ids["wheel shape"])]])
    g.clip("car", [[place(1, ids["car body"]),
                    place(2, ids["wheel"], tx=-38, ty=-13, name="back"),
                    place(3, ids["wheel"], tx=40, ty=-13, name="front")]])
    cone = Shape(3)
    cone.add([(-14, 0), (-3, -34, -6, -22), (3, -34, 0, -36), (14, 0, 6, -22)],
             cone.fill(linear([(0, "#FFB15A"), (255, "#F05A00")], (-14, -34, 28, 34))), cone.line(1, "#8A3300"))
    cone.add([(-9, -14), (9, -14), (7, -20), (-7, -20)], cone.fill("#FFFFFF"))
    cone.add([(-18, 0), (18, 0), (18, 3), (-18, 3)], cone.fill("#4A4A4A"))
    g.shape("cone shape", cone)
    g.clip("cone", [[place(1, ids["cone shape"])]])
    g.define(lossless_15(ids["flag picture"], checkers()))
    flag = Shape(3)
    flag.add(rectangle(0, 0, 2, 60), flag.fill("#DDDDDD"))
    flag.add(rectangle(2, 0, 48, 24), flag.fill(bitmap_fill(ids["flag picture"], 2, 0, 2, smooth=False)))
    g.shape("flag", flag)
    score = g.field("score field", (8, 6, 240, 20), 16, "#FFFFFF", variable="scoreText")

    rate = kit.SOUND_RATE
    tune = mixed(melody(TUNE, rate, beat=0.16, volume=0.22, shape="square"),
                 melody(BASS, rate, beat=0.16, volume=0.25, shape="triangle"))
    g.define(define_sound(ids["tune"], tune, rate, "mp3"),
             define_sound(ids["spring"], tone(300, 0.18, rate, 0.45, "square", decay=0.1, sweep=500), rate, "pcm8"),
             define_sound(ids["crash"], mixed(noise(0.5, rate, 0.8, decay=0.12, seed=5),
                                              tone(90, 0.4, rate, 0.5, "sine", decay=0.1)), rate, "mp3"),
             export_assets({ids["tune"]: "tune", ids["spring"]: "spring", ids["crash"]: "crash"}))

    scenery = [place(1, ids["sky"]), place(2, ids["sun"], tx=320, ty=64, filters=[swf_filters.glow("#FFE07A", 200, 12, 1.6)]),
               place(3, ids["far hills"], name="far"), place(4, ids["near hills"], name="near"),
               place(5, ids["road"]), place(6, ids["stripes"], ty=266, name="stripes")]
    menu = kit.menu_frame(g, "RACER", "小车快跑", ("#FFFFFF", "#E0202A"),
                          [place(60, ids["flag"], tx=34, ty=176),
                           place(61, ids["car"], tx=340, ty=GROUND, scale_x=0.8, scale_y=0.8,
                                 filters=[swf_filters.drop_shadow(alpha=110, blur=4, distance=4, angle=90)])],
                          MENU_EXTRA)
    play = kit.leave_menu(g) + [remove(60), remove(61), frame_label("play"),
        place(100, ids["cone"], tx=480, ty=GROUND + 2, name="cone"),
        place(101, ids["car"], tx=110, ty=GROUND, name="car",
              filters=[swf_filters.drop_shadow(alpha=110, blur=4, distance=4, angle=90)]),
        place(102, score),
        do_action(compile_script(PLAY_SCRIPT))]
    over = kit.over_frame(g, "CRASH!", "DISTANCE", "#401010", extra_script=OVER_EXTRA)
    return g.tags + scenery + menu + [show_frame()] + play + [show_frame()] + over + [show_frame()]


def _in_cone(dx, dy, margin=3):
    """Whether a point (from the cone's foot) is in the cone, a little widened."""
    if -3 - margin <= dy <= 3 + margin and abs(dx) <= 18 + margin:
        return True
    return -34 - margin <= dy <= 0 and abs(dx) <= 14 - 11 * (-dy / 34) + margin


def robot():
    """Input lines from the frame START is released before: Space in the
    middle of the frames from which a jump clears the next cone, for the
    first five cones; then no more jumps, and the next cone ends the race.
    Returns (lines up to the play picture, lines after it)."""
    def step(state, jump):
        y, vy, cone, speed, cones = state
        if jump and y >= GROUND:
            vy = -13
        if vy != 0 or y < GROUND:
            vy += 0.8
            y = min(GROUND, y + vy)
            if y >= GROUND:
                vy = 0
        cone -= speed
        if cone < -30:
            cones += 1
            cone, speed = 430 + GAPS[cones % len(GAPS)], min(12, speed + 0.4)
        hit = any(_in_cone(110 + px - cone, y + py - GROUND - 2) for px, py in CAR_POINTS)
        return (y, vy, cone, speed, cones), hit

    def clears(state, jump_at):
        """No hit before the cone now ahead has passed, jumping after jump_at frames."""
        cones = state[4]
        for k in range(120):
            state, hit = step(state, k == jump_at)
            if hit:
                return False
            if state[4] > cones:
                return True
        return True

    state, presses, frame = (GROUND, 0, 480, 5, 0), [], 0
    while frame < 700 and state[4] < 5:
        if state[0] >= GROUND and state[1] == 0 and not clears(state, -1):
            good = [k for k in range(40) if clears(state, k)]
            # Jump in the middle of the good frames.
            wait = good[len(good) // 2] if good else 0
            for _ in range(wait):
                state, _ = step(state, False)
                presses.append(False)
            frame += wait
            state, _ = step(state, True)
            presses.append(True)
        else:
            state, _ = step(state, False)
            presses.append(False)
        frame += 1
    lines = []
    for press in presses:
        lines += ["key_down 32", "wait", "key_up 32"] if press else ["wait"]
    cut = lines.index("key_down 32", len(lines) // 2) + 8 if "key_down 32" in lines[len(lines) // 2:] else len(lines) // 2
    while lines[cut - 1] != "wait":
        cut += 1
    return lines[:cut], lines[cut:] + kit.waits(200)
