#!/usr/bin/env python3
"""Writes a UTF-8 text file again in code page 936 with CR LF line breaks
and no byte-order mark, as Chinese Windows reads plain text.

    ansi_text.py IN.txt OUT.txt"""
import sys

if len(sys.argv) != 3:
    sys.exit(__doc__)
with open(sys.argv[1], encoding="utf-8") as f:
    lines = f.read().splitlines()
with open(sys.argv[2], "wb") as f:
    f.write(("\r\n".join(lines) + "\r\n").encode("cp936"))
