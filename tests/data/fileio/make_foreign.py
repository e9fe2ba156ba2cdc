#!/usr/bin/env python3
"""Writes image files the way other programs lay them out, with struct and
zlib only (never through the program's writers), into the format folders
(also seeds of their fuzz targets). Run from this folder.

Every picture is 3 x 2 with distinct pixels, so a swapped axis, a dropped
row or a lost alpha shows."""
import os
import struct
import zlib

W, H = 3, 2
# Top row first: red, green, blue ramps that differ in every pixel.
RGB = [[(10 + 40 * x + 100 * y, 20 + 30 * x + 7 * y, 200 - 50 * x - 60 * y) for x in range(W)] for y in range(H)]
ALPHA = [[255, 128, 0], [64, 255, 200]]


def put(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# PNG: a palette file with tRNS giving its first three entries alpha.
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_palette_trns():
    palette = bytes([200, 10, 20, 30, 220, 40, 50, 60, 240, 90, 90, 90])
    trns = bytes([0, 100, 255])  # the fourth entry has none: opaque
    rows = [[1, 3, 0], [2, 1, 3]]
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", palette) + chunk(b"tRNS", trns) + chunk(b"IDAT", zlib.compress(raw))
            + chunk(b"IEND", b""))


# BMP: the version-5 header with colour and alpha masks, rows bottom-up.
def bmp_v5_alpha():
    header = struct.pack("<IiiHHIIiiII", 124, W, H, 1, 32, 3, 0, 2835, 2835, 0, 0)
    header += struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header += b"BGRs" + bytes(36) + bytes(12) + struct.pack("<IIII", 4, 0, 0, 0)
    assert len(header) == 124
    rows = b""
    for y in reversed(range(H)):
        for x in range(W):
            r, g, b = RGB[y][x]
            rows += bytes([b, g, r, ALPHA[y][x]])
    offset = 14 + len(header)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + header + rows


# TIFF: either byte order, strips at the front and the directory at the end
# (as pnmtotiff and most writers lay them out) or the directory first.
SHORT, LONG, RATIONAL = 3, 4, 5


def packbits(row):
    out = b""
    i = 0
    while i < len(row):
        run = 1
        while i + run < len(row) and run < 128 and row[i + run] == row[i]:
            run += 1
        if run >= 2:
            out += bytes([257 - run, row[i]])
            i += run
        else:
            out += bytes([0, row[i]])
            i += 1
    return out


def lzw(data):
    """TIFF LZW: 9- to 12-bit codes, most significant bit first, a clear
    code first and an end code last; the code width grows one code early."""
    out, acc, nbits = bytearray(), 0, 0
    width = 9

    def emit(code):
        nonlocal acc, nbits
        acc = (acc << width) | code
        nbits += width
        while nbits >= 8:
            nbits -= 8
            out.append((acc >> nbits) & 0xFF)

    table = {bytes([i]): i for i in range(256)}
    nxt = 258
    emit(256)
    w = b""
    for c in data:
        wc = w + bytes([c])
        if wc in table:
            w = wc
            continue
        emit(table[w])
        table[wc] = nxt
        nxt += 1
        if nxt + 1 >= 1 << width and width < 12:
            width += 1
        w = bytes([c])
    if w:
        emit(table[w])
    emit(257)
    if nbits:
        out.append((acc << (8 - nbits)) & 0xFF)
    return bytes(out)


def tiff(order, entries, strips, directory_at_end, strip_offsets=None, strip_counts=None):
    """entries: (tag, type, values); strips: the stored strip bytes. Given
    strip offsets or counts replace the true ones (damaged files)."""
    e = "<" if order == b"II" else ">"

    def build(strip_at):
        offsets = strip_offsets if strip_offsets is not None else strip_at
        counts = strip_counts if strip_counts is not None else [len(s) for s in strips]
        all_entries = sorted(list(entries) + [(273, LONG, offsets), (279, LONG, counts)], key=lambda t: t[0])
        pixels = b""
        at = []
        for s in strips:
            at.append(len(pixels))
            pixels += s + b"\0" * (len(s) % 2)
        directory_at = 8 + len(pixels) if directory_at_end else 8
        tail_at = directory_at + 2 + 12 * len(all_entries) + 4
        tail = b""
        fields = b""
        for tag, typ, values in all_entries:
            if typ == RATIONAL:
                packed = b"".join(struct.pack(e + "II", a, b) for a, b in values)
            else:
                packed = b"".join(struct.pack(e + ("H" if typ == SHORT else "I"), v) for v in values)
            if len(packed) <= 4:
                value = packed.ljust(4, b"\0")
            else:
                value = struct.pack(e + "I", tail_at + len(tail))
                tail += packed + b"\0" * (len(packed) % 2)
            fields += struct.pack(e + "HHI", tag, typ, len(values)) + value
        directory = struct.pack(e + "H", len(all_entries)) + fields + struct.pack(e + "I", 0)
        head = order + struct.pack(e + "HI", 42, directory_at)
        if directory_at_end:
            return head + pixels + directory + tail, [8 + a for a in at]
        return head + directory + tail + pixels, [tail_at + len(tail) + a for a in at]

    _, strip_at = build([0] * len(strips))
    return build(strip_at)[0]


def layout(w, h, bits, samples, photometric, compression, rows_per_strip, extra=()):
    return [(256, LONG, [w]), (257, LONG, [h]), (258, SHORT, [bits] * samples), (259, SHORT, [compression]),
            (262, SHORT, [photometric]), (277, SHORT, [samples]), (278, LONG, [rows_per_strip])] + list(extra)


def rgb_rows(alpha=False):
    rows = []
    for y in range(H):
        row = b""
        for x in range(W):
            row += bytes(RGB[y][x]) + (bytes([ALPHA[y][x]]) if alpha else b"")
        rows.append(row)
    return rows


GREY = [[0, 90, 255], [30, 200, 140]]
tf = "tiff"
rows = rgb_rows()
put(tf, "foreign_rgb_be.tif", tiff(b"MM", layout(W, H, 8, 3, 2, 1, H), [b"".join(rows)], False))
put(tf, "foreign_grey_packbits.tif", tiff(b"II", layout(W, H, 8, 1, 1, 32773, 1),
                                          [packbits(bytes(r)) for r in GREY], True))
put(tf, "foreign_rgb_lzw.tif", tiff(b"II", layout(W, H, 8, 3, 2, 5, H), [lzw(b"".join(rows))], True))
put(tf, "foreign_rgba_lzw_be.tif", tiff(b"MM", layout(W, H, 8, 4, 2, 5, 1, [(338, SHORT, [2])]),
                                         [lzw(r) for r in rgb_rows(True)], True))
# 8-bit palette, 16-bit colour map entries: index i is (i * 0x1100, 0x4000, 0xFFFF - i * 0x100).
cmap = [i * 0x101 for i in range(256)] + [0x4000] * 256 + [0xFFFF - i * 0x100 for i in range(256)]
put(tf, "foreign_palette_end.tif", tiff(b"II", layout(W, H, 8, 1, 3, 1, H, [(320, SHORT, cmap)]),
                                        [bytes([5, 60, 200, 0, 255, 128])], True))
# Bilevel, WhiteIsZero, at 118 pixels a centimetre (300 dpi).
cm = [(282, RATIONAL, [(118, 1)]), (283, RATIONAL, [(118, 1)]), (296, SHORT, [3])]
put(tf, "foreign_bits_cm.tif", tiff(b"II", layout(W, H, 1, 1, 0, 1, H, cm), [bytes([0xA0, 0x40])], True))
# Damage: the second row's strip past the end of the file, or its byte count.
grey_strips = [bytes(r) for r in GREY]
good = tiff(b"II", layout(W, H, 8, 1, 1, 1, 1), grey_strips, True)
put(tf, "foreign_damaged_strip.tif", tiff(b"II", layout(W, H, 8, 1, 1, 1, 1), grey_strips, True,
                                          [8, len(good) + 4096], [3, 3]))
put(tf, "foreign_damaged_count.tif", tiff(b"II", layout(W, H, 8, 1, 1, 1, 1), grey_strips, True,
                                          [8, 12], [3, 0x10000]))
put(tf, "foreign_strip_offset_huge.tif", tiff(b"II", layout(W, H, 8, 1, 1, 1, H), [b"".join(grey_strips)],
                                              True, [0xFFFFFFF0], [6]))


def many_strips(table_at=None):
    """StripOffsets and StripByteCounts claiming 2^30 strips for two rows;
    their tables where they were, or both moved to table_at."""
    out = bytearray(tiff(b"II", layout(W, H, 8, 1, 1, 1, 1), grey_strips, True))
    n = struct.unpack_from("<H", out, struct.unpack_from("<I", out, 4)[0])[0]
    at = struct.unpack_from("<I", out, 4)[0] + 2
    for i in range(n):
        tag = struct.unpack_from("<H", out, at + 12 * i)[0]
        if tag in (273, 279):
            struct.pack_into("<I", out, at + 12 * i + 4, 1 << 30)
            if table_at is not None:
                struct.pack_into("<I", out, at + 12 * i + 8, table_at)
    return bytes(out)


put(tf, "foreign_strips_2pow30.tif", many_strips())
put(tf, "foreign_strips_2pow30_far.tif", many_strips(0xFFFFFF00))


# PSD: RGB, 5 x 3 at 72 dpi with two layers and the merged image. The lower
# layer's Pascal name is in a Chinese code page (GBK), its Unicode name in
# "luni"; the upper one is a multiply layer at 60 % named in CP932 only.
PW, PH = 5, 3


def psd_channel(plane, rle, wide=False):
    if wide:
        plane = [[v * 257 for v in r] for r in plane]
        raw = [b"".join(struct.pack(">H", v) for v in r) for r in plane]
    else:
        raw = [bytes(r) for r in plane]
    if not rle:
        return struct.pack(">H", 0) + b"".join(raw)
    packed = [packbits(r) for r in raw]
    return struct.pack(">H", 1) + b"".join(struct.pack(">H", len(p)) for p in packed) + b"".join(packed)


def psd_layer(rect, planes, key, opacity, flags, pascal, unicode, rle, wide=False):
    top, left, bottom, right = rect
    datas = [(cid, psd_channel(p, rle, wide)) for cid, p in planes]
    rec = struct.pack(">iiiiH", top, left, bottom, right, len(datas))
    for cid, data in datas:
        rec += struct.pack(">hI", cid, len(data))
    rec += b"8BIM" + key + bytes([opacity, 0, flags, 0])
    pad = (4 - (1 + len(pascal)) % 4) % 4
    extra = struct.pack(">II", 0, 0) + bytes([len(pascal)]) + pascal + b"\0" * pad
    if unicode is not None:
        units = unicode.encode("utf-16-be")
        block = struct.pack(">I", len(units) // 2) + units
        block += b"\0" * (-len(block) % 4)
        extra += b"8BIMluni" + struct.pack(">I", len(block)) + block
    rec += struct.pack(">I", len(extra)) + extra
    return rec, b"".join(d for _, d in datas)


def psd_file(bits, layers, merged_planes, lr16=False):
    res = b"8BIM" + struct.pack(">H", 1005) + b"\0\0" + struct.pack(">I", 16)
    res += struct.pack(">IHHIHH", 72 << 16, 1, 1, 72 << 16, 1, 1)
    if layers:
        info = struct.pack(">h", -len(layers)) + b"".join(l[0] for l in layers) + b"".join(l[1] for l in layers)
        info += b"\0" * (len(info) % 2)
        if lr16:
            block = info + b"\0" * (-len(info) % 4)
            section = struct.pack(">I", 0) + struct.pack(">I", 0) + b"8BIMLr16" + struct.pack(">I", len(block)) + block
        else:
            section = struct.pack(">I", len(info)) + info + struct.pack(">I", 0)
    else:
        section = b""
    out = b"8BPS" + struct.pack(">H6xHIIHH", 1, len(merged_planes), PH, PW, bits, 3)
    out += struct.pack(">I", 0) + struct.pack(">I", len(res)) + res
    out += struct.pack(">I", len(section)) + section
    wide = bits == 16
    merged = b"".join(b"".join(struct.pack(">H", v * 257) if wide else bytes([v]) for v in r)
                      for p in merged_planes for r in p)
    return out + struct.pack(">H", 0) + merged


def plane(f, w, h):
    return [[f(x, y) for x in range(w)] for y in range(h)]


lower = psd_layer((0, 0, PH, PW), [(-1, plane(lambda x, y: 255, PW, PH)), (0, plane(lambda x, y: 40 * x + 20, PW, PH)),
                                   (1, plane(lambda x, y: 60 * y + 30, PW, PH)), (2, plane(lambda x, y: 90, PW, PH))],
                  b"norm", 255, 0, "底稿".encode("gbk"), "底稿", False)
# The upper layer covers x 1..3, y 0..1, partial alpha in its second column.
upper = psd_layer((0, 1, 2, 4), [(-1, plane(lambda x, y: 255 if x != 1 else 100, 3, 2)),
                                 (0, plane(lambda x, y: 200, 3, 2)), (1, plane(lambda x, y: 100 + 50 * y, 3, 2)),
                                 (2, plane(lambda x, y: 50 + 20 * x, 3, 2))],
                  b"mul ", 153, 0, "線画".encode("cp932"), None, True)
merged = [plane(lambda x, y: 40 * x + 20, PW, PH), plane(lambda x, y: 60 * y + 30, PW, PH),
          plane(lambda x, y: 90, PW, PH)]
ps = "psd"
put(ps, "foreign_luni_multiply.psd", psd_file(8, [lower, upper], merged))
# 16 bits a channel: the layers in an "Lr16" block as Photoshop keeps them,
# and a file of the merged image alone.
lower16 = psd_layer((0, 0, PH, PW), [(-1, plane(lambda x, y: 255, PW, PH)),
                                     (0, plane(lambda x, y: 40 * x + 20, PW, PH)),
                                     (1, plane(lambda x, y: 60 * y + 30, PW, PH)), (2, plane(lambda x, y: 90, PW, PH))],
                    b"norm", 255, 0, b"deep", "deep", True, wide=True)
put(ps, "foreign_16bit_lr16.psd", psd_file(16, [lower16], merged, lr16=True))
put(ps, "foreign_16bit_merged.psd", psd_file(16, [], merged))
put(ps, "foreign_32bit.psd", psd_file(32, [], merged)[:200])

put("png", "foreign_palette_trns.png", png_palette_trns())
put("bmp", "foreign_v5_alpha.bmp", bmp_v5_alpha())
