#!/usr/bin/env python3
"""Makes the sample games afresh into a folder and checks them as the
generator and the players meet them: every movie reads back sound (every
tag, shape record, bitmap, font, text, button, sound and script); every game
has its menu, play and game-over frames, a START button that plays and
AGAIN and MENU buttons, curves, gradients, a bitmap, text in its embedded
font, sounds (music, button clicks, effects), and scripts that read the
arrow keys and the mouse, test hits, move clips and keep the best score in
a SharedObject; every game has its introduction page in code page 936
with CR LF lines and its title between 【 and 】 on the first line. The
committed loading movie is checked too: it must say LOADING, fill its bar
and carry its sound. Then the writer's records are read back against the
values they were written from (a table of cases), and the same movie is
made twice to the same bytes.

    media_test.py WORK_FOLDER LOADING_MOVIE"""
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import swf_actions  # noqa: E402
import swf_check  # noqa: E402
import swf_read  # noqa: E402
import swf_shapes  # noqa: E402
import swf_sound  # noqa: E402
import swf_writer  # noqa: E402
from swf_script import compile_script  # noqa: E402

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def script_strings(movie):
    """Every name and text the movie's scripts use: constant pools, pushed
    strings, labels gone to."""
    out = set()
    for _, listing in movie.scripts:
        for _, name, args in listing:
            if name == "ConstantPool":
                out.update(args)
            elif name == "Push":
                out.update(a[1:-1] for a in args if a.startswith("'"))
            elif name == "GoToLabel":
                out.add(args[0])
    return out


def scripts_with(movie, *names):
    return [where for where, listing in movie.scripts if any(n in names for _, n, _ in listing)]


def fills(movie):
    kinds = set()
    for c in movie.characters.values():
        if c["kind"] == "shape":
            for group_fills, group_lines in c["groups"]:
                kinds.update(f.get("kind") for f in group_fills)
                kinds.update(line["fill"]["kind"] for line in group_lines if "fill" in line)
        elif c["kind"] == "morph":
            kinds.add("morph")
    return kinds


def curved(movie):
    return any(p[0] == "Q" for c in movie.characters.values() if c["kind"] == "shape"
               for path in c["paths"] for p in path[4])


def check_game(game, movie):
    def want(condition, what):
        expect(condition, "%s.swf: %s" % (game, what))

    chars = movie.characters
    want(movie.version == 8, "a SWF 8 movie")
    want(movie.main.labels == {"menu": 0, "play": 1, "over": 2}, "frames menu, play, over (%s)" % movie.main.labels)
    want(curved(movie), "curved edges")
    kinds = fills(movie)
    want({"linear", "radial"} <= kinds, "linear and radial gradients (%s)" % sorted(kinds))
    bitmaps = movie.of_kind("bitmap")
    want(bitmaps and any(f.get("kind") == "bitmap" and f["bitmap"] in bitmaps
                         for c in chars.values() if c["kind"] == "shape" for fs, _ in c["groups"] for f in fs),
         "a bitmap drawn by a bitmap fill")
    fonts = {i: f for i, f in movie.of_kind("font").items() if f["glyphs"]}
    texts = [t["text"] for t in movie.of_kind("text").values()]
    want(fonts and game.upper() in texts, "its title in an embedded font (texts: %s)" % texts)
    want(any(e["outlines"] and e["font"] in fonts and e["variable"] for e in movie.of_kind("edit").values()),
         "a score field in the embedded font, bound to a variable")
    buttons = movie.of_kind("button")
    labels = {chars[r[1]]["text"] for b in buttons.values() for r in b["records"] if chars[r[1]]["kind"] == "text"}
    want({"START", "AGAIN", "MENU"} <= labels, "START, AGAIN and MENU buttons (%s)" % sorted(labels))
    release = [b for b in buttons.values() if any(c & 0x0800 for c, _ in b["actions"])]
    want(len(release) >= 3 and all(b.get("sounds", [0, 0, 0, 0])[2] for b in buttons.values()),
         "buttons that act on release and click when pressed")
    strings = script_strings(movie)
    for name in ("SharedObject", "getLocal", "data", "flush", "Key", "isDown", "hitTest", "_x", "_y", "play", "over",
                 "Sound", "attachSound", "start"):
        want(name in strings, "its scripts use %s" % name)
    want("onEnterFrame" in strings, "a frame handler")
    want("onMouseMove" in strings or "onMouseDown" in strings or "_xmouse" in strings or "onPress" in strings,
         "the mouse in play")
    want(scripts_with(movie, "DefineFunction2"), "functions")
    sounds = movie.of_kind("sound").values()
    formats = {s["format"] for s in sounds}
    want(2 in formats and formats & {0, 3}, "MP3 and PCM sounds (%s)" % sorted(formats))
    streams = [t for t in movie.timelines.values() if t.stream and t.stream["blocks"]]
    starts = movie.main.sounds + [s for t in movie.timelines.values() for s in t.sounds]
    want(streams or any(info["loops"] > 1 for _, _, info in starts) or "tune" in movie.exports,
         "music: a stream, a looped sound or a tune for a Sound object")
    want(any(name in movie.exports for name in ("boing", "chime", "crash")), "a hit sound for a Sound object")


def check_page(game, page):
    try:
        text = page.decode("cp936")
    except UnicodeDecodeError:
        failures.append("%s.htm is not code page 936" % game)
        return
    expect(b"\n" not in page.replace(b"\r\n", b""), "%s.htm: CR LF lines only" % game)
    first = text.split("\r\n")[0]
    start, end = first.find("【"), first.find("】")
    expect(0 <= start < end - 1, "%s.htm: a title in 【】 on the first line" % game)


def check_loading(movie):
    count = len(movie.main.frames)
    expect(count > 1, "the loading movie has several frames")
    # The bar: one depth whose horizontal scale grows frame by frame.
    growing = False
    for depth in movie.main.frames[-1]:
        scales = [frame[depth]["matrix"][0] for frame in movie.main.frames if depth in frame]
        if len(scales) == count and scales == sorted(scales) and scales[-1] > scales[0] * 4:
            growing = True
    expect(growing, "the loading movie's bar grows")
    expect("LOADING" in [t["text"] for t in movie.of_kind("text").values()], "the loading movie says LOADING")
    stream = movie.main.stream
    expect(stream and stream["blocks"] >= count // 2, "the loading movie streams its sound")
    expect(movie.of_kind("bitmap"), "the loading movie shows a picture")


# The writer's records read back: (what, bytes, reader, expected).
def record_cases():
    def read(shape):
        return swf_read.read_shape(swf_read.split_tag(shape.define(1))[1], shape.version)[1]["groups"][0]

    def shape_fill(fill, version=4):
        s = swf_shapes.Shape(version)
        s.add(swf_shapes.rectangle(0, 0, 10, 10), s.fill(fill))
        return read(s)[0][0]

    def line(version=4, **options):
        s = swf_shapes.Shape(version)
        s.add(swf_shapes.rectangle(0, 0, 10, 10), 0, s.line(2.5, "#102030", 128, **options))
        return read(s)[1][0]

    def pushed(*values):
        listing = swf_read.disassemble(swf_actions.Assembler(pool=False).push(*values).assemble(), "push")
        return listing[0][2]

    def matrix(**m):
        return [round(v, 3) for v in swf_read.Reader(swf_writer.matrix(**m)).matrix()]

    def sound_info(**info):
        return swf_read.read_sound_info(swf_read.Reader(swf_sound.sound_info(**info)), "info")

    def listing(source, version=8):
        return [(name, args) for _, name, args in
                swf_read.disassemble(compile_script(source, pool=False, version=version), "script")]

    def adpcm_error(bits):
        """The largest difference between a tone and its ADPCM decoded, as
        the format describes decoding (two packets and a bit)."""
        source = swf_sound.tone(440, 0.4, 22050, 0.5, "sine")
        r = swf_read.Reader(swf_sound.adpcm(source, bits))
        need_bits = r.ub(2) + 2
        out = []
        while len(out) < len(source):
            sample, index = r.sb(16), r.ub(6)
            out.append(sample)
            for _ in range(min(4095, len(source) - len(out))):
                code = r.ub(need_bits)
                step = swf_sound.ADPCM_STEPS[index]
                diff = step >> (need_bits - 1)
                for i in range(need_bits - 1):
                    if code & (1 << (need_bits - 2 - i)):
                        diff += step >> i
                sign = 1 << (need_bits - 1)
                sample = max(-32768, min(32767, sample - diff if code & sign else sample + diff))
                index = max(0, min(88, index + swf_sound.ADPCM_INDEX[need_bits][code & (sign - 1)]))
                out.append(sample)
        return need_bits, max(abs(a - b * 32767) for a, b in zip(out, source)) < 32767 * {2: 0.3, 3: 0.12, 4: 0.05, 5: 0.03}[bits]

    box = (0, 0, 100, 100)
    stops = [(0, "#FF0000"), (255, "#0000FF", 128)]
    return [
        ("solid RGBA", shape_fill(swf_shapes.solid("#123456", 78)), {"kind": "solid", "color": (0x12, 0x34, 0x56, 78)}),
        ("solid RGB in DefineShape2", shape_fill(swf_shapes.solid("#123456", 78), 2),
         {"kind": "solid", "color": (0x12, 0x34, 0x56)}),
        ("linear, reflect, linear RGB",
         {k: v for k, v in shape_fill(swf_shapes.linear(stops, box, "reflect", "linear")).items() if k != "matrix"},
         {"kind": "linear", "spread": 1, "interpolation": 1, "stops": [(0, (255, 0, 0, 255)), (255, (0, 0, 255, 128))]}),
        ("focal point", shape_fill(swf_shapes.focal(stops, box, -0.5)).get("focal"), -0.5),
        ("clipped unsmoothed bitmap", {k: v for k, v in shape_fill(swf_shapes.bitmap_fill(7, repeat=False, smooth=False)).items()
                                       if k != "matrix"},
         {"kind": "bitmap", "bitmap": 7, "repeat": False, "smooth": False}),
        ("line style 1", line(3), {"width": (50,), "color": ((0x10, 0x20, 0x30, 128),)}),
        ("line style 2", line(cap="square", end_cap="none", join="miter", miter=2.5, no_hscale=True),
         {"width": (50,), "caps": (2, 1), "join": 2, "no_scale": (1, 0), "pixel_hinting": 0, "no_close": 0,
          "miter": 2.5, "color": ((0x10, 0x20, 0x30, 128),)}),
        ("matrix turned and scaled", matrix(tx=10, ty=-5, scale_x=2, scale_y=0.5, rotate=90),
         [0.0, 2.0, -0.5, 0.0, 200, -100]),
        ("identity matrix", matrix(), [1.0, 0.0, 0.0, 1.0, 0, 0]),
        ("push of every kind", pushed("a", 1, -7, 2.5, True, None, swf_actions.UNDEFINED, swf_actions.Register(3),
                                      swf_actions.Float32(0.5)),
         ("'a'", "1", "-7", "2.5", "true", "null", "undefined", "r3", "0.5f")),
        ("sound info", sound_info(loops=3, no_multiple=True, in_point=10, out_point=20, envelope=[(0, 32768, 0)]),
         {"stop": False, "no_multiple": True, "loops": 3, "in": 10, "out": 20}),
        ("ADPCM, 2 bits", adpcm_error(2), (2, True)),
        ("ADPCM, 3 bits", adpcm_error(3), (3, True)),
        ("ADPCM, 4 bits", adpcm_error(4), (4, True)),
        ("ADPCM, 5 bits", adpcm_error(5), (5, True)),
        ("a loop", listing("for (i = 0; i < 3; i++) { trace(i); }"),
         [("Push", ("'i'", "0")), ("SetVariable", ()), ("Push", ("'i'",)), ("GetVariable", ()), ("Push", ("3",)),
          ("Less2", ()), ("Not", ()), ("If", (59,)), ("Push", ("'i'",)), ("GetVariable", ()), ("Trace", ()),
          ("Push", ("'i'", "'i'")), ("GetVariable", ()), ("Increment", ()), ("SetVariable", ()), ("Jump", (12,)),
          ("End", ())]),
        ("a method call and a label", listing('so.flush(); gotoAndStop("over");'),
         [("Push", ("0", "'so'")), ("GetVariable", ()), ("Push", ("'flush'",)), ("CallMethod", ()), ("Pop", ()),
          ("GoToLabel", ("over",)), ("End", ())]),
        ("a function with registers", [(n, a) for n, a in listing("function f(a, b) { var c = a * b; return c; }")
                                       if n == "DefineFunction2"],
         [("DefineFunction2", ("f", [(1, "a"), (2, "b")], 5, 0x2A00))]),
        ("a function before SWF 7", listing("function f(a) { var c = a; return c; }", version=6),
         [("DefineFunction", ("f", ["a"])), ("Push", ("'c'", "'a'")), ("GetVariable", ()), ("DefineLocal", ()),
          ("Push", ("'c'",)), ("GetVariable", ()), ("Return", ()), ("End", ())]),
    ]


def main(work, loading):
    os.makedirs(work, exist_ok=True)
    maker = os.path.join(here, "..", "make_sample_media.py")
    subprocess.run([sys.executable, maker, work], check=True)
    games = sorted(name[:-4] for name in os.listdir(work) if name.endswith(".swf"))
    expect(games == ["bounce", "racer", "stars"], "the three sample games, found %s" % games)
    for game in games:
        with open(os.path.join(work, game + ".swf"), "rb") as f:
            data = f.read()
        try:
            check_game(game, swf_check.check(data))
        except swf_read.Bad as e:
            failures.append("%s.swf: %s" % (game, e))
        with open(os.path.join(work, game + ".htm"), "rb") as f:
            check_page(game, f.read())

    with open(loading, "rb") as f:
        check_loading(swf_check.check(f.read()))

    for what, got, expected in record_cases():
        expect(got == expected, "%s: read back %r, written %r" % (what, got, expected))

    again = os.path.join(work, "again")
    subprocess.run([sys.executable, maker, again], check=True)
    for game in games:
        with open(os.path.join(work, game + ".swf"), "rb") as a, open(os.path.join(again, game + ".swf"), "rb") as b:
            expect(a.read() == b.read(), "%s.swf: the same bytes every time it is made" % game)

    for failure in failures:
        print("FAILED:", failure, file=sys.stderr)
    print("%d games checked, %d failures" % (len(games), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
