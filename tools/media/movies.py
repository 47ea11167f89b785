"""Our own movies: the transition advertisement that says it is loading,
and the sample games (tools/media/games/: a menu, a game played with the
arrow keys and the mouse, a game-over screen, the best score kept)."""
from games import bounce, kit, loading  # noqa: F401  (stars, racer below)
from games import racer, stars
from swf_writer import movie


def loading_movie():
    return movie(loading.make(), loading.WIDTH, loading.HEIGHT, rate=loading.RATE)


def bounce_movie():
    return movie(bounce.make(), kit.WIDTH, kit.HEIGHT, rate=kit.RATE)


def stars_movie():
    return movie(stars.make(), kit.WIDTH, kit.HEIGHT, rate=kit.RATE)


def racer_movie():
    return movie(racer.make(), kit.WIDTH, kit.HEIGHT, rate=kit.RATE)
