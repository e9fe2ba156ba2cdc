#!/usr/bin/env python3
"""Writes the .cfx pages the reader's tests and fuzz target start from, field
by field from the format's tables (never through the program). Run from this
folder."""
import struct
import zlib


def i32(*values):
    return b"".join(struct.pack("<i", v) for v in values)


def name(text, size=256):
    return text.encode("cp932").ljust(size, b"\0")


def header(width, height, dpi, counts=(0, 0), magic=b"CF  "):
    h = bytearray(316)
    h[0:4] = magic
    h[272:284] = i32(dpi, width, height)
    h[292:296] = i32(counts[0])
    h[300:304] = i32(counts[1])
    return bytes(h)


def record(kind, body, tail=b"", size=None):
    return i32(0, 0, size if size is not None else 16 + len(body) + len(tail), kind) + body + tail


def put(body, offset, value):
    body[offset:offset + len(value)] = value


def plane_rows(width, height, ink):
    """ceil(width / 8) bytes a row, leftmost pixel in the low bit."""
    stride = (width + 7) // 8
    rows = bytearray(stride * height)
    for x, y in ink:
        rows[y * stride + x // 8] |= 1 << (x % 8)
    return bytes(rows)


def plane_layer(title, width, height, ofs, visible, drawing, locked, ink=(), packed=None, unpacked=None):
    body = bytearray(308)
    put(body, 0, name(title))
    put(body, 256, i32(width, height, ofs[0], ofs[1], visible, drawing, locked))
    raw = plane_rows(width, height, ink)
    z = zlib.compress(raw) if ink else b""
    put(body, 300, i32(len(z) if packed is None else packed, len(raw) if unpacked is None else unpacked))
    return record(0, bytes(body), z)


def placed_layer(title, full, at, part, ofs, ink):
    body = bytearray(324)
    put(body, 0, name(title))
    put(body, 256, i32(full[0], full[1], at[0], at[1], part[0], part[1], ofs[0], ofs[1], 1, 0, 0))
    raw = plane_rows(part[0], part[1], ink)
    z = zlib.compress(raw)
    put(body, 316, i32(len(z), len(raw)))
    return record(5, bytes(body), z)


# kind: (body size, visible at, locked at, packed at)
PICTURES = {1: (308, 280, 288, 300), 7: (368, 284, 288, 360), 8: (364, 280, 284, 356)}


def picture_layer(kind, title, width, height, pos, dpi, opacity, pixels, visible=1, locked=0, unpacked=None):
    size, visible_at, locked_at, packed_at = PICTURES[kind]
    body = bytearray(size)
    put(body, 0, name(title))
    put(body, 256, i32(width, height, pos[0], pos[1], dpi))
    body[276] = opacity
    put(body, visible_at, i32(visible))
    put(body, locked_at, i32(locked))
    z = zlib.compress(pixels) if pixels else b""
    put(body, packed_at, i32(len(z), len(pixels) if unpacked is None else unpacked))
    return record(kind, bytes(body), z)


def text_record(title, text, width, height, pos, ink, face="ＭＳ ゴシック", size=12.5, margins=(1.5, 2.0),
                bold=1, italic=0, vertical=1, length=None):
    body = bytearray(596)
    put(body, 0, name(title))
    put(body, 256, i32(width, height, pos[0], pos[1]))
    put(body, 280, struct.pack("<fff", size, margins[0], margins[1]))
    put(body, 296, i32(bold, italic, vertical))
    put(body, 308, name(face))
    raw = plane_rows(width, height, ink)
    z = zlib.compress(raw)
    put(body, 564, i32(len(text) if length is None else length))
    put(body, 572, i32(len(z), len(raw)))
    return record(2, bytes(body), text + z)


def bgra(*pixels):
    return b"".join(struct.pack("<I", p) for p in pixels)


def write(file, data):
    with open(file, "wb") as f:
        f.write(data)


# A page of 120 x 80 at 350 dpi with one record of every kind.
records = [
    plane_layer("線画", 30, 20, (0, 0), 1, 0, 1),
    plane_layer("white", 30, 20, (5, 7), 1, 1, 0, ink=[(3, 1), (12, 4)]),
    plane_layer("inverse", 30, 20, (0, 0), 0, 2, 0),
    plane_layer("code3", 30, 20, (0, 0), 1, 3, 0),
    placed_layer("placed", (100, 100), (10, 20), (16, 8), (0, 0), [(0, 0), (15, 7)]),
    # Alpha 0 everywhere: the picture comes in opaque.
    picture_layer(1, "colour", 2, 2, (11, 13), 300, 128,
                  bgra(0x00112233, 0x00445566, 0x00778899, 0x00AABBCC)),
    picture_layer(8, "multiply", 1, 1, (0, 0), 600, 255, bgra(0x80FF0000), visible=0, locked=1),
    picture_layer(7, "grey", 3, 1, (4, 2), 150, 200, bytes([0, 128, 255])),
    # Unknown kind 9: passed over by its size.
    record(9, b"\xEE" * 24, size=40),
    record(4, bytes(276)),
    text_record("t1", b"a\nb\n", 16, 3, (40, 50), [(0, 0), (9, 2)]),
    text_record("t2", "台詞\n".encode("cp932"), 8, 1, (1, 2), [(7, 0)]),
    text_record("t3", b"x", 8, 1, (3, 4), []),
]
page = header(120, 80, 350, (9, 4)) + b"".join(records)
write("page.cfx", page)
write("header_only.cfx", header(300, 200, 350))
write("dpi0.cfx", header(64, 48, 0))
write("bad_magic.cfx", header(64, 48, 350, magic=b"CF2 "))
# The third record stops 10 bytes short of its plane.
cut = header(64, 48, 350) + records[0] + records[1] + records[1]
write("truncated.cfx", cut[:-10])
write("many_layers.cfx", header(64, 48, 350) + b"".join(plane_layer("L%d" % i, 8, 8, (0, 0), 1, 0, 0)
                                                      for i in range(257)))
# Hostile pages: each stated size is beyond what the file or the program holds.
good = plane_layer("before", 8, 8, (0, 0), 1, 0, 0)
write("packed_past_end.cfx", header(64, 48, 350) + good + plane_layer("x", 8, 8, (0, 0), 1, 0, 0, packed=1 << 20))
write("packed_negative.cfx", header(64, 48, 350) + good + plane_layer("x", 8, 8, (0, 0), 1, 0, 0, packed=-1))
write("text_length_negative.cfx", header(64, 48, 350) + good
      + text_record("t", b"", 8, 1, (0, 0), [(0, 0)], length=-1))
write("side_too_large.cfx", header(64, 48, 350) + good + plane_layer("x", 40000, 8, (0, 0), 1, 0, 0))
write("page_too_large.cfx", header(40000, 48, 350))
# A stream longer than its picture, stated as such: the inflate stops at the
# picture's end.
write("unpacked_past_image.cfx", header(64, 48, 350)
      + picture_layer(1, "big", 2, 2, (0, 0), 600, 255, bgra(*range(1, 65)), unpacked=256))
# A picture of the largest size with nothing packed: far more memory than a
# page of a few hundred bytes may ask for.
write("huge_picture.cfx", header(64, 48, 350)
      + picture_layer(1, "huge", 32760, 32760, (0, 0), 600, 255, b""))
# A packed size of almost 2 GB in a file of a few hundred bytes: refused
# before any buffer is made for it.
write("packed_huge.cfx", header(64, 48, 350) + good + plane_layer("x", 8, 8, (0, 0), 1, 0, 0, packed=0x7FFFFFF0))
