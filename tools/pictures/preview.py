#!/usr/bin/env python3
"""Renders the default desktop from assets/ as PNG previews, drawn step by step as the shell
draws it: the settings of OS.INI, the tiled background, the desktop icons of Desk.ini, the
taskbar, its buttons and icons, the clock box and the clock; and, on a second picture, the Run
dialog over that desktop. Writes desktop.png (1x), taskbar_3x.png and run_dialog_2x.png.

Usage: preview.py [--assets DIR] [--out DIR] [--clock "12:34 PM"]
"""

import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # keep the source folder clean

import picture_file  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
WIDTH, HEIGHT = 640, 480
NO_SHADOW = 300


def load_font():
    """The desktop's pixel font, taken from the shell's own glyph table so the preview matches."""
    source = os.path.join(REPO, "src", "draw", "pixel_font.cpp")
    with open(source, encoding="utf-8") as f:
        text = f.read()
    glyphs = {}
    for char, body in re.findall(r"\{'(\\'|.)', \{((?:\"[.#]+\",?\s*)+)\}\}", text):
        rows = re.findall(r"\"([.#]+)\"", body)
        glyphs[char.replace("\\'", "'")] = [
            (c, r) for r, row in enumerate(rows) for c, cell in enumerate(row) if cell == "#"
        ]
    if len(glyphs) < 40:
        sys.exit(f"preview: could not read the glyph table of {source}")
    return glyphs


class Screen:
    """The 640 x 480, 16-colour screen and the drawing operations the shell uses."""

    def __init__(self, font):
        self.pixels = bytearray(WIDTH * HEIGHT)
        self.font = font

    def set_pixel(self, x, y, colour):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            colour &= 0xFF
            self.pixels[y * WIDTH + x] = min(colour, 15)

    def line(self, x1, y1, x2, y2, colour):
        if x1 == x2:
            for y in range(min(y1, y2), max(y1, y2) + 1):
                self.set_pixel(x1, y, colour)
        elif y1 == y2:
            for x in range(min(x1, x2), max(x1, x2) + 1):
                self.set_pixel(x, y1, colour)
        else:
            raise ValueError("only straight lines are drawn on the desktop")

    def box(self, x1, y1, x2, y2, colour):
        for y in range(min(y1, y2), max(y1, y2) + 1):
            self.line(x1, y, x2, y, colour)

    def text(self, text, x, y, colour, shadow=NO_SHADOW):
        for i, char in enumerate(text.upper()):
            for c, r in self.font.get(char, []):
                if shadow != NO_SHADOW:
                    self.set_pixel(x + 7 * i + c + 1, y + r, shadow)
                    self.set_pixel(x + 7 * i + c, y + r - 1, colour)
                else:
                    self.set_pixel(x + 7 * i + c, y + r, colour)

    def icon(self, rows, x, y):
        for k, row in enumerate(rows):
            for i, colour in enumerate(row):
                if colour != picture_file.TRANSPARENT:
                    self.set_pixel(x + i, y + k, colour)

    def copy_block(self, x1, y1, x2, y2):
        return [self.pixels[y * WIDTH + x1:y * WIDTH + x2 + 1] for y in range(y1, y2 + 1)]

    def put_block(self, block, x, y):
        if x < 0 or y < 0 or x + len(block[0]) > WIDTH or y + len(block) > HEIGHT:
            raise ValueError(f"background copy at ({x}, {y}) does not fit on the screen")
        for k, row in enumerate(block):
            self.pixels[(y + k) * WIDTH + x:(y + k) * WIDTH + x + len(row)] = row

    def crop(self, x1, y1, x2, y2):
        out = bytearray()
        for block_row in self.copy_block(x1, y1, x2, y2):
            out += block_row
        return x2 - x1 + 1, y2 - y1 + 1, out


def read_items(path):
    """Text items as the shell's item rules read them: a line end or a comma ends one."""
    with open(path, "rb") as f:
        data = f.read().decode("latin-1")
    items, at = [], 0
    while at < len(data):
        while at < len(data) and data[at] in " \t":
            at += 1
        if at < len(data) and data[at] == '"':
            end = data.find('"', at + 1)
            end = len(data) if end < 0 else end
            items.append(data[at + 1:end])
            at = end + 1
            while at < len(data) and data[at] not in ",\r\n":
                at += 1
        else:
            end = at
            while end < len(data) and data[end] not in ",\r\n":
                end += 1
            items.append(data[at:end].rstrip(" "))
            at = end
        while at < len(data) and data[at] == " ":
            at += 1
        if data.startswith("\r\n", at):
            at += 2
        elif at < len(data) and data[at] in ",\r\n":
            at += 1
    return items


def to_number(text):
    match = re.match(r" *([+-]?(\d+\.?\d*|\.\d+))", text)
    return round(float(match.group(1))) if match else 0


KEYS = ["DOS", "FOREGROUND", "BORDER1", "BORDERLIGHT1", "BORDER2", "BORDERLIGHT2", "TITLEBAR",
        "SCREENSAVER", "SCRTIMEOUT", "TEXT", "TEXTHIGHLT"]


def read_settings(path):
    """OS.INI as the shell reads it: substring keys in table order, the value is the item's end."""
    values = {}
    for item in read_items(path):
        if ";" in item:
            continue
        for key in KEYS:
            if key in item:
                if len(item) < len(key) + 1:
                    sys.exit(f"preview: the item {item!r} is shorter than its key")
                values[key] = item[len(key) + 1:]
    if "DOS" in values:
        print(f"note: OS.INI runs {values['DOS']!r} at every start", file=sys.stderr)
    colours = {key: to_number(values.get(key, "")) for key in KEYS[1:7] + ["TEXT", "TEXTHIGHLT"]}
    for key in ("TEXT", "TEXTHIGHLT"):
        if not 0 <= colours[key] <= 15:
            sys.exit(f"preview: {key} {colours[key]} is no colour; the shell would fail")
    return colours, values


class Desktop:
    def __init__(self, assets, font):
        self.assets = assets
        self.screen = Screen(font)
        self.s, self.values = read_settings(os.path.join(assets, "OS.INI"))

    def picture(self, name):
        return picture_file.read_picture(os.path.join(self.assets, name + ".ico"))

    def raised(self, x, y, w, h):
        s, d = self.s, self.screen
        d.box(x, y, x + w, y + h, s["FOREGROUND"])
        d.line(x + 1, y + 1, x + 1, y + h - 2, s["BORDERLIGHT1"])
        d.line(x + 1, y + 1, x + w - 2, y + 1, s["BORDERLIGHT1"])
        d.line(x + w, y, x + w, y + h, s["BORDER2"])
        d.line(x, y + h, x + w, y + h, s["BORDER2"])
        d.line(x + w - 1, y + 1, x + w - 1, y + h - 1, s["BORDERLIGHT2"])
        d.line(x + 1, y + h - 1, x + w - 1, y + h - 1, s["BORDERLIGHT2"])

    def sunken(self, x, y, w, h):
        s, d = self.s, self.screen
        d.box(x, y, x + w, y + h, s["FOREGROUND"])
        d.line(x, y, x, y + h, s["BORDER2"])
        d.line(x, y, x + w, y, s["BORDER2"])
        d.line(x + 1, y + 1, x + 1, y + h - 2, s["BORDERLIGHT2"])
        d.line(x + 1, y + 1, x + w - 2, y + 1, s["BORDERLIGHT2"])
        d.line(x + w, y, x + w, y + h, s["BORDERLIGHT1"])
        d.line(x, y + h, x + w, y + h, s["BORDERLIGHT1"])
        d.line(x + w - 1, y + 1, x + w - 1, y + h - 1, s["BORDER1"])
        d.line(x + 1, y + h - 1, x + w - 1, y + h - 1, s["BORDER1"])

    def button(self, label, x, y, w, h, pressed=False):
        (self.sunken if pressed else self.raised)(x, y, w, h)
        self.screen.text(label, x + 16, y + 8, self.s["TEXT"])

    def window(self, x, y, w, h, title, message, n):
        s, d = self.s, self.screen
        d.box(x, y, x + w, y + h, s["FOREGROUND"])
        d.box(x + 4, y + 4, x + w - 4, y + 20, s["TITLEBAR"])
        d.line(x, y, x + w - 1, y, s["BORDER1"])
        d.line(x, y, x, y + h - 1, s["BORDER1"])
        d.line(x + 1, y + 1, x + w - 2, y + 1, s["BORDERLIGHT1"])
        d.line(x + 1, y + 1, x + 1, y + h - 2, s["BORDERLIGHT1"])
        d.line(x + w, y, x + w, y + h, s["BORDER2"])
        d.line(x, y + h, x + w, y + h, s["BORDER2"])
        d.line(x + 1, y + h - 1, x + w - 1, y + h - 1, s["BORDERLIGHT2"])
        d.line(x + w - 1, y + 1, x + w - 1, y + h - 1, s["BORDERLIGHT2"])
        for k in range(2):
            d.text(message[k * n:(k + 1) * n], x + 8, y + 35 + 10 * k, s["TEXT"])
        shown = title if len(title) <= n else title[:n - 3] + "..."
        d.text(shown, x + 9, y + 10, s["TEXT"])

    def background(self):
        tile = self.picture("bg8")
        w, h = len(tile[0]) - 1, len(tile) - 1
        self.screen.text("Loading Back Ground, Please Wait...", 200, 200, 8, 7)
        self.screen.icon(tile, 0, 0)
        block = self.screen.copy_block(0, 0, w, h)
        x = y = 0
        for _ in range(9999):
            x += w
            if x > 630:
                x, y = 0, y + h + 1
            if y > 470:
                break
            self.screen.put_block(block, x, y)

    def desktop_icons(self):
        path = os.path.join(self.assets, "Desk.ini")
        if not os.path.exists(path):
            return []
        items = read_items(path)
        if len(items) % 6 != 5:
            sys.exit(f"preview: Desk.ini has {len(items)} items; groups of six less one expected")
        entries = [items[i:i + 5] for i in range(0, len(items), 6)]
        for name, x, y, _program, label in entries:
            x, y = to_number(x), to_number(y)
            self.screen.icon(self.picture(name), x, y)
            self.screen.text(label, x - 20, y + 44, self.s["TEXT"])
        return entries

    def taskbar(self, clock_text):
        s, d = self.s, self.screen
        d.box(0, 455, 640, 480, s["FOREGROUND"])
        d.line(1, 456, 1, 478, s["BORDERLIGHT1"])
        d.line(1, 456, 638, 456, s["BORDERLIGHT1"])
        d.line(639, 456, 639, 479, s["BORDERLIGHT2"])
        d.line(1, 479, 639, 479, s["BORDERLIGHT2"])
        buttons = [("Run", 3, 50, "run", 8), ("Programs", 57, 85, "Programs", 62),
                   ("Control Panel", 146, 120, "ctrlpanl", 152), ("Shutdown", 270, 85, "shutdwn", 275)]
        for label, x, w, _name, _icon_x in buttons:
            self.button(label, x, 457, w, 20)
        for _label, _x, _w, name, icon_x in buttons:
            d.icon(self.picture(name), icon_x, 464)
        self.sunken(540, 457, 97, 20)
        clock_x = 555 if "-" in clock_text else 562
        d.text(clock_text, clock_x, 465, s["TEXT"])

    def run_dialog(self):
        s, d = self.s, self.screen
        self.window(130, 170, 325, 130, " Run", "Type The Name Of The Program You Wish To Run, "
                    "And Press Enter. Press ESC To Cancel.", 45)
        d.icon(self.picture("run"), 136, 178)
        self.button("   OK", 200, 275, 87, 21)
        self.button(" Cancel", 290, 275, 87, 21)
        x, y, w, h = 140, 237, 305, 21
        d.box(x, y, x + w, y + h, 0)
        d.line(x + 1, y + 1, x + 1, y + h - 2, 8)
        d.line(x + 1, y + 1, x + w - 2, y + 1, 8)
        d.line(x + w, y, x + w, y + h, 8)
        d.line(x, y + h, x + w, y + h, 8)
        d.line(x + w - 1, y + 1, x + w - 1, y + h - 1, 7)
        d.line(x + 1, y + h - 1, x + w - 1, y + h - 1, 7)
        # The field's text uses the screen's character set, which this preview lacks; its
        # cursor, an upright bar with serifs, is drawn here in its first text cell.
        d.line(146, 242, 148, 242, s["TEXTHIGHLT"])
        d.line(147, 243, 147, 250, s["TEXTHIGHLT"])
        d.line(146, 251, 148, 251, s["TEXTHIGHLT"])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(REPO, "assets"))
    parser.add_argument("--out", default=os.path.join(HERE, "previews"))
    parser.add_argument("--clock", default="12:34 PM")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    font = load_font()

    desk = Desktop(args.assets, font)
    desk.background()
    entries = desk.desktop_icons()
    desk.taskbar(args.clock)
    if entries:
        # The first icon's label as it looks highlighted.
        _name, x, y, _program, label = entries[0]
        desk.screen.text(label, to_number(x) - 20, to_number(y) + 44, desk.s["TEXTHIGHLT"])
    picture_file.write_png(os.path.join(args.out, "desktop.png"), WIDTH, HEIGHT, desk.screen.pixels)
    w, h, strip = desk.screen.crop(0, 440, WIDTH - 1, HEIGHT - 1)
    picture_file.write_png(os.path.join(args.out, "taskbar_3x.png"), w, h, strip, 3)

    desk.run_dialog()
    w, h, part = desk.screen.crop(110, 150, 475, 320)
    picture_file.write_png(os.path.join(args.out, "run_dialog_2x.png"), w, h, part, 2)
    print(f"previews written to {args.out}")


if __name__ == "__main__":
    main()
