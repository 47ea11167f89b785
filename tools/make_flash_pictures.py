#!/usr/bin/env python3
"""Draws the pictures of what our Flash engine draws with flashrun: one for
each group of the engine's movies (made by flash_group_movies), and the
sample games and the loading movie. Writes them into OUT_FOLDER (the
documentation keeps them in docs/flash/). Exits 1 when a movie does not
play.

    make_flash_pictures.py FLASH_GROUP_MOVIES FLASHRUN OUT_FOLDER"""
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "media"))
import movies  # noqa: E402

# name, frames, picture size, input script (None: no input)
GROUPS = [
    ("shapes", 1, None, None),
    ("gradients", 1, None, None),
    ("bitmaps", 1, None, None),
    ("morphs", 1, None, None),
    ("masks", 5, None, None),
    ("effects", 1, None, None),
    ("text", 1, None, None),
    ("timeline", 9, None, None),
]
# The button drawn three times: the mouse away, over it, pressing it.
BUTTON_STATES = [("up", "mouse_move 5 5\n"), ("over", "mouse_move 100 50\n"),
                 ("down", "mouse_move 100 50\nmouse_down 100 50\n")]
GAMES = [("bounce", movies.bounce_movie), ("stars", movies.stars_movie), ("racer", movies.racer_movie),
         ("loading", movies.loading_movie)]


def run(flashrun, args):
    done = subprocess.run([flashrun] + args, stderr=subprocess.PIPE)
    if done.returncode != 0:
        sys.exit("flashrun %s: %s" % (" ".join(args), done.stderr.decode("utf-8", "replace")))


def main(group_movies, flashrun, out):
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="flash-pictures-") as work:
        subprocess.run([group_movies, work], check=True)
        for name, frames, size, _ in GROUPS:
            args = ["--frames", str(frames), "--shot", os.path.join(out, name + ".png")]
            if size:
                args += ["--size", size]
            run(flashrun, args + [os.path.join(work, name + ".swf")])
        for state, events in BUTTON_STATES:
            script = os.path.join(work, state + ".txt")
            with open(script, "w") as f:
                f.write(events)
            run(flashrun, ["--frames", "1", "--input", script, "--shot", os.path.join(out, "button-%s.png" % state),
                           os.path.join(work, "buttons.swf")])
        for name, make in GAMES:
            movie = os.path.join(work, name + ".swf")
            with open(movie, "wb") as f:
                f.write(make())
            run(flashrun, ["--frames", "10", "--shot", os.path.join(out, name + ".png"), movie])
    print("pictures written to", out)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
