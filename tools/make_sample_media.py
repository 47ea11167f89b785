#!/usr/bin/env python3
"""Writes the sample games into a folder: small games with a menu, play
answering the arrow keys and the mouse, and a game-over screen that keeps
the best score (tools/media/games/), each with an introduction page (code
page 936, CR LF) whose first line carries the game's title between 【 and
】, as the generator's task list reads it. Python 3 standard library, and
Debian's cjpeg and lame for the pictures and sounds.

    make_sample_media.py OUT_FOLDER"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "media"))
import movies  # noqa: E402

# name, title, movie, introduction lines
GAMES = [
    ("bounce", "弹跳小球", movies.bounce_movie,
     ["橙色的小球从天上落下，用挡板接住它，让它一直弹跳下去！",
      "玩法：方向键←→或鼠标移动挡板，每接住一次得一分，漏掉三次游戏结束。"]),
    ("stars", "旋转星星", movies.stars_movie,
     ["夜空中一颗颗星星闪烁着出现，又慢慢消失。",
      "玩法：用鼠标点击星星，或用方向键移动圆环、按空格键摘星；二十秒内摘得越多越好。"]),
    ("racer", "小车快跑", movies.racer_movie,
     ["红色的小车在公路上飞驰，前面的路障越来越快地迎面而来。",
      "玩法：按↑键、空格键或点击鼠标跳过路障，←→键前后移动；撞上路障游戏结束。"]),
]


def intro_page(title, lines):
    text = ['<html><head><meta http-equiv="Content-Type" content="text/html; charset=gb2312">'
            "<title>【%s】</title></head>" % title,
            '<body style="font-size:12px; margin:8px">',
            "<h3>%s</h3>" % title]
    text += ["<p>%s</p>" % line for line in lines]
    text += ["<p>Tivolda 示例游戏：最高分会保存下来，下次还在。</p>", "</body></html>", ""]
    return "\r\n".join(text).encode("cp936")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, title, make, lines in GAMES:
        with open(os.path.join(out, name + ".swf"), "wb") as f:
            f.write(make())
        with open(os.path.join(out, name + ".htm"), "wb") as f:
            f.write(intro_page(title, lines))


if __name__ == "__main__":
    main()
