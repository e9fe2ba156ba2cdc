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
