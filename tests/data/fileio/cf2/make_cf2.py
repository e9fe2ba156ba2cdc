#!/usr/bin/env python3
"""Writes the .cf2 pages the reader's tests and fuzz target start from, chunk
by chunk from the format's tables (never through the program). Run from this
folder."""
import struct
import zlib


def i32(*values):
    return b"".join(struct.pack("<i", v) for v in values)


def u32(v):
    return struct.pack("<I", v)


def name(text, size=256):
    return text.encode("cp932").ljust(size, b"\0")


HEADER = b"CF2 " + bytes(68)


def chunk(kind, body, size=None):
    return i32(kind, 0, len(body) if size is None else size) + body


def put(record, offset, value):
    record[offset:offset + len(value)] = value


def page(width, height, dpi, counts=(0, 0)):
    r = bytearray(352)
    put(r, 256, i32(dpi, width, height))
    put(r, 276, i32(counts[0]))
    put(r, 284, i32(counts[1]))
    return chunk(0, bytes(r))


def tile(x, y, raw, packed=None):
    z = zlib.compress(raw)
    return i32(x, y, 0, len(z) if packed is None else packed, 0) + z


def stream(tile_w, tile_h, tiles, count=None):
    return i32(tile_w, tile_h) + u32(len(tiles) if count is None else count) + b"".join(tiles)


def rows1(width, height, ink):
    stride = (width + 7) // 8
    rows = bytearray(stride * height)
    for x, y in ink:
        rows[y * stride + x // 8] |= 1 << (x % 8)
    return bytes(rows)


RECORD = {10: 376, 11: 376, 12: 368}


def layer(kind, title, width, height, ofs, dpi, visible, opacity, tiles, code=0, colour=0, use_colour=0):
    r = bytearray(RECORD[kind])
    put(r, 0, name(title))
    put(r, 256, i32(width, height, ofs[0], ofs[1], dpi, visible))
    r[284] = opacity
    if kind == 10:
        put(r, 288, i32(code, colour, use_colour))
    elif kind == 11:
        put(r, 292, i32(colour))
    return chunk(kind, bytes(r) + tiles)


def text(title, body, width, height, pos, tiles, face="ＭＳ 明朝", size=9.0, margins=(0.5, 3.0),
         bold=0, italic=1, vertical=0, length=None):
    r = bytearray(664)
    put(r, 0, name(title))
    put(r, 256, i32(width, height, pos[0], pos[1]))
    put(r, 300, struct.pack("<fff", size, margins[0], margins[1]))
    put(r, 316, i32(bold, italic, vertical))
    put(r, 328, name(face))
    put(r, 584, i32(len(body) if length is None else length))
    return chunk(30, bytes(r) + body + tiles)


def thumbnail(width, height, tiles):
    r = bytearray(364)
    put(r, 256, i32(width, height))
    return chunk(31, bytes(r) + tiles)


def bgra(*pixels):
    return b"".join(struct.pack("<I", p) for p in pixels)


def write(file, data):
    with open(file, "wb") as f:
        f.write(data)


# A 200 x 150 page at 350 dpi: a layer of every depth, pictures of another
# resolution, two texts, a chunk of an unknown kind and the thumbnail.
grey_tile = bytes([0, 64, 255, 0]) + bytes(12)          # a 4 x 4 tile
colour_tile = bgra(0x80112233, 0xFF445566, 0, 0)        # a 2 x 2 tile
chunks = [
    page(200, 150, 350, (7, 2)),
    layer(10, "白", 40, 30, (3, 4), 350, 1, 255, stream(8, 8, [tile(8, 0, rows1(8, 8, [(1, 2)]))]), code=11),
    layer(10, "green", 40, 30, (0, 0), 350, 0, 128, stream(8, 8, []), code=10, colour=0x00FF00, use_colour=1),
    layer(11, "ink", 16, 16, (5, 6), 350, 1, 200, stream(4, 4, [tile(4, 8, grey_tile)]), colour=0x0000FF),
    layer(11, "ink300", 8, 8, (20, 30), 300, 1, 90, stream(4, 4, [tile(0, 0, grey_tile)])),
    layer(12, "colour", 4, 4, (0, 0), 350, 1, 255, stream(2, 2, [tile(2, 2, colour_tile)])),
    layer(12, "colour600", 4, 4, (7, 9), 600, 1, 77, stream(2, 2, [tile(0, 0, colour_tile)])),
    chunk(20, b"\xEE" * 100),
    text("t1", b"a\n\nb", 16, 2, (50, 60), stream(16, 2, [tile(0, 0, rows1(16, 2, [(0, 0), (9, 1)]))])),
    text("t2", "台詞\n".encode("cp932"), 8, 1, (1, 2), stream(8, 1, [])),
    thumbnail(3, 2, stream(2, 2, [tile(0, 0, bgra(0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF123456)),
                                  tile(2, 0, bgra(0xFFABCDEF, 0, 0xFF010203, 0))])),
]
write("page.cf2", HEADER + b"".join(chunks))
write("short_header.cf2", HEADER[:40])
write("bad_magic.cf2", b"CF  " + bytes(68) + chunks[0])
write("dpi0.cf2", HEADER + page(64, 48, 0))
# No page chunk before the thumbnail: the size stays unset.
write("thumbnail_only.cf2", HEADER + chunks[-1])
# Hostile pages: each states what the bytes cannot hold.
good = layer(10, "before", 8, 8, (0, 0), 600, 1, 255, stream(8, 8, []))
write("body_shorter_than_record.cf2", HEADER + good + chunk(10, bytes(100)))
write("tile_packed_negative.cf2", HEADER + good
      + layer(10, "x", 16, 16, (0, 0), 600, 1, 255, stream(8, 8, [tile(0, 0, rows1(8, 8, [(0, 0)]), packed=-40)] * 2)))
write("tile_packed_past_stream.cf2", HEADER + good
      + layer(10, "x", 16, 16, (0, 0), 600, 1, 255, stream(8, 8, [tile(0, 0, rows1(8, 8, [(0, 0)]), packed=9999)])))
write("tile_count_huge.cf2", HEADER + good
      + layer(10, "x", 16, 16, (0, 0), 600, 1, 255, stream(8, 8, [tile(8, 8, rows1(8, 8, [(1, 1)]))], count=0xFFFFFFFF)))
write("tile_side_too_large.cf2", HEADER + good
      + layer(12, "x", 16, 16, (0, 0), 600, 1, 255, stream(30000, 30000, [tile(0, 0, bgra(0xFF000000))])))
write("text_length_past_body.cf2", HEADER + good + text("t", b"abc", 8, 1, (0, 0), stream(8, 1, []), length=5000))
write("layer_side_too_large.cf2", HEADER + good + layer(11, "x", 40000, 8, (0, 0), 600, 1, 255, stream(4, 4, [])))
write("tiles_off_the_image.cf2", HEADER + layer(12, "off", 4, 4, (0, 0), 600, 1, 255,
      stream(2, 2, [tile(-1, -1, colour_tile), tile(3, 3, colour_tile), tile(100, 0, colour_tile)])))
