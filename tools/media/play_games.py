#!/usr/bin/env python3
"""Plays the sample games in the headless runner as a player would, with
scripted clicks and keys: each game's menu, a game (START clicked, the
arrow keys and the mouse used) and its game-over screen. Checks what the
games' scripts trace (menu, play, over <score>) and that each picture shows
more than a few colours; writes the pictures as
OUT/<game>-menu.png, <game>-play.png, <game>-over.png and OUT/loading-movie.png.

    play_games.py FLASHRUN GAMES_FOLDER LOADING_MOVIE OUT"""
import os
import struct
import subprocess
import sys
import zlib

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from games import bounce, kit, racer, stars  # noqa: E402

START = kit.BUTTONS["start"][:2]
ROBOTS = {"bounce": bounce.robot, "stars": stars.robot, "racer": racer.robot}
MENU_FRAMES = 12
# The least score each robot reaches: bounce's balls caught, stars' stars,
# racer's distance (five cones jumped). A robot that gets no input scores
# nothing; stars' blind sweep catches what the random numbers put in its
# way (13 with the player's generator as it is now).
LEAST_SCORES = {"bounce": 4, "stars": 10, "racer": 250}


def png_rows(path):
    """The rows of a 24-bit PNG, each a list of (r, g, b) (read with zlib)."""
    with open(path, "rb") as f:
        data = f.read()
    pos, chunks = 8, []
    width = height = None
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    raw = zlib.decompress(b"".join(chunks))
    stride, rows = width * 3 + 1, []
    prev = bytearray(width * 3)
    for y in range(height):
        line = bytearray(raw[y * stride + 1:(y + 1) * stride])
        kind = raw[y * stride]
        for i in range(len(line)):
            left = line[i - 3] if i >= 3 else 0
            up, corner = prev[i], prev[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, len(line), 3)])
        prev = line
    return rows


# Chosen pixels of the pictures that stand still: (picture, x, y, what,
# test of (r, g, b)). A play picture is checked by the trace: the game
# still going when it is taken.
PIXELS = [
    ("bounce-menu", 140, 200, "START's orange face", lambda r, g, b: r > 200 and 90 < g < 200 and b < 120),
    ("bounce-menu", 10, 292, "the brick floor", lambda r, g, b: r > g + 40 and r > b + 40),
    ("bounce-menu", 200, 30, "the night-blue top of the sky", lambda r, g, b: b > r + 50 and b > 60),
    ("bounce-over", 100, 180, "the game-over panel over the sky", lambda r, g, b: b > r and b < 140),
    ("bounce-over", 100, 240, "AGAIN's green face", lambda r, g, b: g > r + 40 and g > b + 40),
    ("stars-menu", 10, 10, "the night sky", lambda r, g, b: r < 80 and g < 80 and b < 120),
    ("stars-menu", 308, 60, "the crescent moon", lambda r, g, b: r > 180 and g > 160 and b < r),
    ("racer-menu", 200, 292, "the asphalt", lambda r, g, b: abs(r - g) < 20 and 40 < r < 140),
    ("racer-menu", 10, 10, "the blue sky", lambda r, g, b: b > 180 and b > r + 50),
    ("loading-movie", 150, 262, "the bar filled under the mask", lambda r, g, b: r > 200 and g > 120 and b < 140),
    ("loading-movie", 410, 262, "the bar not yet filled", lambda r, g, b: b > r + 60),
]


def check_pixels(out, failures):
    for picture, x, y, what, test in PIXELS:
        rgb = png_rows(os.path.join(out, picture + ".png"))[y][x]
        if not test(*rgb):
            failures.append("%s.png at (%d, %d): %s is %s" % (picture, x, y, what, "#%02X%02X%02X" % rgb))


def png_colours(path):
    return len({p for row in png_rows(path) for p in row})


def run(flashrun, movie, frames, shot, inputs, work):
    script = os.path.join(work, os.path.basename(shot) + ".input")
    trace = os.path.join(work, os.path.basename(shot) + ".trace")
    with open(script, "w") as f:
        f.write("\n".join(inputs) + "\n")
    subprocess.run([flashrun, "--frames", str(frames), "--shot", shot, "--input", script, "--trace", trace, movie],
                   check=True)
    with open(trace, encoding="utf-8") as f:
        return f.read().split("\n")


def main(flashrun, games, loading, out):
    os.makedirs(out, exist_ok=True)
    work = os.path.join(out, "runs")
    os.makedirs(work, exist_ok=True)
    failures = []
    for game, robot in ROBOTS.items():
        movie = os.path.join(games, game + ".swf")
        run(flashrun, movie, MENU_FRAMES, os.path.join(out, game + "-menu.png"), [], work)
        # START clicked on the menu, then the robot plays.
        to_play, to_over = robot()
        to_play = kit.waits(MENU_FRAMES) + kit.click(*START) + to_play
        lines = run(flashrun, movie, to_play.count("wait") + 1, os.path.join(out, game + "-play.png"), to_play, work)
        if lines[:2] != ["menu", "play"] or any(line.startswith("over") for line in lines):
            failures.append("%s: START did not start a game that lasts until its picture (trace %s)" % (game, lines))
        inputs = to_play + to_over
        lines = run(flashrun, movie, inputs.count("wait") + 1, os.path.join(out, game + "-over.png"), inputs, work)
        over = [line for line in lines if line.startswith("over ")]
        if lines[:2] != ["menu", "play"] or not over:
            failures.append("%s: no game over after %d frames (trace %s)" % (game, inputs.count("wait"), lines))
        elif int(over[0].split()[1]) < LEAST_SCORES[game]:
            failures.append("%s: the robot scored %s, not at least %d: its keys or mouse did not reach the game"
                            % (game, over[0].split()[1], LEAST_SCORES[game]))
        for scene in ("menu", "play", "over"):
            picture = os.path.join(out, "%s-%s.png" % (game, scene))
            if png_colours(picture) < 16:
                failures.append("%s: the %s picture shows almost nothing" % (game, scene))
    run(flashrun, loading, 18, os.path.join(out, "loading-movie.png"), [], work)
    check_pixels(out, failures)
    for failure in failures:
        print("FAILED:", failure, file=sys.stderr)
    print("%d games played, %d failures" % (len(ROBOTS), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
