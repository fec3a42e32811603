#!/usr/bin/env python3
"""Writes the default desktop's pictures into assets/ in the shell's picture format.

The button icons and desktop icons are drawn below as art in the colour key of picture_file
(one hexadecimal digit a colour, '.' transparent); the background tile is made by a procedure.

Usage: make_pictures.py [--assets DIR] [--check]
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder clean

import desktop_art  # noqa: E402
import picture_file  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

# Button icons: at most 10 wide, so that they end before the label that starts 11 pixels to
# their right (10 for ctrlpanl, which is 9 wide), and 11 high at most, clear of the button's
# lower bevel. "run" is 9 wide: in the Run dialog's title bar the title begins 10 pixels on.

RUN = """
000000000
099999990
000000000
0ff2ffff0
0ff22fff0
0ff222ff0
0ff222ff0
0ff22fff0
0ff2ffff0
000000000
"""

PROGRAMS = """
.666......
6eee6.....
6eeee66660
6666666660
6eeeeeeee0
6eeeeeeee0
6eeeeeeee0
6eeeeeeee0
6eeeeeeee0
0000000000
"""

CTRLPANL = """
000000000
07cc77770
08cc88880
07cc77770
07777aa70
08888aa80
07777aa70
077ee7770
088ee8880
077ee7770
000000000
"""

SHUTDWN = """
....cc....
.cc.cc.cc.
.c..cc..c.
c...cc...c
c...cc...c
c........c
c........c
.c......c.
.cc....cc.
...cccc...
"""


def background_tile():
    """A calm 30 x 30 tile of the desktop background: a quilt of dark blue cloth, its stitched
    seams running diagonally between small raised studs, lit from the top left.

    Copies are placed 29 columns apart, so each copy's first column covers the last column of
    the one before it: the last column repeats the first, and the pattern's period is 29 by 30.
    The screen's rightmost column is never covered and stays black: on cloth this dark it
    reads as a thin rim, and the studs on the tile's edge are cut there as at the left edge.
    """
    width, height = 30, 30
    period_x = width - 1
    cloth, shadow, light = 1, 0, 9
    stud_radius = 3
    studs = [(0, 0), (period_x // 2, height // 2)]
    rows = [[cloth] * width for _ in range(height)]

    def put(x, y, colour):
        rows[y % height][x % period_x] = colour

    def distance_to_stud(x, y):
        return min(min(abs(x - sx) % period_x, -abs(x - sx) % period_x)
                   + min(abs(y - sy) % height, -abs(y - sy) % height) for sx, sy in studs)

    # Seams: straight runs from the middle stud to the four corner studs, one stitch on every
    # other row, stopping short of the studs so that each stud stands free.
    mx, my = studs[1]
    for corner_x, corner_y in ((0, 0), (period_x, 0), (0, height), (period_x, height)):
        for y in range(min(my, corner_y), max(my, corner_y) + 1):
            x = round(mx + (corner_x - mx) * (y - my) / (corner_y - my))
            if (y - my) % 2 == 0 and distance_to_stud(x, y) > stud_radius + 3:
                put(x, y, shadow)
    # Studs: diamond outlines, light on the upper left, shadowed on the lower right.
    for sx, sy in studs:
        for dy in range(-stud_radius, stud_radius + 1):
            dx = stud_radius - abs(dy)
            for side in {-dx, dx}:
                lit = side + dy < 0 or (side + dy == 0 and dy < 0)
                put(sx + side, sy + dy, light if lit else shadow)
    for y in range(height):
        rows[y][period_x] = rows[y][0]
    return rows


def pictures():
    return {
        "bg8": background_tile(),
        "run": picture_file.from_art(RUN),
        "Programs": picture_file.from_art(PROGRAMS),
        "ctrlpanl": picture_file.from_art(CTRLPANL),
        "shutdwn": picture_file.from_art(SHUTDWN),
        **{name: picture_file.from_art(art) for name, art in desktop_art.ICONS.items()},
    }


# Room for each button icon: columns up to the label's start, rows above the lower bevel.
BUTTON_ICON_ROOM = {"run": (10, 11), "Programs": (11, 11), "ctrlpanl": (10, 11),
                    "shutdwn": (11, 11)}
RUN_DIALOG_ICON_ROOM = (10, 13)  # from (136, 178) to the title at 146 and the bar's end at 190


def layout_faults(all_pictures):
    """What would make the desktop look broken or fail to draw; empty when all is well."""
    faults = []
    for name, (columns, rows) in BUTTON_ICON_ROOM.items():
        picture = all_pictures[name]
        if len(picture[0]) > columns or len(picture) > rows:
            faults.append(f"{name} is {len(picture[0])} x {len(picture)}, room is {columns} x {rows}")
    run = all_pictures["run"]
    if len(run[0]) > RUN_DIALOG_ICON_ROOM[0] or len(run) > RUN_DIALOG_ICON_ROOM[1]:
        faults.append("run does not fit in the Run dialog's title bar")
    tile = all_pictures["bg8"]
    w, h = len(tile[0]) - 1, len(tile) - 1
    # Copies start at every multiple of W up to column 630 and of H + 1 up to row 470, and the
    # last of them must still end on the screen.
    if w <= 0 or (630 // w + 1) * w > 639 or (470 // (h + 1) + 1) * (h + 1) > 480:
        faults.append(f"a {w + 1} x {h + 1} background does not tile the screen")
    if 4 + 4 * -(-(w + 1) // 8) * (h + 1) > 804:
        faults.append("the background is too large for the block the shell copies it through")
    if any(row[0] != row[-1] for row in tile):
        faults.append("the background's last column differs from its first, which covers it")
    if has_transparent(tile):
        faults.append("the background has transparent pixels, which would tile whatever was below")
    for name in desktop_art.ICONS:
        if len(all_pictures[name]) != 32 or len(all_pictures[name][0]) != 32:
            faults.append(f"desktop icon {name} is not 32 x 32")
    return faults


def has_transparent(rows):
    return any(c == picture_file.TRANSPARENT for row in rows for c in row)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.normpath(os.path.join(HERE, "..", "..", "assets")))
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail if a picture in assets/ differs from its source")
    args = parser.parse_args()
    all_pictures = pictures()
    faults = layout_faults(all_pictures)
    for name, rows in all_pictures.items():
        path = os.path.join(args.assets, name + ".ico")
        text = picture_file.to_text(rows)
        if args.check:
            if not os.path.exists(path) or open(path, encoding="ascii").read() != text:
                faults.append(f"{path} differs from its source: run make_pictures.py")
            continue
        os.makedirs(args.assets, exist_ok=True)
        with open(path, "w", encoding="ascii", newline="\n") as f:
            f.write(text)
        print(f"{path}: {len(rows[0])} x {len(rows)}")
    for fault in faults:
        print(f"make_pictures: {fault}", file=sys.stderr)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
