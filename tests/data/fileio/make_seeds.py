#!/usr/bin/env python3
"""Writes the fuzz seeds of the fileio targets from the file layout by hand
(never through the program's writers). Run from this folder."""
import os
import struct
import zlib


def i32(*values):
    return b"".join(struct.pack("<i", v) for v in values)


def pad(b):
    return b + b"\0" * (-len(b) % 4)


def put(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def tile_entry(col, row, raw, coding=0):
    z = zlib.compress(raw) if coding == 0 else raw
    return pad(i32(col, row, coding, len(z)) + z)


def container(xml, binpart, magic=b"mdipack\0", reserved=0, sizes=None):
    xs, bs = sizes if sizes else (len(xml), len(binpart))
    return magic + i32(reserved, xs, bs) + xml + binpart


def record(name, payload, deflate):
    stored = zlib.compress(payload) if deflate else payload
    head = b"PAC " + i32(len(stored) + 132, 1 if deflate else 0, len(stored), len(payload)) + b"\0" * 48
    return head + name.encode().ljust(64, b"\0") + stored


# tile_coding: byte 0 = depth (bits 0-1: 32, 8, 1 bit), rows (bit 2), high
# size bits; bytes 1, 2 = width - 1, height - 1 (low bits); byte 3 spare.
tc = "tile_coding"
t8 = bytearray(16384)
t8[5] = 9
t8[128 * 127 + 127] = 200
put(tc, "tiles8_two.bin", bytes([0x11, 43, 199, 0]) + i32(2, 128) + tile_entry(0, 0, bytes(t8)) + tile_entry(2, 1, bytes(t8)))
t32 = b"\x01\x02\x03\xff" * 16384
put(tc, "tiles32_one.bin", bytes([0x10, 43, 199, 0]) + i32(1, 128) + tile_entry(2, 1, t32))
t1 = bytes([0x81]) * 2048
put(tc, "tiles1_coding1.bin", bytes([2, 99, 99, 0]) + i32(2, 128) + tile_entry(0, 0, t1) + tile_entry(0, 0, b"abc", coding=1))
put(tc, "tiles_empty.bin", bytes([1, 10, 10, 0]) + i32(0))
put(tc, "tiles_bad_size.bin", bytes([1, 10, 10, 0]) + i32(1, 64) + tile_entry(0, 0, bytes(t8)))
put(tc, "tiles_off_grid.bin", bytes([1, 10, 10, 0]) + i32(1, 128) + tile_entry(1, 0, bytes(t8)))
put(tc, "tiles_long_len.bin", bytes([1, 10, 10, 0]) + i32(1, 128, 0, 0, 0, 0x7fffffff) + b"x" * 8)
put(tc, "tiles_bad_zlib.bin", bytes([1, 10, 10, 0]) + i32(1, 128, 0, 0, 0, 4) + b"abcd")
row8 = bytes(range(128))
put(tc, "rows8.bin", bytes([5, 99, 9, 0]) + i32(0) + row8 + i32(9) + row8 + i32(3) + bytes(128))
put(tc, "rows1.bin", bytes([6, 99, 9, 0]) + i32(1) + b"\xff" * 16 + i32(2) + b"\x0f" + bytes(15))
put(tc, "rows32.bin", bytes([4, 63, 1, 0]) + i32(1) + b"\x10\x20\x30\x40" * 64)
put(tc, "rows_off_image.bin", bytes([5, 99, 9, 0]) + i32(-1) + row8 + i32(10) + row8 + i32(0x7fffffff) + row8)
put(tc, "rows_cut.bin", bytes([5, 99, 9, 0]) + i32(0) + row8 + i32(1) + row8[:100])
# colour without alpha, then a cut entry: the failed decoding keeps a tile a success would free
put(tc, "rows32_no_alpha_cut.bin", bytes([4, 0, 63, 1]) + i32(61) + b"\x10\x01\x00\x00" + bytes(252) + i32(2) + bytes(17))

# container
ct = "container"
thumb = record("thumb", b"\x00\x00\x00\xff" * 4, True)
xml = b'<?xml version="1.0" encoding="UTF-8" ?><Vostel width="2" height="2" dpi="350" layerCount="1"/>'
put(ct, "good.mdp", container(xml, thumb))
put(ct, "sizes_zero.mdp", container(b"", b""))
put(ct, "magic_eighth.mdp", container(xml, thumb, magic=b"mdipack\1"))
put(ct, "reserved.mdp", container(xml, thumb, reserved=1))
put(ct, "negative.mdp", container(xml, thumb, sizes=(-1, len(thumb))))
put(ct, "past_end.mdp", container(xml, thumb, sizes=(len(xml), len(thumb) + 1)))
put(ct, "wrap.mdp", container(xml, thumb, sizes=(0x7fffffff, 0x7fffffff)))
put(ct, "short.mdp", b"mdipack\0" + i32(0, 0))

# A small page: 300 x 200, a tile-coded 32-bit layer, a row-coded 8-bit
# layer and a 1-bit layer with offsets.
page_xml = """<?xml version="1.0" encoding="UTF-8" ?>
<Vostel width="300" height="200" dpi="350" layerCount="7">
    <CreateTime time="1236261429" timeString="2009-03-05T14:07:09" />
    <UpdateTime time="1236261500" timeString="2009-03-05T14:08:20" rev="4" />
    <Thumb width="2" height="1" bin="thumb" />
    <Layers active="1">
        <Layer ofsx="0" ofsy="0" width="300" height="200" mode="mul" alpha="200" visible="true" protectAlpha="false" locked="false" clipping="false" masking="false" maskingType="0" group="-1" id="3" draft="false" name="\u5e95\u8272" binType="2" bin="layer0img" type="32bpp" />
        <Layer ofsx="0" ofsy="0" width="100" height="10" mode="normal" alpha="255" visible="false" id="5" name="tone" bin="layer1img" color="FF0000FF" halftoneType="circle" halftoneLine="65" type="8bpp" />
        <Layer ofsx="-128" ofsy="256" width="128" height="128" id="7" name="ink" binType="2" bin="layer2img" color="FF000000" type="1bpp" />
        <Layer width="640" height="480" vectorCount="2" aa="off" bin="layer3img" type="vector"><S type="comic"/></Layer>
    </Layers>
</Vostel>
""".encode("utf-8")
t32b = bytearray(65536)
t32b[((130 - 128) * 128 + 4) * 4:((130 - 128) * 128 + 4) * 4 + 4] = b"\x33\x22\x11\xff"
layer0 = i32(1, 128) + tile_entry(2, 1, bytes(t32b))
layer1 = i32(5) + bytes(7) + b"\x40" + bytes(120)
layer2 = i32(1, 128) + tile_entry(0, 0, b"\x08" + bytes(2047))
page_bin = (record("thumb", b"\x01\x02\x03\xff\x04\x05\x06\x80", True) + record("layer0img", layer0, False)
            + record("layer1img", layer1, False) + record("layer2img", layer2, False))
put(ct, "page.mdp", container(page_xml, page_bin))
put(ct, "page_cut_record.mdp", container(page_xml, page_bin[:-10]))
put(ct, "page_no_thumb.mdp", container(page_xml.replace(b'<Thumb width="2" height="1" bin="thumb" />', b""), page_bin))

dx = "document_xml"
put(dx, "page.xml", page_xml)
put(dx, "block_stops.xml", b'<Vostel width="1" height="1"><Layers><Layer width="10" height="10" type="32bpp" '
    b'ofsx="-128" ofsy="256" name="keep" alpha="abc" visible="false"/><Layer width="0" height="1" type="8bpp"/>'
    b'<Layer width="5" height="5" type="8bpp" halftoneType="circle" halftoneLine="3"/></Layers></Vostel>')
put(dx, "bad_root_number.xml", b'<Vostel width="3OO" height="1"/>')
put(dx, "other_root.xml", b'<Page width="1"/>')
put(dx, "many_layers.xml", b'<Vostel width="1" height="1"><Layers>'
    + b''.join(b'<Layer width="1" height="1" type="1bpp" id="%d"/>' % i for i in range(300)) + b'</Layers></Vostel>')

# Hostile pages. Zero-length entries of coding 1 each make a 64 KiB tile out
# of 16 bytes: far more memory than a 48 KB page can justify.
big_xml = (b'<Vostel width="32760" height="32760" dpi="600"><Thumb width="2" height="1" bin="thumb"/>'
           b'<Layers><Layer width="32760" height="32760" binType="2" bin="layer0img" type="32bpp"/></Layers></Vostel>')
bomb = i32(3000, 128) + b"".join(i32(i % 256, i // 256, 1, 0) for i in range(3000))
put(ct, "bomb_empty_tiles.mdp", container(big_xml, record("thumb", bytes(8), True) + record("layer0img", bomb, False)))
put(ct, "offset_overflow.mdp", container(page_xml.replace(b'ofsx="-128"', b'ofsx="2147483647"'), page_bin))
put(ct, "layer_count_overflow.mdp", container(page_xml.replace(b'layerCount="7"', b'layerCount="2147483647"'), page_bin))
put(ct, "group_overflow.mdp", container(page_xml.replace(b'group="-1"', b'group="2147483647"'), page_bin))
put(ct, "thumb_empty_record.mdp", container(page_xml.replace(b'<Thumb width="2" height="1"',
    b'<Thumb width="32760" height="32760"'), record("thumb", b"", True) + page_bin[len(record("thumb", b"\x01\x02\x03\xff\x04\x05\x06\x80", True)):]))
guides = (b'<S type="comic" innerWidth="18" innerHeight="27" outerWidth="21" outerHeight="30" cutSize="0.3" '
          b'open="true" openOffset="1.5"/><S type="comic" innerWidth="15.5" innerHeight="22.5" outerWidth="18.2" '
          b'outerHeight="25.7" cutSize="0.5"/>')
put(ct, "page_comic_guides.mdp", container(page_xml.replace(b'<S type="comic"/>', guides), page_bin))
put(ct, "page_comic_guide_bad_number.mdp",
    container(page_xml.replace(b'<S type="comic"/>', b'<S type="comic" innerWidth="1e999" cutSize="0,3"/>'), page_bin))
wide_thumb = record("thumb", b"\x7f" * (40000 * 4), True)
put(ct, "thumb_wide.mdp", container(page_xml.replace(b'<Thumb width="2" height="1"', b'<Thumb width="40000" height="1"'),
    wide_thumb + page_bin[len(record("thumb", b"\x01\x02\x03\xff\x04\x05\x06\x80", True)):]))
put(dx, "deep.xml", b"<Vostel>" + b"<a>" * 40000 + b"</Vostel>")

# PNG files, chunk by chunk.
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)


def png(width, height, depth, colour, raw, interlace=0, extra=b""):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw))
            + chunk(b"IEND", b""))


pg = "png"
put(pg, "rgb.png", png(3, 2, 8, 2, b"\0" + bytes(range(9)) + b"\1" + bytes(range(20, 29))))
put(pg, "grey2.png", png(4, 1, 2, 0, b"\0\x1b"))
put(pg, "palette4_trns.png", png(4, 1, 4, 3, b"\0\x21\x09", extra=chunk(b"PLTE", bytes(range(9)))
    + chunk(b"tRNS", b"\0\x80")))
put(pg, "grey_alpha16.png", png(2, 1, 16, 4, b"\0" + bytes(range(8))))
put(pg, "phys.png", png(1, 1, 8, 6, b"\0\x0a\x14\x1e\x28", extra=chunk(b"pHYs", struct.pack(">IIB", 11811, 2835, 1))))
# Adam7 of 2 x 2: pass 1 holds (0, 0), pass 6 (1, 0), pass 7 the second row.
put(pg, "adam7.png", png(2, 2, 8, 6, b"\0\1\2\3\4" + b"\0\5\6\7\x08" + b"\0" + bytes(range(9, 17)), interlace=1))
good_png = png(3, 2, 8, 2, b"\0" + bytes(range(9)) + b"\1" + bytes(range(20, 29)))
idat = good_png.index(b"IDAT")
put(pg, "idat_cut.png", good_png[:idat + 12])
put(pg, "bad_crc.png", good_png[:idat + 6] + bytes([good_png[idat + 6] ^ 0x40]) + good_png[idat + 7:])
put(pg, "side_40000.png", png(40000, 1, 8, 0, b"\0" * 40001))
put(pg, "claims_32760.png", png(32760, 32760, 8, 6, b"\0" * 100))


# .bmp files: file header, info header, palette, rows.
def bmp(width, height, bits, rows, palette=b"", compression=0, colours=0, header=40, offset=None, ppm=2835):
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, len(rows), ppm, ppm,
                           colours, 0).ljust(header, b"\0")
    start = 14 + len(info) + len(palette)
    head = b"BM" + struct.pack("<IHHI", start + len(rows), 0, 0, start if offset is None else offset)
    return head + info + palette + rows


def entries(*rgb):
    return b"".join(bytes([b, g, r, 0]) for r, g, b in rgb)


bp = "bmp"
put(bp, "rgb24_w3.bmp", bmp(3, 2, 24, bytes(range(9)) + b"\xee\xee\xee" + bytes(range(9, 18)) + b"\xee\xee\xee"))
put(bp, "grey8_w3.bmp", bmp(3, 2, 8, b"\0\1\2\xee\2\1\0\xee", entries((0, 0, 0), (128, 128, 128), (255, 255, 255)), colours=3))
put(bp, "colour8.bmp", bmp(2, 1, 8, b"\0\1\xee\xee", entries((10, 20, 10), (1, 2, 3)), colours=2))
put(bp, "bit1_white_first.bmp", bmp(10, 1, 1, b"\x80\x40\0\0", entries((255, 255, 255), (0, 0, 0)), ppm=11811))
put(bp, "bit4.bmp", bmp(3, 1, 4, b"\x21\x50\0\0", entries((1, 2, 3), (4, 5, 6), (7, 8, 9)), colours=3))
put(bp, "rle8.bmp", bmp(4, 2, 8, bytes([2, 1, 0, 2, 1, 1, 0, 3, 2, 0, 2, 0, 0, 1]), entries((0, 0, 255), (0, 255, 0), (255, 0, 0)),
    compression=1, colours=3))
put(bp, "rle4.bmp", bmp(5, 2, 4, bytes([3, 0x12, 0, 0, 0, 3, 0x20, 0x10, 0, 1]), entries((1, 2, 3), (4, 5, 6), (7, 8, 9)),
    compression=2, colours=3))
put(bp, "core8.bmp", bmp(2, 1, 8, b"\7\1\0\0", b"\3\2\1" * 256, header=12))
put(bp, "v5_masks32.bmp", bmp(1, -1, 32, b"\x11\x22\x33\x44", compression=3, header=124))
put(bp, "rgb16.bmp", bmp(2, 1, 16, b"\x1f\0\0\x7c"))
put(bp, "gap_offset.bmp", bmp(1, 1, 24, b"\x5a" * 6 + b"\1\2\3\0", offset=14 + 40 + 6))
put(bp, "rows_past_end.bmp", bmp(3, 9, 24, bytes(12)))
put(bp, "height_min.bmp", bmp(1, -2**31, 24, bytes(4)))
put(bp, "offset_past_end.bmp", bmp(1, 1, 24, bytes(4), offset=10**6))
put(bp, "rle_no_end.bmp", bmp(4, 3, 8, bytes([3, 1, 0, 0]), entries((0, 0, 0)), compression=1, colours=1))

# TGA: the header (18 bytes) and what follows it.
tg = "tga"


def tga(body, type=2, map_type=0, first=0, length=0, entry=0, w=2, h=2, bits=24, desc=0x20, id_len=0):
    return struct.pack("<BBBHHBHHHHBB", id_len, map_type, type, first, length, entry, 0, 0, w, h, bits, desc) + body


put(tg, "true24.tga", tga(bytes(range(12))))
put(tg, "bottom_up_mirrored32.tga", tga(bytes(range(16)), bits=32, desc=0x10))
put(tg, "grey8.tga", tga(b"\x00\x40\x80\xff", type=3, bits=8))
put(tg, "word16.tga", tga(b"\xff\x7f\x00\x80\x22\x7c\x01\x00", bits=16))
put(tg, "mapped.tga", tga(b"abc" + bytes(6) + b"\x00\x01\x02\x03", type=1, map_type=1, first=1, length=2, entry=24,
    bits=8, id_len=3))
put(tg, "mapped_rle.tga", tga(b"\xff\x7f\x22\x7c" + b"\x81\x00\x01\x01\x00", type=9, map_type=1, length=2, entry=16, bits=8))
put(tg, "rle24.tga", tga(b"\x83\x01\x02\x03", type=10))
put(tg, "rle_mixed.tga", tga(b"\x81\x01\x02\x03\x01\x04\x05\x06\x07\x08\x09", type=10))
put(tg, "run_past_end.tga", tga(b"\x84\x01\x02\x03", type=10))
put(tg, "raw_past_end.tga", tga(b"\x04" + bytes(15), type=10))
put(tg, "index_past_map.tga", tga(bytes(6) + b"\x00\x01\x02\x01", type=1, map_type=1, length=2, entry=24, bits=8))
put(tg, "entry15.tga", tga(bytes(4) + bytes(4), type=1, map_type=1, length=2, entry=15, bits=8))
put(tg, "huge_short.tga", tga(bytes(12), w=32760, h=32760))
put(tg, "huge_rle.tga", tga(b"\xff\x01\x02\x03" * 4, type=10, w=32760, h=32760))
put(tg, "wide_65535.tga", tga(bytes(12), w=65535, h=1))
put(tg, "id_cut.tga", tga(b"ab", id_len=200))
put(tg, "map_cut.tga", tga(bytes(5), type=1, map_type=1, first=300, length=600, entry=32, bits=8))
put(tg, "header_cut.tga", tga(b"")[:11])

# TIFF: little-endian, one directory at offset 8, values after it.
tf = "tiff"


def tiff(entries, strips, head=b"II*\0\x08\0\0\0", rows_per_strip=None, extra_tags=()):
    """entries: (tag, type, count, value or bytes); strips: the pixel blobs."""
    entries = list(entries) + list(extra_tags)
    n = len(entries) + 2 + (1 if rows_per_strip else 0)
    base = 8 + 2 + 12 * n + 4
    tail = b""
    out = []
    for tag, typ, count, value in entries:
        if isinstance(value, bytes):
            out.append((tag, typ, count, base + len(tail)))
            tail += value
        else:
            out.append((tag, typ, count, value))
    offsets = []
    for s in strips:
        offsets.append(base + len(tail))
        tail += s
    if len(strips) == 1:
        out.append((273, 4, 1, offsets[0]))
        out.append((279, 4, 1, len(strips[0])))
    else:
        out.append((273, 4, len(strips), base + len(tail)))
        tail += struct.pack("<%dI" % len(strips), *offsets)
        out.append((279, 4, len(strips), base + len(tail)))
        tail += struct.pack("<%dI" % len(strips), *[len(s) for s in strips])
    if rows_per_strip:
        out.append((278, 4, 1, rows_per_strip))
    out.sort()
    body = struct.pack("<H", len(out)) + b"".join(struct.pack("<HHII", *e) for e in out) + b"\0" * 4
    return head + body + tail


def layout(w, h, bits, samples, photometric, compression=1):
    bps = (258, 3, 3, struct.pack("<3H", bits, bits, bits)) if samples == 3 else (258, 3, 1, bits)
    return [(256, 4, 1, w), (257, 4, 1, h), bps, (259, 3, 1, compression), (262, 3, 1, photometric),
            (277, 3, 1, samples)]


res = [(282, 5, 1, struct.pack("<II", 300, 1)), (283, 5, 1, struct.pack("<II", 600, 1)), (296, 3, 1, 2)]
put(tf, "bits1.tif", tiff(layout(10, 2, 1, 1, 0), [b"\x80\x40\x01\xff"], extra_tags=res))
put(tf, "bits1_black_is_zero.tif", tiff(layout(10, 2, 1, 1, 1), [b"\x80\x40\x01\xff"]))
put(tf, "grey8.tif", tiff(layout(3, 2, 8, 1, 1), [bytes(range(6))], extra_tags=res[:1]))
put(tf, "rgb24.tif", tiff(layout(2, 2, 8, 3, 2), [bytes(range(12))]))
put(tf, "strips.tif", tiff(layout(2, 3, 8, 1, 0), [b"\1\2", b"\3\4", b"\5\6"], rows_per_strip=1))
put(tf, "grey16.tif", tiff(layout(2, 1, 16, 1, 1), [bytes(4)]))
put(tf, "lzw.tif", tiff(layout(2, 1, 8, 1, 1, compression=5), [bytes(2)]))
put(tf, "big_endian.tif", b"MM\0*\0\0\0\x08" + tiff(layout(2, 1, 8, 1, 1), [bytes(2)])[8:])
put(tf, "directory_at_16.tif", b"II*\0\x10\0\0\0" + bytes(8) + tiff(layout(2, 1, 8, 1, 1), [bytes(2)])[8:])
put(tf, "huge_claim.tif", tiff(layout(32760, 32760, 8, 3, 2), [bytes(12)]))
put(tf, "wide.tif", tiff(layout(32761, 1, 8, 1, 1), [bytes(16)]))
put(tf, "zero_height.tif", tiff(layout(2, 0, 8, 1, 1), [bytes(2)]))
put(tf, "strip_past_end.tif", tiff(layout(2, 3, 8, 1, 0), [b"\1\2", b"\3\4", b"\5"], rows_per_strip=1)[:-1])
put(tf, "resolution_past_end.tif", tiff(layout(2, 1, 8, 1, 0) + [(282, 5, 1, 0x7ffffff0)], [bytes(2)]))
put(tf, "entries_past_end.tif", b"II*\0\x08\0\0\0\xff\xff" + bytes(40))
put(tf, "rational_min_over_minus_one.tif", tiff(layout(2, 1, 8, 1, 0)
    + [(282, 10, 1, struct.pack("<ii", -2**31, -1))], [bytes(2)]))

# JPEG: the pictures ImageMagick wrote (kept as they came), and damage made
# from them segment by segment.
jp = "jpeg"


def jpeg_segments(d):
    """(marker, start, end) of each segment; a scan runs to the next marker."""
    out, i = [], 2
    while i < len(d):
        marker = d[i + 1]
        if marker == 0xD9:
            out.append((marker, i, i + 2))
            break
        end = i + 2 + (d[i + 2] << 8 | d[i + 3])
        if marker == 0xDA:
            while not (d[end] == 0xFF and d[end + 1] != 0 and not 0xD0 <= d[end + 1] <= 0xD7):
                end += 1
        out.append((marker, i, end))
        i = end
    return out


def with_size(d, width, height):
    for marker, start, _ in jpeg_segments(d):
        if marker in (0xC0, 0xC2):
            return d[:start + 5] + struct.pack(">HH", height, width) + d[start + 9:]
    raise ValueError("no frame header")


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


base = read(jp, "baseline.jpg")
prog = read(jp, "progressive.jpg")
put(jp, "side_over_limit.jpg", with_size(base, 32761, 23))
put(jp, "claims_too_many_pixels.jpg", with_size(base, 30000, 30000))
put(jp, "cut_in_scan.jpg", base[:len(base) * 2 // 3])
put(jp, "cut_in_header.jpg", base[:120])
# One refinement scan over and over: each one walks the whole picture again.
scans = [(s, e) for m, s, e in jpeg_segments(prog) if m == 0xDA]
s, e = min(scans[1:], key=lambda scan: scan[1] - scan[0])
put(jp, "many_scans.jpg", prog[:e] + prog[s:e] * 1100 + prog[e:])
