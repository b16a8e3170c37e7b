#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/<target>/: a few inputs
of each kind that the targets' checks reach in depth (whole and cut headers, small sets,
settings files as the program writes them, command lines of the documented cases, encryption
records within and beyond the bounds with each change to a sealed payload)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def text(value, width):
    data = value.encode("latin-1")
    return data[:width] + b"\0" * (width - len(data[:width]))


def header(count, name, description=b"", flag=0, size=1000):
    return (b"VLIP1302" + struct.pack("<HB", count, flag) + text(description.decode("latin-1"), 300)
            + text(name, 300) + struct.pack("<H", size % 65536)
            + struct.pack("<QQQ", 0x01D0000000000001, 0x01D0000000000002, 0x01D0000000000003)
            + struct.pack("<H", 0x20))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def join_input(options, files):
    return bytes([options]) + b"".join(struct.pack("<H", len(f)) + f for f in files)


payload = bytes((i * 37 + 11) % 256 for i in range(300))

write("Header", "whole", header(3, "report.doc") + payload[:20])
write("Header", "described", header(2, "notes.txt", b"A set with a description", 1))
write("Header", "leaves-folder", header(2, "..\\evil.txt"))
write("Header", "count-zero", header(0, "report.doc"))
write("Header", "cut", header(3, "report.doc")[:320])
write("Header", "magic-only", b"VLIP1302")

write("Join", "three", join_input(0, [header(3, "data.bin", size=300) + payload[:100],
                                      b"VLIP1302" + payload[100:200], b"VLIP1302" + payload[200:]]))
write("Join", "one-deciphered", join_input(1 | 2, [header(1, "one.bin", size=300) + payload]))
write("Join", "cut-short", join_input(4, [header(2, "cut.bin", size=300) + payload[:150],
                                          b"VLIP1302" + payload[150:200]]))
write("Join", "missing-third", join_input(6, [header(3, "data.bin") + payload[:10],
                                              b"VLIP1302" + payload[:5]]))
write("Join", "empty-payload", join_input(8, [header(2, "data.bin") + payload[:3], b"VLIP1302"]))
write("Join", "described", join_input(0, [header(1, "d.txt", b"read me", 1, 7) + payload[:7]]))

def settings(wizard, rebuild, destination, path, folder):
    return (b"VLIP1302" + struct.pack("<III", wizard, rebuild, destination) + text(path, 310)
            + text(folder, 178))

write("Settings", "saved", settings(1, 0, 2, "C:\\My Files\\report.doc", "C:\\Program Files\\Vlip\\"))
write("Settings", "raw-folder", settings(0, 1, 0, "D:\\x\\ABCD0003.vlp", "C:\\Vlip\\"))
write("Settings", "twelve-bytes", b"VLIP1302\x01\0\0\0")
write("Settings", "long-path", b"XXXXXXXX" + struct.pack("<III", 0, 0, 2) + b"p" * 330)
write("Settings", "empty", b"")

def command(index, capacity, line):
    return bytes([index, capacity]) + line.encode("latin-1")

write("CommandLine", "quoted", command(1, 0, '"C:\\Program Files\\Vlip\\Vlip.exe" "D:\\My Files\\report 1.doc"'))
write("CommandLine", "name-only", command(0, 0, '"C:\\Program Files\\Vlip\\Vlip.exe" x'))
write("CommandLine", "trailing-space", command(1, 0, "Vlip.exe "))
write("CommandLine", "inner-quotes", command(1, 0, 'Vlip.exe a"b c"d'))
write("CommandLine", "quoted-tab", command(1, 0, 'Vlip.exe "a\tb"'))
write("CommandLine", "tabs", command(2, 0, "Vlip.exe\ta\tb"))
write("CommandLine", "odd", command(1, 0, 'Vlip.exe "a'))
write("CommandLine", "empty-third", command(3, 0, 'Vlip.exe a "" b'))
write("CommandLine", "marker-byte", command(1, 0, "Vlip.exe a\xfeb"))
write("CommandLine", "too-long", command(1, 20, "Vlip.exe " + "x" * 400))

def record(version=1, memory=262144, passes=3, lanes=4):
    return (struct.pack("<BIII", version, memory, passes, lanes) + bytes(range(16))
            + b"\xa0\xa1\xa2\xa3\xa4" + bytes(range(0xC0, 0xD0)))

def sealed_input(rec, stored, plain, segment, change, where, extra=b"", block=0):
    return (rec + struct.pack("<IB", stored & 0xFFFFFFFF, stored >> 32)
            + struct.pack("<IBBBI", plain - 1, segment - 1, 7, change, where) + extra
            + bytes([block]))

# Changes: 0 none, 1 flip, 2 cut, 3 add, 4 swap, 5 other segment, 6 input bytes.
write("Sealed", "unchanged", sealed_input(record(), 65552, 1000, 1, 0, 0))
write("Sealed", "whole-chunk-flipped", sealed_input(record(passes=11), 65553, 65536, 2, 1, 70, b"\x01"))
write("Sealed", "chunks-swapped", sealed_input(record(version=2), 131104, 3 * 65536 + 5, 3, 4, 0x0100, block=1))
write("Sealed", "last-chunk-cut", sealed_input(record(lanes=0), 2 ** 32 + 5, 2 * 65536 + 7, 1, 2, 65543, block=2))
write("Sealed", "bytes-added", sealed_input(record(memory=2 ** 20, passes=3), 16, 65537, 2, 3, 4, b"abcde"))
write("Sealed", "other-segment", sealed_input(record(memory=31, lanes=4), 17, 200000, 2, 5, 1, block=3))
write("Sealed", "unsealed-bytes", sealed_input(record(), 0, 100, 1, 6, 0, bytes(116)))
