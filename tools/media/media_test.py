#!/usr/bin/env python3
"""Makes the sample games afresh into a folder and checks them as the
generator and the players meet them: every movie reads back sound (header,
tag lengths, shape records, placements, frame count) and has shapes that
move; every game has its introduction page in code page 936 with CR LF
lines and its title between 【 and 】 on the first line. The committed
loading movie is checked too: it must say LOADING and fill its bar.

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


def main(work, loading):
    os.makedirs(work, exist_ok=True)
    subprocess.run([sys.executable, os.path.join(here, "..", "make_sample_media.py"), work], check=True)
    games = sorted(name[:-4] for name in os.listdir(work) if name.endswith(".swf"))
    expect(len(games) >= 2, "at least two sample games, found %s" % games)
    for game in games:
        with open(os.path.join(work, game + ".swf"), "rb") as f:
            data = f.read()
        try:
            count, shapes, frames = swf_check.check(data)
        except ValueError as e:
            failures.append("%s.swf: %s" % (game, e))
            continue
        expect(count > 1 and moves(frames), "%s.swf: shapes that move over several frames" % game)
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
    count, shapes, frames = swf_check.check(data)
    expect(count > 1, "the loading movie has several frames")
    # The bar: one depth whose horizontal scale grows frame by frame.
    growing = False
    for depth in frames[0]:
        scales = [frame[depth][1][0] for frame in frames if depth in frame]
        if len(scales) == count and scales == sorted(scales) and scales[-1] > scales[0] * 4:
            growing = True
    expect(growing, "the loading movie's bar grows")
    # The word: one shape holding seven letters' outlines (and holes).
    expect(any(len(s["paths"]) >= 7 + 3 for s in shapes.values()), "the loading movie spells LOADING")

    for failure in failures:
        print("FAILED:", failure, file=sys.stderr)
    print("%d games checked, %d failures" % (len(games), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
