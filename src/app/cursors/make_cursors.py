#!/usr/bin/env python3
"""Draws the canvas cursors as 32 x 32 PNG files beside this script.

Each cursor is a small black-on-white picture: a pointer mark at its hot
spot (written in cursors.txt as NAME X Y) and a sign of the tool. Run it
again after changing a picture; the program only reads the PNG files.
"""
import math
import os
import struct
import zlib

SIZE = 32
HERE = os.path.dirname(os.path.abspath(__file__))


class Canvas:
    def __init__(self):
        self.ink = [[0] * SIZE for _ in range(SIZE)]  # 0 clear, 1 black, 2 white

    def dot(self, x, y, v):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.ink[y][x] = v

    def line(self, x0, y0, x1, y1, v=1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.dot(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), v)

    def rect(self, x, y, w, h, v=1):
        self.line(x, y, x + w, y, v)
        self.line(x, y + h, x + w, y + h, v)
        self.line(x, y, x, y + h, v)
        self.line(x + w, y, x + w, y + h, v)

    def box(self, x, y, w, h, v=1):
        for yy in range(y, y + h + 1):
            self.line(x, yy, x + w, yy, v)

    def circle(self, cx, cy, r, v=1):
        for i in range(64):
            a = i * 2 * math.pi / 64
            self.dot(round(cx + r * math.cos(a)), round(cy + r * math.sin(a)), v)

    def halo(self):
        # White around every black pixel, so the mark shows on any picture.
        black = [(x, y) for y in range(SIZE) for x in range(SIZE) if self.ink[y][x] == 1]
        for x, y in black:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    if 0 <= x + dx < SIZE and 0 <= y + dy < SIZE and self.ink[y + dy][x + dx] == 0:
                        self.ink[y + dy][x + dx] = 2

    def png(self):
        rows = b""
        colours = {0: (0, 0, 0, 0), 1: (0, 0, 0, 255), 2: (255, 255, 255, 255)}
        for row in self.ink:
            rows += b"\0" + b"".join(struct.pack("4B", *colours[v]) for v in row)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(
            b"IEND", b"")


def cross(c, x=7, y=7):
    c.line(x - 6, y, x - 2, y)
    c.line(x + 2, y, x + 6, y)
    c.line(x, y - 6, x, y - 2)
    c.line(x, y + 2, x, y + 6)


def plus(c):
    c.line(24, 27, 30, 27)
    c.line(27, 24, 27, 30)


def minus(c):
    c.line(24, 27, 30, 27)


def pen(c):
    c.line(14, 14, 26, 26)
    c.line(15, 13, 27, 25)
    c.line(13, 15, 25, 27)


def eraser(c):
    c.rect(14, 16, 12, 8)
    c.box(14, 16, 4, 8)


def slash(c):
    c.circle(22, 22, 7)
    c.line(17, 27, 27, 17)


def marquee(c):
    for i in range(0, 12, 3):
        c.line(12 + i, 12, 13 + i, 12)
        c.line(12 + i, 24, 13 + i, 24)
        c.line(12, 12 + i, 12, 13 + i)
        c.line(24, 12 + i, 24, 13 + i)


def ellipse(c):
    c.circle(19, 19, 6)


def polygon(c):
    c.line(12, 24, 18, 12)
    c.line(18, 12, 25, 20)
    c.line(25, 20, 12, 24)


def lasso(c):
    c.circle(20, 17, 6)
    c.line(16, 22, 14, 27)


def wand(c):
    c.line(12, 26, 22, 16)
    c.line(23, 11, 23, 13)
    c.line(26, 14, 28, 14)
    c.line(25, 12, 27, 10)


def drop(c):
    c.circle(19, 21, 4)
    c.line(19, 13, 16, 18)
    c.line(19, 13, 22, 18)


def arrows4(c, x=15, y=15):
    c.line(x - 9, y, x + 9, y)
    c.line(x, y - 9, x, y + 9)
    for s in (-1, 1):
        c.line(x + 9 * s, y, x + 6 * s, y - 3)
        c.line(x + 9 * s, y, x + 6 * s, y + 3)
        c.line(x, y + 9 * s, x - 3, y + 6 * s)
        c.line(x, y + 9 * s, x + 3, y + 6 * s)


def hand(c):
    for i in range(4):
        c.rect(9 + 4 * i, 6, 3, 12)
    c.rect(9, 16, 15, 9)
    c.line(9, 17, 5, 13)


def turn(c, x=15, y=15):
    c.circle(x, y, 8)
    c.line(x + 8, y, x + 5, y - 3)
    c.line(x + 8, y, x + 11, y - 3)


def lens(c, sign):
    c.circle(12, 12, 7)
    c.line(17, 17, 25, 25)
    c.line(18, 17, 26, 25)
    c.line(9, 12, 15, 12)
    if sign > 0:
        c.line(12, 9, 12, 15)


def bucket(c):
    c.rect(13, 15, 10, 10)
    c.line(13, 15, 18, 10)
    c.line(23, 15, 18, 10)
    c.line(24, 19, 27, 25)


def ruler(c):
    c.rect(10, 20, 18, 6)
    for i in range(12, 28, 3):
        c.line(i, 20, i, 22)


def stamp(c):
    c.rect(16, 12, 6, 8)
    c.rect(12, 20, 14, 5)


def gradation(c):
    c.rect(12, 12, 14, 12)
    for i in range(0, 14, 2):
        c.line(12 + i, 12, 12 + i, 12 + i)


def vertex(c):
    c.rect(17, 17, 6, 6)


def path(c):
    c.line(0, 0, 0, 14)
    c.line(0, 0, 10, 10)
    c.line(10, 10, 5, 10)
    c.line(5, 10, 0, 14)


def layer(c):
    c.rect(12, 12, 12, 8)
    c.line(14, 22, 26, 22)
    c.line(26, 14, 26, 22)


def tool(draw, *marks, hot=(7, 7), pointer=cross):
    def build():
        c = Canvas()
        if pointer:
            pointer(c, *hot) if pointer is cross else pointer(c)
        draw(c)
        for m in marks:
            m(c)
        c.halo()
        return c, hot
    return build


def none(c):
    pass


CURSORS = {
    "BRUSH": tool(pen),
    "BRUSHV": tool(pen, vertex),
    "BRUSHDIS": tool(pen, slash),
    "BRUSHRULER": tool(pen, ruler),
    "BRUSHSTR": tool(pen, lambda c: c.line(12, 28, 28, 28)),
    "ERASER": tool(eraser),
    "SELECT": tool(marquee),
    "SELECTPLUS": tool(marquee, plus),
    "SELECTMINUS": tool(marquee, minus),
    "SELECTELLIPSE": tool(ellipse),
    "SELECTELLIPSEPLUS": tool(ellipse, plus),
    "SELECTELLIPSEMINUS": tool(ellipse, minus),
    "SELECTPOLYGON": tool(polygon),
    "SELECTPOLYGONPLUS": tool(polygon, plus),
    "SELECTPOLYGONMINUS": tool(polygon, minus),
    "SELECTROPE": tool(lasso),
    "SELECTROPEPLUS": tool(lasso, plus),
    "SELECTROPEMINUS": tool(lasso, minus),
    "SELECTWAND": tool(wand),
    "SELECTWANDPLUS": tool(wand, plus),
    "SELECTWANDMINUS": tool(wand, minus),
    "SELECTRANGE": tool(drop),
    "SELECTRANGEPLUS": tool(drop, plus),
    "SELECTRANGEMINUS": tool(drop, minus),
    "SELECTMOVE": tool(marquee, lambda c: arrows4(c, 24, 24)),
    "BUCKET": tool(bucket),
    "SPOIT": tool(drop, hot=(7, 7)),
    "RULER": tool(ruler),
    "STAMP": tool(stamp),
    "STAMPGET": tool(stamp, plus),
    "STAMPTEX": tool(stamp, gradation),
    "GRADATION": tool(gradation),
    "MYCROSS": tool(none, hot=(15, 15)),
    "LAYERACTIVE": tool(layer),
    "MOVE": tool(none, hot=(15, 15), pointer=lambda c: arrows4(c)),
    "MOVELINK": tool(lambda c: c.circle(26, 26, 3), hot=(15, 15), pointer=lambda c: arrows4(c)),
    "MOVESELECT": tool(marquee, hot=(15, 15), pointer=lambda c: arrows4(c, 8, 8)),
    "MOVESELECTCOPY": tool(marquee, plus, hot=(15, 15), pointer=lambda c: arrows4(c, 8, 8)),
    "ROT": tool(none, hot=(15, 15), pointer=lambda c: turn(c)),
    "HANDMOVE": tool(none, hot=(15, 15), pointer=hand),
    "HANDROT": tool(lambda c: turn(c, 22, 22), hot=(15, 15), pointer=hand),
    "ZOOMIN": tool(none, hot=(12, 12), pointer=lambda c: lens(c, 1)),
    "ZOOMOUT": tool(none, hot=(12, 12), pointer=lambda c: lens(c, -1)),
    "PATH": tool(none, hot=(0, 0), pointer=path),
    "PATH2": tool(vertex, hot=(0, 0), pointer=path),
    "PATHMOVE": tool(lambda c: arrows4(c, 22, 22), hot=(0, 0), pointer=path),
    "PATHMOVE2": tool(vertex, lambda c: arrows4(c, 22, 22), hot=(0, 0), pointer=path),
    "PATHPLUS": tool(plus, hot=(0, 0), pointer=path),
    "PATHPLUS2": tool(vertex, plus, hot=(0, 0), pointer=path),
    "PATHMINUS": tool(minus, hot=(0, 0), pointer=path),
    "PATHMINUS2": tool(vertex, minus, hot=(0, 0), pointer=path),
    "PATHWIDTH": tool(lambda c: (c.line(14, 22, 28, 22), c.line(14, 22, 17, 19), c.line(28, 22, 25, 19)),
                      hot=(0, 0), pointer=path),
    "PATHLR": tool(none, hot=(15, 15), pointer=lambda c: (c.line(5, 15, 25, 15), c.line(5, 15, 9, 11),
                                                          c.line(5, 15, 9, 19), c.line(25, 15, 21, 11),
                                                          c.line(25, 15, 21, 19))),
    "PATHUD": tool(none, hot=(15, 15), pointer=lambda c: (c.line(15, 5, 15, 25), c.line(15, 5, 11, 9),
                                                          c.line(15, 5, 19, 9), c.line(15, 25, 11, 21),
                                                          c.line(15, 25, 19, 21))),
    "CLIP_ENABLE": tool(layer, plus, hot=(0, 0), pointer=path),
    "CLIP_DISABLE": tool(layer, minus, hot=(0, 0), pointer=path),
    "MASK_ENABLE": tool(marquee, plus, hot=(0, 0), pointer=path),
    "MASK_DISABLE": tool(marquee, minus, hot=(0, 0), pointer=path),
    "LAYERLINK_ENABLE": tool(lambda c: c.circle(20, 20, 4), plus, hot=(0, 0), pointer=path),
    "LAYERLINK_DISABLE": tool(lambda c: c.circle(20, 20, 4), minus, hot=(0, 0), pointer=path),
}


def main():
    lines = []
    for name, build in CURSORS.items():
        canvas, hot = build()
        with open(os.path.join(HERE, name + ".png"), "wb") as f:
            f.write(canvas.png())
        lines.append("%s %d %d" % (name, hot[0], hot[1]))
    with open(os.path.join(HERE, "cursors.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")

if __name__ == "__main__":
    main()
