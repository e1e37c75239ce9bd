#!/usr/bin/env python3
"""Writes the seed files of fuzz_proplist and fuzz_desktop from the file
layouts, so the fuzzers start from files the readers accept.
Run from the repository root: python3 fuzz/vireo/make_seeds.py"""
import struct
import zlib


def proplist(props, tag=b"CHN\0", version=256):
    records = b"".join(g + struct.pack("<II", i, len(v)) + v for g, i, v in props if v)
    crc = ~zlib.crc32(b"".join(v for _, _, v in props)) & 0xFFFFFFFF
    header = tag + struct.pack("<HHHII", 34, 0, version, len(props), crc) + bytes(16)
    return header + records


def desktop(items, version=256):
    area = b"".join(struct.pack("<HH", k, 4 + len(v)) + v for k, v in items) + b"\0\0"
    name = b"---".ljust(8, b"\0")
    return b"CNF" + bytes([3]) + name + struct.pack("<HH", version, len(area)) + area


g1 = bytes.fromhex("78563412bc9af0de0102030405060708")
g2 = bytes.fromhex("01000000020003000000000000000009")
driver = b"telnet.prt".ljust(256, b"\0") + struct.pack("<I", 0) + b"Telnet".ljust(256, b"\0")
seeds = {
    "fuzz_proplist/two_values.chn": proplist([(g1, 1, b"hi"), (g2, 0, b""), (g2, 2, b"\1\2\3")]),
    "fuzz_proplist/empty.chn": proplist([]),
    "fuzz_proplist/driver_record.chn": proplist([(g1, 0, driver), (g2, 7, b"host;23")]),
    "fuzz_desktop/two_items.cnf": desktop([(1, b"ab"), (2, b"xyz")]),
    "fuzz_desktop/new.cnf": desktop([]),
    "fuzz_desktop/history.cnf": desktop([(1, b"/home/u/chn/a.chn\0"), (2, b"\1\0\0\0"), (3, b"x" * 40)], 255),
}
for path, data in seeds.items():
    with open("fuzz/seeds/" + path, "wb") as f:
        f.write(data)
