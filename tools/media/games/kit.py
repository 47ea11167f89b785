"""What the sample games share: the stage, the block font, buttons with
their states, label and click sounds, the menu and game-over screens with
the best score kept in a SharedObject, and small helpers for movie clips
and pictures made from pixels.

Every game is three frames on its main timeline: "menu" (title, START
button, best score), "play" (the game, run by its scripts) and "over" (the
score, AGAIN and MENU buttons). The buttons stand where BUTTONS says, so
that scripted clicks find them; Enter presses START and AGAIN."""
import math
import random

from swf_shapes import Shape, gradient_box, linear, rectangle, rounded_rectangle
from swf_sound import button_sounds, define_sound, tone
from swf_text import BLOCK_GLYPHS, Font, device_font, edit_text, static_text
from swf_writer import Ids, button2, button_record, cxform, do_action, frame_label, place, remove, show_frame, sprite
from swf_script import compile_script
import swf_filters

WIDTH, HEIGHT, RATE = 400, 300, 24
SOUND_RATE = 22050

# Where the buttons stand on the stage: centre x, centre y, width, height.
BUTTONS = {"start": (200, 212, 150, 40), "again": (130, 240, 110, 36), "menu": (270, 240, 110, 36)}
ENTER = 13

# Depths: the menu's pieces below 100; games place theirs from 100 up, the
# game-over screen's go above them from 900, and scripts attach clips from
# 1000 up.
MENU_DEPTHS = range(10, 30)
OVER_DEPTHS = range(900, 920)


class Game:
    """A game being made: ids by name, the definition tags, the font."""

    def __init__(self, name):
        self.name = name
        self.ids = Ids()
        self.tags = []
        self.font = Font("".join(BLOCK_GLYPHS), version=3)
        self.tags.append(self.font.define(self.ids["font"]))
        self.tags.append(device_font(self.ids["device font"]))
        self.tags.append(define_sound(self.ids["click"], click_sound(), SOUND_RATE))
        self.tags.append(define_sound(self.ids["tick"], tick_sound(), SOUND_RATE, "pcm8"))

    def define(self, *tags):
        self.tags += tags

    def text(self, name, lines, height, rgb, align="center"):
        """Static text in the block font: lines of (text, x, baseline y)."""
        self.define(static_text(self.ids[name], self.ids["font"], self.font, lines, height, rgb, align=align))
        return self.ids[name]

    def field(self, name, box, height, rgb, variable="", text="", align="left"):
        """A field the scripts fill (bound to a variable when one is given)."""
        self.define(edit_text(self.ids[name], box, self.ids["font"], height, rgb, text=text, variable=variable,
                              align=align))
        return self.ids[name]

    def caption(self, name, box, height, rgb, text):
        """A line in the player's own face (for Chinese)."""
        self.define(edit_text(self.ids[name], box, self.ids["device font"], height, rgb, text=text, align="center",
                              outlines=False))
        return self.ids[name]

    def shape(self, name, shape):
        self.define(shape.define(self.ids[name]))
        return self.ids[name]

    def clip(self, name, frames):
        """A movie clip from a list of frames, each a list of control tags."""
        tags = []
        for frame in frames:
            tags += frame + [show_frame()]
        self.define(sprite(self.ids[name], tags))
        return self.ids[name]

    def button(self, name, label, colours, script, key=None):
        """A button of BUTTONS' size: rounded, its face a gradient, brighter
        when the mouse is over it, pressed down when clicked; a click sound
        on press, a tick on roll over; `script` runs on release (and on the
        key, when given)."""
        _, _, w, h = BUTTONS[name]
        top, bottom, edge = colours
        faces = {}
        for state, (a, b, dy) in {"up": (top, bottom, 0), "over": (lighter(top), lighter(bottom), 0),
                                  "down": (bottom, top, 1)}.items():
            s = Shape(3)
            face = s.fill(linear([(0, a), (255, b)], gradient_box(-w / 2, -h / 2 + dy, w, h, rotate=90)))
            s.add(rounded_rectangle(-w / 2, -h / 2 + dy, w, h, 10), face, s.line(2, edge))
            faces[state] = self.shape("%s button %s" % (name, state), s)
        hit = Shape(1)
        hit.add(rectangle(-w / 2, -h / 2, w, h), hit.fill("#000000"))
        hit_id = self.shape("%s button hit" % name, hit)
        size = 16 if h >= 40 else 14
        text = self.text("%s button label" % name, [(label, 0, size * 7 / 16)], size, "#FFFFFF")
        shadow = swf_filters.drop_shadow(alpha=120, blur=3, distance=2)
        records = [button_record(["up"], faces["up"], 1, filters=[shadow]),
                   button_record(["over"], faces["over"], 1, filters=[shadow]),
                   button_record(["down"], faces["down"], 1),
                   button_record(["hit"], hit_id, 1),
                   button_record(["up", "over"], text, 2),
                   button_record(["down"], text, 2, ty=1)]
        actions = [(["release"], compile_script(script))]
        if key is not None:
            actions.append(([("key", key)], compile_script(script)))
        button_id = self.ids["%s button" % name]
        self.define(button2(button_id, records, actions),
                    button_sounds(button_id, roll_over=self.ids["tick"], press=self.ids["click"]))
        return button_id

    def place_button(self, name, depth):
        x, y, _, _ = BUTTONS[name]
        return place(depth, self.ids["%s button" % name], tx=x, ty=y, name=name + "Button")


def lighter(rgb, amount=0.25):
    c = bytes.fromhex(rgb.lstrip("#"))
    return "#" + "".join("%02X" % int(v + (255 - v) * amount) for v in c)


def darker(rgb, amount=0.3):
    c = bytes.fromhex(rgb.lstrip("#"))
    return "#" + "".join("%02X" % int(v * (1 - amount)) for v in c)


# --- Sounds -----------------------------------------------------------------

def click_sound():
    return tone(1400, 0.05, SOUND_RATE, 0.6, "sine", attack=0.001, decay=0.012)


def tick_sound():
    return tone(2600, 0.02, SOUND_RATE, 0.3, "square", attack=0.0005, decay=0.004)


# --- Screens ----------------------------------------------------------------

# The menu's script: the best score kept in a SharedObject named for the game.
MENU_SCRIPT = """
stop();
var so = SharedObject.getLocal("%(name)s");
if (so.data.best == undefined) {
    so.data.best = 0;
}
bestText = "BEST " + so.data.best;
trace("menu");
"""

# The game-over screen's script: the score shown, a new best kept.
OVER_SCRIPT = """
stop();
playing = false;
delete onEnterFrame;
finalText = "%(what)s " + score;
if (score > so.data.best) {
    so.data.best = score;
    so.flush();
    bestText = "NEW BEST!";
} else {
    bestText = "BEST " + so.data.best;
}
trace("over " + score);
"""


def menu_frame(game, title, caption, title_colours, extra_tags=(), extra_script=""):
    """The first frame's tags: title (with a glow), Chinese caption, START,
    best score field, the menu script."""
    top, glow = title_colours
    game.button("start", "START", ("#FFB347", "#E0620D", "#FFFFFF"), 'gotoAndStop("play");', key=ENTER)
    t = game.text("title", [(title, WIDTH / 2, 0)], 40, top)
    c = game.caption("caption", (0, 0, WIDTH, 24), 16, "#FFFFFF", caption)
    best = game.field("best field", (0, 0, WIDTH, 20), 16, "#FFE38A", variable="bestText", align="center")
    hint = game.text("menu hint", [("PRESS START OR ENTER", WIDTH / 2, 0)], 16, "#FFFFFF")
    d = iter(MENU_DEPTHS)
    game.menu_depths = list(MENU_DEPTHS)[:5]
    return [frame_label("menu"),
            place(next(d), t, ty=84, filters=[swf_filters.glow(glow, 200, blur=8, strength=2),
                                             swf_filters.drop_shadow(alpha=140, blur=2, distance=3)]),
            place(next(d), c, ty=96),
            place(next(d), best, ty=128),
            game.place_button("start", next(d)),
            place(next(d), hint, ty=174, color=cxform((1, 1, 1, 0.7)))] + list(extra_tags) + \
        [do_action(compile_script(MENU_SCRIPT % {"name": game.name} + extra_script))]


def leave_menu(game):
    """Takes the menu's pieces off (the game's own decorations it removes itself)."""
    return [remove(d) for d in game.menu_depths]


def over_frame(game, heading, what, panel_colour, extra_tags=(), extra_script=""):
    """The game-over screen's tags: a panel, the heading, the score and best
    fields, AGAIN and MENU."""
    panel = Shape(3)
    panel.add(rounded_rectangle(60, 60, 280, 220, 16), panel.fill(panel_colour, 210), panel.line(2, "#FFFFFF", 180))
    p = game.shape("over panel", panel)
    h = game.text("over heading", [(heading, WIDTH / 2, 0)], 32, "#FFFFFF")
    final = game.field("final field", (0, 0, WIDTH, 24), 24, "#FFFFFF", variable="finalText", align="center")
    best = game.field("over best field", (0, 0, WIDTH, 20), 16, "#FFE38A", variable="bestText", align="center")
    game.button("again", "AGAIN", ("#5BD16B", "#23873A", "#FFFFFF"), 'gotoAndStop("play");', key=ENTER)
    game.button("menu", "MENU", ("#6FA8FF", "#2F5FBF", "#FFFFFF"), 'gotoAndStop("menu");')
    d = iter(OVER_DEPTHS)
    return [frame_label("over"),
            place(next(d), p),
            place(next(d), h, ty=112, filters=[swf_filters.drop_shadow(alpha=160, blur=2, distance=2)]),
            place(next(d), final, ty=140),
            place(next(d), best, ty=176),
            game.place_button("again", next(d)),
            game.place_button("menu", next(d)),
            do_action(compile_script(OVER_SCRIPT % {"what": what} + extra_script))] + list(extra_tags)


# --- Pictures from pixels ---------------------------------------------------

def pixels(width, height, paint):
    """Rows of paint(x, y) -> (r, g, b[, a])."""
    return [[paint(x, y) for x in range(width)] for y in range(height)]


def seeded(seed):
    return random.Random(seed)


def blend(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def clamp(v, lo=0, hi=255):
    return max(lo, min(hi, int(v)))


def glow_spot(x, y, cx, cy, radius):
    d = math.hypot(x - cx, y - cy) / radius
    return max(0.0, 1 - d) ** 2


# --- Scripted play --------------------------------------------------------
# The runner's input lines ("wait" lets a frame pass; the events before it
# come before that frame), for each game's robot player: it plays by the
# game's own rules, simulated here, so that the pictures show a game going
# well before it ends.

def waits(frames):
    return ["wait"] * frames


def click(x, y):
    """A click; the frame after the returned lines is the one the release comes before."""
    return ["mouse_move %d %d" % (x, y), "mouse_down %d %d" % (x, y), "wait", "mouse_up %d %d" % (x, y)]


def tap(key):
    return ["key_down %d" % key, "wait", "key_up %d" % key]


def hold(key, frames):
    return ["key_down %d" % key] + waits(frames) + ["key_up %d" % key]


KEYS = {"left": 37, "up": 38, "right": 39, "down": 40, "space": 32, "enter": ENTER}
