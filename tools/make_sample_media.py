#!/usr/bin/env python3
"""Writes the sample games into a folder: small movies of shapes that move,
each with an introduction page (code page 936, CR LF) whose first line
carries the game's title between 【 and 】, as the generator's task list
reads it. Python 3 standard library only.

    make_sample_media.py OUT_FOLDER"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "media"))
import movies  # noqa: E402

# name, title, movie, introduction lines
GAMES = [
    ("bounce", "弹跳小球", movies.bounce_movie,
     ["一个橙色的小球在草地上弹跳，蓝色的挡板在下面来回滑动。",
      "玩法：看准时机，让挡板接住小球。"]),
    ("stars", "旋转星星", movies.stars_movie,
     ["夜空中的三颗星星一边旋转一边闪烁，月亮静静地挂在天上。",
      "玩法：数一数星星转了几圈。"]),
    ("racer", "小车快跑", movies.racer_movie,
     ["红色的小车在公路上飞驰，路上的白线飞快地向后退去。",
      "玩法：坐稳了，小车出发啦！"]),
]


def intro_page(title, lines):
    text = ['<html><head><meta http-equiv="Content-Type" content="text/html; charset=gb2312">'
            "<title>【%s】</title></head>" % title,
            '<body style="font-size:12px; margin:8px">',
            "<h3>%s</h3>" % title]
    text += ["<p>%s</p>" % line for line in lines]
    text += ["<p>Tivolda 示例游戏，画面全部由形状组成。</p>", "</body></html>", ""]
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
