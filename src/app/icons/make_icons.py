#!/usr/bin/env python3
"""Draws the panels' icon pictures as PNG files beside this script.

The 30 tool buttons (24 x 24) carry the icon's grey level in the green
channel and its coverage in the red channel, blue 0; the toolbar turns them
into grey pictures with that coverage as alpha. The snap panel's mode icons
(18 x 18) and curve handles (20 x 20) are plain pictures on the panel's light
grey. The brush control panel's slider icons (15 x 15) sit on its mid grey,
its on/off pictures (22 x 15) on the light grey of a parameter row. Run it
again after changing a picture; the program only reads the PNG files.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SUB = 4  # subsamples per pixel side


def seg_dist(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    n = dx * dx + dy * dy
    t = 0.0 if n == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / n))
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))


def inside_poly(px, py, pts):
    hit = False
    for i in range(len(pts)):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % len(pts)]
        if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


class Icon:
    """Shapes painted in order; a later shape covers an earlier one."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.shapes = []

    def line(self, x0, y0, x1, y1, width=2.0, grey=0):
        self.shapes.append((lambda x, y: seg_dist(x, y, x0, y0, x1, y1) <= width / 2, grey))

    def lines(self, pts, width=2.0, grey=0, closed=False):
        ends = list(zip(pts, pts[1:] + (pts[:1] if closed else [])))
        for (a, b) in ends:
            self.line(a[0], a[1], b[0], b[1], width, grey)

    def poly(self, pts, grey=0):
        self.shapes.append((lambda x, y: inside_poly(x, y, pts), grey))

    def rect(self, x, y, w, h, grey=0):
        self.poly([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], grey)

    def frame(self, x, y, w, h, width=2.0, grey=0, dashed=False):
        pts = [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
        if dashed:
            self.dashed(pts, width, grey, True)
        else:
            self.lines(pts, width, grey, True)

    def dashed(self, pts, width=1.5, grey=0, closed=False, dash=3.0):
        ends = list(zip(pts, pts[1:] + (pts[:1] if closed else [])))
        for (a, b) in ends:
            n = math.hypot(b[0] - a[0], b[1] - a[1])
            t = 0.0
            while t < n:
                u = min(t + dash, n)
                self.line(a[0] + (b[0] - a[0]) * t / n, a[1] + (b[1] - a[1]) * t / n,
                          a[0] + (b[0] - a[0]) * u / n, a[1] + (b[1] - a[1]) * u / n, width, grey)
                t += dash * 2

    def disc(self, cx, cy, rx, ry=None, grey=0):
        ry = rx if ry is None else ry
        self.shapes.append((lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, grey))

    def ring(self, cx, cy, rx, ry=None, width=2.0, grey=0, start=0.0, end=360.0, dash=0):
        ry = rx if ry is None else ry
        steps = 48
        pts = [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
                cy + ry * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]
        for i in range(steps):
            if dash and (i // dash) % 2:
                continue
            self.line(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], width, grey)

    def sample(self, x, y):
        hits, greys = 0, 0
        for sy in range(SUB):
            for sx in range(SUB):
                px, py = x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB
                found = None
                for test, grey in self.shapes:
                    if test(px, py):
                        found = grey(px, py) if callable(grey) else grey
                if found is not None:
                    hits += 1
                    greys += found
        n = SUB * SUB
        return round(255 * hits / n), (round(greys / hits) if hits else 0)

    def tool_png(self):
        rows = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                cover, grey = self.sample(x, y)
                row.append((cover, grey, 0))
            rows.append(row)
        return png(self.w, self.h, rows)

    def plain_png(self, background=(236, 236, 236)):
        rows = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                cover, grey = self.sample(x, y)
                row.append(tuple(round((b * (255 - cover) + grey * cover) / 255) for b in background))
            rows.append(row)
        return png(self.w, self.h, rows)


def png(w, h, rows):
    raw = b"".join(b"\0" + b"".join(struct.pack("3B", *p) for p in row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


DARK, MID, LIGHT = 30, 110, 225


def pen(c, x0, y0, x1, y1):
    c.line(x0, y0, x1, y1, 4.0, DARK)
    c.line(x0 + (x1 - x0) * 0.15, y0 + (y1 - y0) * 0.15, x0, y0, 2.0, MID)


def eraser(c, ox=0, oy=0, scale=1.0):
    pts = [(4, 15), (13, 6), (20, 13), (11, 22)]
    pts = [(ox + x * scale, oy + y * scale) for x, y in pts]
    c.poly(pts, LIGHT)
    c.lines(pts, 1.5, DARK, True)
    a, b = pts[0], pts[3]
    c.line((pts[0][0] + pts[1][0]) / 2, (pts[0][1] + pts[1][1]) / 2,
           (pts[2][0] + pts[3][0]) / 2, (pts[2][1] + pts[3][1]) / 2, 1.5, DARK)
    del a, b


def magnifier(c):
    c.ring(10, 10, 6.5, width=2.0, grey=DARK)
    c.line(15, 15, 21, 21, 3.5, DARK)


def arrow_head(c, x, y, angle, size=4.0, grey=DARK):
    a = math.radians(angle)
    left = (x - size * math.cos(a - 0.5), y - size * math.sin(a - 0.5))
    right = (x - size * math.cos(a + 0.5), y - size * math.sin(a + 0.5))
    c.poly([(x, y), left, right], grey)


def tools():
    icons = {}

    c = Icon(24, 24)
    pen(c, 5, 19, 19, 5)
    icons["ImageBrushBrush"] = c

    c = Icon(24, 24)
    eraser(c)
    icons["ImageBrushErase"] = c

    c = Icon(24, 24)
    for x, y in ((5, 5), (11, 5), (17, 5), (8, 11), (14, 11), (11, 17)):
        c.rect(x, y, 3, 3, DARK)
    icons["ImageBrushDot"] = c

    c = Icon(24, 24)
    c.disc(12, 6, 3.5, grey=MID)
    c.rect(10, 8, 4, 7, MID)
    c.rect(4, 15, 16, 4, DARK)
    c.rect(5, 20, 14, 1.5, MID)
    icons["ImageBrushStamp"] = c

    c = Icon(24, 24)
    c.rect(4, 6, 16, 12, DARK)
    icons["ImageFillRect"] = c

    c = Icon(24, 24)
    c.disc(12, 12, 8.5, 6.5, DARK)
    icons["ImageFillEllipse"] = c

    c = Icon(24, 24)
    c.poly([(12, 3), (21, 10), (17, 20), (7, 20), (3, 10)], DARK)
    icons["ImageFillPoly"] = c

    c = Icon(24, 24)
    c.lines([(3, 18), (9, 6), (15, 16), (21, 5)], 2.5, DARK)
    icons["ImageFillLine"] = c

    c = Icon(24, 24)
    c.frame(3, 3, 18, 18, 2.0, DARK)
    c.line(3, 11, 21, 11, 2.0, DARK)
    c.line(12, 11, 12, 21, 2.0, DARK)
    icons["ImageFillFrame"] = c

    c = Icon(24, 24)
    c.frame(4, 5, 16, 14, 3.0, DARK)
    icons["ImageFillFrameRect"] = c

    c = Icon(24, 24)
    c.lines([(5, 20), (12, 3), (19, 20)], 3.0, DARK)
    c.line(8, 14, 16, 14, 2.5, DARK)
    icons["ImageText"] = c

    c = Icon(24, 24)
    curve = [(4 + 16 * t, 18 - 20 * t * (1 - t) * 2 + 4 * t) for t in [i / 12 for i in range(13)]]
    c.lines(curve, 2.0, DARK)
    c.rect(2, 16, 4, 4, MID)
    c.rect(18, 20 - 4, 4, 4, MID)
    c.rect(10, 5, 4, 4, MID)
    icons["ImagePathObject"] = c

    c = Icon(24, 24)
    c.poly([(4, 10), (14, 4), (20, 13), (10, 19)], MID)
    c.lines([(4, 10), (14, 4), (20, 13), (10, 19)], 1.5, DARK, True)
    c.disc(19, 19, 2.5, 3.0, DARK)
    icons["ImageFillBucket"] = c

    c = Icon(24, 24)
    c.rect(3, 5, 18, 14, lambda x, y: round(255 * (x - 3) / 18))
    c.frame(3, 5, 18, 14, 1.0, DARK)
    icons["ImageMaterialGrad"] = c

    c = Icon(24, 24)
    c.line(12, 3, 12, 21, 2.0, DARK)
    c.line(3, 12, 21, 12, 2.0, DARK)
    arrow_head(c, 12, 2, -90)
    arrow_head(c, 12, 22, 90)
    arrow_head(c, 2, 12, 180)
    arrow_head(c, 22, 12, 0)
    icons["ImageMove"] = c

    c = Icon(24, 24)
    c.rect(8, 8, 8, 8, MID)
    c.ring(12, 12, 8.5, width=2.0, grey=DARK, start=200, end=430)
    arrow_head(c, 12 + 8.5 * math.cos(math.radians(70)), 12 + 8.5 * math.sin(math.radians(70)), 160)
    icons["ImageMoveRot"] = c

    c = Icon(24, 24)
    c.frame(4, 5, 16, 14, 1.5, DARK, dashed=True)
    icons["ImageSelectRect"] = c

    c = Icon(24, 24)
    c.ring(12, 12, 8.5, 6.5, width=1.5, grey=DARK, dash=3)
    icons["ImageSelectEllipse"] = c

    c = Icon(24, 24)
    c.dashed([(12, 3), (21, 10), (17, 20), (7, 20), (3, 10)], 1.5, DARK, True)
    icons["ImageSelectPoly"] = c

    c = Icon(24, 24)
    c.ring(12, 9, 8, 5.5, width=1.5, grey=DARK)
    c.lines([(7, 13), (6, 18), (9, 21)], 1.5, DARK)
    icons["ImageSelectNawa"] = c

    c = Icon(24, 24)
    c.line(4, 20, 15, 9, 3.0, DARK)
    for a in range(0, 360, 45):
        r = 5 if a % 90 == 0 else 3
        c.line(17, 7, 17 + r * math.cos(math.radians(a)), 7 + r * math.sin(math.radians(a)), 1.5, MID)
    icons["ImageSelectWand"] = c

    c = Icon(24, 24)
    c.disc(8, 9, 4.5, grey=DARK)
    c.disc(16, 9, 4.5, grey=MID)
    c.disc(12, 16, 4.5, grey=LIGHT)
    c.ring(12, 16, 4.5, width=1.0, grey=DARK)
    icons["ImageSelectRange"] = c

    c = Icon(24, 24)
    c.frame(2, 2, 20, 20, 1.0, DARK, dashed=True)
    pen(c, 6, 18, 18, 6)
    icons["ImageSelectPen"] = c

    c = Icon(24, 24)
    c.frame(2, 2, 20, 20, 1.0, DARK, dashed=True)
    eraser(c, 2, 1, 0.85)
    icons["ImageSelectErase"] = c

    c = Icon(24, 24)
    c.line(4, 20, 14, 10, 2.5, DARK)
    c.line(13, 7, 17, 11, 3.0, DARK)
    c.disc(18, 6, 3.5, grey=DARK)
    icons["ImageViewSpoit"] = c

    c = Icon(24, 24)
    pts = [(2, 16), (16, 2), (22, 8), (8, 22)]
    c.poly(pts, LIGHT)
    c.lines(pts, 1.5, DARK, True)
    for i in range(1, 6):
        x, y = 2 + 14 * i / 6, 16 - 14 * i / 6
        c.line(x, y, x + (2.5 if i % 2 else 4.5), y + (2.5 if i % 2 else 4.5), 1.0, DARK)
    icons["ImageViewRuler"] = c

    c = Icon(24, 24)
    c.disc(12, 15, 6, 5.5, grey=MID)
    for x, top in ((7, 7), (10, 4), (13, 4), (16, 6)):
        c.line(x, top, x, 14, 2.5, MID)
    c.line(6, 15, 3, 11, 2.5, MID)
    icons["ImageViewMove"] = c

    c = Icon(24, 24)
    c.ring(12, 12, 8, width=2.0, grey=DARK, start=-60, end=120)
    c.ring(12, 12, 8, width=2.0, grey=DARK, start=120, end=300, dash=2)
    arrow_head(c, 12 + 8 * math.cos(math.radians(120)), 12 + 8 * math.sin(math.radians(120)), 210)
    icons["ImageViewRot"] = c

    c = Icon(24, 24)
    magnifier(c)
    c.line(7, 10, 13, 10, 2.0, DARK)
    c.line(10, 7, 10, 13, 2.0, DARK)
    icons["ImageViewZoomIn"] = c

    c = Icon(24, 24)
    magnifier(c)
    c.line(7, 10, 13, 10, 2.0, DARK)
    icons["ImageViewZoomOut"] = c
    return icons


def snap_icons():
    icons = {}
    c = Icon(18, 18)
    c.line(4, 14, 14, 4, 2.0, DARK)
    c.line(3, 3, 15, 15, 1.5, MID)
    icons["ImageAlignBrushOff"] = c
    c = Icon(18, 18)
    for d in (0, 5, 10):
        c.line(2 + d, 15, 6 + d, 3, 1.5, DARK)
    icons["ImageAlignBrushPara"] = c
    c = Icon(18, 18)
    c.line(9, 2, 9, 16, 1.5, DARK)
    c.line(2, 9, 16, 9, 1.5, DARK)
    icons["ImageAlignBrushXY"] = c
    c = Icon(18, 18)
    c.lines([(9, 2), (2, 6), (2, 13), (9, 16), (16, 13), (16, 6)], 1.2, DARK, True)
    c.lines([(2, 6), (9, 10), (16, 6)], 1.2, DARK)
    c.line(9, 10, 9, 16, 1.2, DARK)
    icons["ImageAlignBrush3D"] = c
    c = Icon(18, 18)
    for a in range(0, 360, 45):
        c.line(9 + 3 * math.cos(math.radians(a)), 9 + 3 * math.sin(math.radians(a)),
               9 + 8 * math.cos(math.radians(a)), 9 + 8 * math.sin(math.radians(a)), 1.2, DARK)
    icons["ImageAlignBrushConcent"] = c
    c = Icon(18, 18)
    c.ring(9, 9, 7, width=1.2, grey=DARK)
    c.ring(9, 9, 3.5, width=1.2, grey=DARK)
    icons["ImageAlignBrushCircle"] = c
    c = Icon(18, 18)
    c.lines([(2 + 14 * t, 14 - 20 * t * (1 - t)) for t in [i / 10 for i in range(11)]], 1.5, DARK)
    icons["ImageAlignBrushCurve"] = c
    c = Icon(18, 18)
    c.frame(3, 3, 12, 12, 1.2, DARK)
    c.line(3, 15, 15, 3, 1.2, MID)
    icons["ImageAlignShapeOff"] = c
    c = Icon(18, 18)
    for v in (3, 9, 15):
        c.line(v, 2, v, 16, 1.0, DARK)
        c.line(2, v, 16, v, 1.0, DARK)
    icons["ImageAlignShapeGrid"] = c
    for name, step in (("ImageAlignShapeCm", 7), ("ImageAlignShapeMm", 3.5)):
        c = Icon(18, 18)
        c.line(2, 12, 16, 12, 1.0, DARK)
        x = 2.0
        while x <= 16.01:
            c.line(x, 12, x, 6 if step > 5 else 9, 1.0, DARK)
            x += step
        icons[name] = c
    c = Icon(20, 20)
    c.ring(10, 10, 7, width=1.5, grey=DARK)
    c.rect(8, 1, 4, 4, MID)
    icons["ImageCurveClose"] = c
    c = Icon(20, 20)
    c.ring(10, 10, 7, width=1.5, grey=DARK, start=0, end=270)
    arrow_head(c, 17, 10, 90, 4.0)
    icons["ImageCurveRotate"] = c
    c = Icon(20, 20)
    c.line(10, 3, 10, 17, 1.5, DARK)
    arrow_head(c, 10, 2, -90)
    arrow_head(c, 10, 18, 90)
    icons["ImageCurveUpdown"] = c
    c = Icon(20, 20)
    c.line(10, 2, 10, 18, 1.0, MID)
    c.poly([(8, 5), (8, 15), (2, 15)], DARK)
    c.poly([(12, 5), (12, 15), (18, 15)], MID)
    icons["ImageCurveMirror"] = c
    return icons


def navi_icons():
    """The navigator's nine tool-bar buttons (16 x 16), the snap panel's two
    row labels (18 x 18) and its centre-and-angle button (16 x 16)."""
    icons = {}

    def lens(c, sign):
        c.ring(6.5, 6.5, 4.5, width=1.5, grey=DARK)
        c.line(10, 10, 14.5, 14.5, 2.5, DARK)
        c.line(4.5, 6.5, 8.5, 6.5, 1.3, DARK)
        if sign == "+":
            c.line(6.5, 4.5, 6.5, 8.5, 1.3, DARK)

    c = Icon(16, 16)
    lens(c, "+")
    icons["ImageNaviZoomIn"] = c
    c = Icon(16, 16)
    lens(c, "-")
    icons["ImageNaviZoomOut"] = c
    c = Icon(16, 16)
    c.line(2.5, 4, 2.5, 12, 1.3, DARK)
    c.ring(6.5, 8, 2, 4, width=1.3, grey=DARK)
    c.ring(11.5, 8, 2, 4, width=1.3, grey=DARK)
    icons["ImageNaviZoom100"] = c
    # The arc leaves a gap below; the head points into it, the way the view
    # turns.
    for name, start, tip_x, head_angle in (("ImageNaviRotLeft", 90, 11.5, 0), ("ImageNaviRotRight", 180, 4.5, 180)):
        c = Icon(16, 16)
        c.ring(8, 8.5, 5.5, width=1.5, grey=DARK, start=start, end=start + 270)
        arrow_head(c, tip_x, 14, head_angle, 5.0)
        icons[name] = c
    c = Icon(16, 16)
    c.line(8, 1, 8, 15, 1.0, MID)
    c.poly([(6.5, 4), (6.5, 13), (1.5, 13)], DARK)
    c.poly([(9.5, 4), (9.5, 13), (14.5, 13)], MID)
    icons["ImageNaviFlip"] = c
    c = Icon(16, 16)
    c.frame(3, 3, 10, 10, 1.3, DARK)
    c.line(3, 8, 13, 8, 1.0, MID)
    c.line(8, 3, 8, 13, 1.0, MID)
    icons["ImageNaviReset"] = c
    for name, cx, tip_x in (("ImageNaviUndo", 9.5, 4), ("ImageNaviRedo", 6.5, 12)):
        c = Icon(16, 16)
        c.ring(cx, 10, 5.5, 5, width=1.5, grey=DARK, start=180, end=360)
        arrow_head(c, tip_x, 14, 90, 5.0)
        icons[name] = c
    c = Icon(18, 18)
    pen(c, 3, 15, 14, 4)
    icons["ImageAlignLabelBrush"] = c
    c = Icon(18, 18)
    c.frame(2, 6, 9, 9, 1.2, DARK)
    c.ring(11.5, 6.5, 4.5, width=1.2, grey=DARK)
    icons["ImageAlignLabelShape"] = c
    c = Icon(16, 16)
    c.ring(8, 8, 3, width=1.2, grey=DARK)
    c.line(8, 1, 8, 15, 1.0, DARK)
    c.line(1, 8, 15, 8, 1.0, DARK)
    c.line(3, 13, 13, 3, 1.0, MID)
    icons["ImageAlignCentre"] = c
    return icons


def brush_control_icons():
    icons = {}
    grey, light = (128, 128, 128), (240, 240, 240)
    c = Icon(15, 15)
    c.disc(7.5, 7.5, 6.5, grey=255)
    c.line(3, 7.5, 12, 7.5, 1.2, DARK)
    arrow_head(c, 2.5, 7.5, 180, 3.0)
    arrow_head(c, 12.5, 7.5, 0, 3.0)
    icons["ImageBrushSize"] = (c, grey)
    c = Icon(15, 15)
    c.ring(7.5, 7.5, 6.0, width=1.2, grey=255)
    c.disc(7.5, 7.5, 3.0, grey=DARK)
    icons["ImageBrushRate"] = (c, grey)
    c = Icon(15, 15)
    c.rect(1.5, 1.5, 12, 12, 255)
    c.poly([(13.5, 1.5), (13.5, 13.5), (1.5, 13.5)], DARK)
    c.frame(1.5, 1.5, 12, 12, 1.0, DARK)
    icons["ImageBrushTrans"] = (c, grey)
    for name, on in (("ImageBrushUnchecked", False), ("ImageBrushChecked", True)):
        c = Icon(22, 15)
        c.rect(4.5, 1.5, 12, 12, 255)
        c.frame(4.5, 1.5, 12, 12, 1.0, DARK)
        if on:
            c.lines([(7, 7.5), (9.5, 10.5), (14, 4)], 2.0, DARK)
        icons[name] = (c, light)
    return icons


def main():
    for name, icon in tools().items():
        with open(os.path.join(HERE, name + ".png"), "wb") as f:
            f.write(icon.tool_png())
    for name, icon in list(snap_icons().items()) + list(navi_icons().items()):
        with open(os.path.join(HERE, name + ".png"), "wb") as f:
            f.write(icon.plain_png())
    for name, (icon, background) in brush_control_icons().items():
        with open(os.path.join(HERE, name + ".png"), "wb") as f:
            f.write(icon.plain_png(background))


if __name__ == "__main__":
    main()
