#!/usr/bin/env python3
"""Makes the sample games afresh into a folder and checks them as the
generator and the players meet them: every movie reads back sound (header,
tag lengths, shape records, fonts, texts, bitmaps, buttons, placements,
frame count), has shapes that move, and shows curved edges, a gradient, a
bitmap, text in its embedded font and a button; every game has its
introduction page in code page 936 with CR LF lines and its title between
【 and 】 on the first line. The committed loading movie is checked too: it
must say LOADING and fill its bar.

    media_test.py WORK_FOLDER LOADING_MOVIE"""
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import swf_check  # noqa: E402

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def moves(frames):
    """True when some depth shows its character under another matrix later."""
    for a, b in zip(frames, frames[1:]):
        for depth in set(a) & set(b):
            if a[depth][1] != b[depth][1]:
                return True
    return False


def shows_everything(name, shapes, frames, texts, buttons):
    """Curves, a gradient, a bitmap fill, a text and a button, all on the stage."""
    placed = set(character for frame in frames for character, _ in frame.values())
    kinds = set(f[2] for sid, s in shapes.items() if sid in placed or sid in buttons for f in s["fills"])
    curved = any(p[0] == "Q" for s in shapes.values() for _, _, _, points in s["paths"] for p in points)
    expect(curved, "%s: curved edges" % name)
    expect(kinds & {0x10, 0x12}, "%s: a gradient" % name)
    expect(kinds & {0x40, 0x41, 0x42, 0x43}, "%s: a bitmap" % name)
    expect(set(texts) & placed, "%s: text on the stage" % name)
    expect(buttons & placed, "%s: a button on the stage" % name)


def main(work, loading):
    os.makedirs(work, exist_ok=True)
    subprocess.run([sys.executable, os.path.join(here, "..", "make_sample_media.py"), work], check=True)
    games = sorted(name[:-4] for name in os.listdir(work) if name.endswith(".swf"))
    expect(len(games) >= 2, "at least two sample games, found %s" % games)
    for game in games:
        with open(os.path.join(work, game + ".swf"), "rb") as f:
            data = f.read()
        try:
            count, shapes, frames, texts, buttons = swf_check.check(data)
        except ValueError as e:
            failures.append("%s.swf: %s" % (game, e))
            continue
        expect(count > 1 and moves(frames), "%s.swf: shapes that move over several frames" % game)
        shows_everything(game + ".swf", shapes, frames, texts, buttons)
        with open(os.path.join(work, game + ".htm"), "rb") as f:
            page = f.read()
        try:
            text = page.decode("cp936")
        except UnicodeDecodeError:
            failures.append("%s.htm is not code page 936" % game)
            continue
        expect(b"\n" not in page.replace(b"\r\n", b""), "%s.htm: CR LF lines only" % game)
        first = text.split("\r\n")[0]
        start, end = first.find("【"), first.find("】")
        expect(0 <= start < end - 1, "%s.htm: a title in 【】 on the first line" % game)

    with open(loading, "rb") as f:
        data = f.read()
    count, shapes, frames, texts, buttons = swf_check.check(data)
    expect(count > 1, "the loading movie has several frames")
    shows_everything("the loading movie", shapes, frames, texts, buttons)
    # The bar: one depth whose horizontal scale grows frame by frame.
    growing = False
    for depth in frames[0]:
        scales = [frame[depth][1][0] for frame in frames if depth in frame]
        if len(scales) == count and scales == sorted(scales) and scales[-1] > scales[0] * 4:
            growing = True
    expect(growing, "the loading movie's bar grows")
    # The word, in the movie's own font.
    expect("LOADING" in texts.values(), "the loading movie spells LOADING")

    for failure in failures:
        print("FAILED:", failure, file=sys.stderr)
    print("%d games checked, %d failures" % (len(games), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
