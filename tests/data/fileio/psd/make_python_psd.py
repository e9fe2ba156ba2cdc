#!/usr/bin/env python3
"""Writes python_layers.psd with the standard library only: an RGB page of
12 x 8 at 150 dpi with two layers, the lower one active by the layer-state
resource; the upper one hidden, named in UTF-8 (the platform code page), its channels PackBits rows."""
import struct

W, H = 12, 8


def packbits_row(row):
    out = b""
    for i in range(0, len(row), 128):
        chunk = row[i:i + 128]
        out += bytes([len(chunk) - 1]) + bytes(chunk)
    return out


def channel(rows, rle):
    if not rle:
        return struct.pack(">H", 0) + b"".join(bytes(r) for r in rows)
    packed = [packbits_row(r) for r in rows]
    return struct.pack(">H", 1) + b"".join(struct.pack(">H", len(p)) for p in packed) + b"".join(packed)


def layer(top, left, bottom, right, planes, flags, name, rle):
    w, h = right - left, bottom - top
    datas = []
    for cid, value in planes:
        rows = [[value(x, y) for x in range(w)] for y in range(h)]
        datas.append((cid, channel(rows, rle)))
    rec = struct.pack(">iiiiH", top, left, bottom, right, len(datas))
    for cid, data in datas:
        rec += struct.pack(">hI", cid, len(data))
    rec += b"8BIMnorm" + bytes([200, 0, flags, 0])
    pad = (4 - (1 + len(name)) % 4) % 4
    extra = struct.pack(">II", 0, 0) + bytes([len(name)]) + name + b"\0" * pad
    rec += struct.pack(">I", len(extra)) + extra
    return rec, b"".join(d for _, d in datas)


def main():
    res = b"8BIM" + struct.pack(">H", 1005) + b"\0\0" + struct.pack(">I", 16)
    res += struct.pack(">IHHIHH", 150 << 16, 1, 1, 150 << 16, 1, 1)
    res += b"8BIM" + struct.pack(">H", 1024) + b"\0\0" + struct.pack(">IH", 2, 0)
    lower = layer(1, 2, 7, 10, [(-1, lambda x, y: 255), (0, lambda x, y: 10 * x), (1, lambda x, y: 20 * y),
                                (2, lambda x, y: 77)], 0, b"base", False)
    upper = layer(0, 0, 8, 12, [(-1, lambda x, y: 128 if x < 6 else 0), (0, lambda x, y: 0), (1, lambda x, y: 255),
                                (2, lambda x, y: 0)], 2, "影".encode("utf-8"), True)
    info = struct.pack(">h", 2) + lower[0] + upper[0] + lower[1] + upper[1]
    section = struct.pack(">I", len(info)) + info
    out = b"8BPS" + struct.pack(">H6xHIIHH", 1, 3, H, W, 8, 3)
    out += struct.pack(">I", 0) + struct.pack(">I", len(res)) + res
    out += struct.pack(">I", len(section)) + section
    out += struct.pack(">H", 0) + bytes(W * H * 3)
    with open("python_layers.psd", "wb") as f:
        f.write(out)


main()
