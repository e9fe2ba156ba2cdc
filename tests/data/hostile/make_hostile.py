#!/usr/bin/env python3
"""Writes small files that claim huge pictures, and one real big picture,
into a folder: the files the import budget, the lazy pattern lists and the
brush script budgets are measured with. Nothing here is committed as data;
run it into a scratch folder:

    python3 make_hostile.py OUT [--big]

tiff_rgb_32760.tif (3 MB) codes 32760 x 32760 colour pixels, above the budget.
--big also writes noise_16384.png, a real 16384 x 16384 picture of noise
(about 800 MB), which must still open.
"""
import os
import struct
import sys
import zlib


def bmp_rle(width, height, coded):
    palette = b"".join(struct.pack("<BBBB", i, i, i, 0) for i in range(256))
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(coded), 2835, 2835, 256, 0)
    head = b"BM" + struct.pack("<IHHI", offset + len(coded), 0, 0, offset)
    return head + info + palette + coded


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, rows, interlace=0, colour=2):
    """rows: an iterable of raw rows, filter byte included."""
    out = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, interlace))
    z = zlib.compressobj(9)
    parts = []
    for row in rows:
        parts.append(z.compress(row))
    parts.append(z.flush())
    return out + png_chunk(b"IDAT", b"".join(parts)) + png_chunk(b"IEND", b"")


def zero_rows(width, height, channels=3):
    row = bytes(1 + width * channels)
    for _ in range(height):
        yield row


def adam7_zero_rows(width, height, channels=3):
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    for x0, y0, dx, dy in passes:
        cols = (width - x0 + dx - 1) // dx
        rows = (height - y0 + dy - 1) // dy
        if cols <= 0 or rows <= 0:
            continue
        row = bytes(1 + cols * channels)
        for _ in range(rows):
            yield row


def jpeg_claiming(width, height, total):
    """A baseline grey JPEG header claiming width x height, 16 bytes of scan,
    padded with comments to total bytes so its size may claim the pixels."""
    def seg(marker, data):
        return b"\xff" + bytes([marker]) + struct.pack(">H", len(data) + 2) + data
    dqt = seg(0xDB, b"\x00" + bytes([1] * 64))
    sof = seg(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    # Annex K luminance tables.
    dc_bits = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
    dc_vals = list(range(12))
    ac_bits = [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D]
    ac_vals = bytes.fromhex(
        "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435363738"
        "393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798999aa2a3a4a5"
        "a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9fa")
    dht = seg(0xC4, b"\x00" + bytes(dc_bits) + bytes(dc_vals) + b"\x10" + bytes(ac_bits) + ac_vals)
    sos = seg(0xDA, b"\x01\x01\x00\x00\x3f\x00")
    scan = bytes([0x55] * 16)
    body = dqt + sof + dht + sos + scan + b"\xff\xd9"
    comments = b""
    while 2 + len(comments) + len(body) < total:
        n = min(65533, total - 2 - len(comments) - len(body) - 4)
        comments += seg(0xFE, b" " * max(n, 0))
    return b"\xff\xd8" + comments + body


def ds2_tone(width, height, dpi=600):
    row_bytes = (width + 7) // 8
    z = zlib.compressobj(9)
    zero = bytes(row_bytes)
    data = b"".join([z.compress(zero) for _ in range(height)] + [z.flush()])
    header = bytearray(352)
    header[0:4] = b"DS2 "
    header[12:16] = b"0100"
    header[16:20] = b"bomb"
    struct.pack_into("<i", header, 336, 0)
    record = bytearray(60)
    record[0:4] = b"DSLD"
    struct.pack_into("<10i", record, 4, 60, 60 + len(data), dpi, width, height, 0, 0, 1, len(data), row_bytes * height)
    return bytes(header) + bytes(record) + data


def ds3_chunk(chunk_id, width, height, rows_per_strip=1024):
    columns = (width + 127) // 128
    row_length = columns * (16 if chunk_id == 0 else 128)
    raw = zlib.compress(bytes(row_length * rows_per_strip), 9)
    strips = b""
    count = (height + rows_per_strip - 1) // rows_per_strip
    for _ in range(count):
        strips += struct.pack("<i", len(raw)) + raw
        strips += bytes((-len(strips)) % 4)
    head = bytearray(56)
    head[0:4] = b"DS3D"
    struct.pack_into("<9i", head, 4, 56, 56 + len(strips), chunk_id, width, height, 0, row_length, rows_per_strip, count)
    return bytes(head) + strips


def tiff_deflate_zero(width, height, samples):
    """A little-endian TIFF of one Deflate strip of zero rows: the data can
    code its pixels (about 1000:1), yet the picture may be above the import
    budget."""
    z = zlib.compressobj(9)
    row = bytes(width * samples)
    data = b"".join([z.compress(row) for _ in range(height)] + [z.flush()])
    entries = [(256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, 8), (259, 3, 1, 8),
               (262, 3, 1, 2 if samples == 3 else 1), (273, 4, 1, 0), (277, 3, 1, samples),
               (278, 4, 1, height), (279, 4, 1, len(data))]
    ifd_size = 2 + 12 * len(entries) + 4
    data_at = 8 + ifd_size
    out = b"II*\x00" + struct.pack("<I", 8) + struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        if tag == 273:
            value = data_at
        packed = struct.pack("<H", value) + b"\x00\x00" if kind == 3 else struct.pack("<I", value)
        out += struct.pack("<HHI", tag, kind, count) + packed
    return out + struct.pack("<I", 0) + data


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)

    def put(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes")

    put("bmp_rle_end_16384.bmp", bmp_rle(16384, 16384, b"\x00\x01"))
    put("bmp_rle_end_32760.bmp", bmp_rle(32760, 32760, b"\x00\x01"))
    put("bmp_rle_lines_16384.bmp", bmp_rle(16384, 16384, b"\x00\x00" * 16383 + b"\x00\x01"))
    put("jpeg_16384.jpg", jpeg_claiming(16384, 16384, 65536))
    put("png_zero_16384.png", png(16384, 16384, zero_rows(16384, 16384)))
    put("png_zero_adam7_16384.png", png(16384, 16384, adam7_zero_rows(16384, 16384), interlace=1))
    put("tone_32760.ds2", ds2_tone(32760, 32760))
    put("toneset_4x16384.ds3", b"DS3 " + bytes(20) + b"".join(ds3_chunk(i, 16384, 16384) for i in (1, 2, 3, 4)))
    put("tiff_rgb_32760.tif", tiff_deflate_zero(32760, 32760, 3))
    put("shift.bs", b"local t = {}\nfunction main(x, y, p)\n  for i = 1, 1000000 do table.insert(t, 1, i) end\nend\n")
    if "--big" in sys.argv:
        rows = (b"\x00" + os.urandom(16384 * 3) for _ in range(16384))
        header = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 16384, 16384, 8, 2, 0, 0, 0))
        z = zlib.compressobj(1)
        with open(os.path.join(out, "noise_16384.png"), "wb") as f:
            f.write(header)
            # IDAT chunks of up to 64 MB each, written as they fill.
            pending, size = [], 0
            for row in rows:
                pending.append(z.compress(row))
                size += len(pending[-1])
                if size > (64 << 20):
                    f.write(png_chunk(b"IDAT", b"".join(pending)))
                    pending, size = [], 0
            pending.append(z.flush())
            f.write(png_chunk(b"IDAT", b"".join(pending)) + png_chunk(b"IEND", b""))
        print("noise_16384.png written")


if __name__ == "__main__":
    main()
