#!/usr/bin/env python3
"""Writes Bevel's application icon (the menu entry's and the window's) from the desktop's own
terminal picture, assets/terminal.ico: data/icons/bevel-N.png at 32, 64 and 128 pixels, each
picture pixel a square block, transparent where the picture is.

Usage: make_app_icon.py [--check]   (--check writes nothing and fails when a file is stale)
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source folder clean

import picture_file  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
SOURCE = os.path.join(REPO, "assets", "terminal.ico")
OUT = os.path.join(REPO, "data", "icons")
SCALES = (1, 2, 4)


def icons():
    rows = picture_file.read_picture(SOURCE)
    height, width = len(rows), len(rows[0])
    flat = [c for row in rows for c in row]
    for scale in SCALES:
        name = f"bevel-{width * scale}.png"
        yield name, picture_file.png_bytes(width, height, flat, scale)


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    if not check:
        os.makedirs(OUT, exist_ok=True)
    for name, data in icons():
        path = os.path.join(OUT, name)
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(name)
            except FileNotFoundError:
                stale.append(name)
        else:
            with open(path, "wb") as f:
                f.write(data)
    if stale:
        sys.exit(f"make_app_icon: out of date: {', '.join(stale)} (run make_app_icon.py)")


if __name__ == "__main__":
    main()
