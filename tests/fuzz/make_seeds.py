#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/<target>/: a few inputs
of each kind that the targets' checks reach in depth (whole and cut headers, small sets,
settings files as the program writes them, command lines of the documented cases, encryption
records within and beyond the bounds with each change to a sealed payload, PAR2 files of a
small set)."""
import hashlib
import os
import struct
import zlib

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

# PAR2 files for the packet reader: packets built here from the PAR2 2.0 layout.


def par2_packet(set_id, kind, body):
    kind = kind.ljust(8, b"\0")[:8]
    rest = set_id + b"PAR 2.0\0" + kind + body
    return b"PAR2\0PKT" + struct.pack("<Q", 64 + len(body)) + hashlib.md5(rest).digest() + rest


def padded(text):
    return text + b"\0" * (-len(text) % 4)


def par2_set(files, slice_size, exponents, extra_set=False):
    """The packets of a set of (name, bytes) files: main first, then each file's description and
    slice checksums, the creator and recovery slices of arbitrary data for `exponents`."""
    described = []
    for name, data in files:
        head = hashlib.md5(data[:16384]).digest()
        file_id = hashlib.md5(head + struct.pack("<Q", len(data)) + name).digest()
        described.append((file_id, name, data, head))
    described.sort()
    main_body = struct.pack("<QI", slice_size, len(files)) + b"".join(d[0] for d in described)
    set_id = hashlib.md5(main_body).digest()
    packets = [par2_packet(set_id, b"Main", main_body)]
    for file_id, name, data, head in described:
        body = file_id + hashlib.md5(data).digest() + head + struct.pack("<Q", len(data)) + padded(name)
        packets.append(par2_packet(set_id, b"FileDesc", body))
        checksums = b""
        for at in range(0, len(data), slice_size):
            piece = data[at:at + slice_size].ljust(slice_size, b"\0")
            checksums += hashlib.md5(piece).digest() + struct.pack("<I", zlib.crc32(piece))
        packets.append(par2_packet(set_id, b"IFSC", file_id + checksums))
    packets.append(par2_packet(set_id, b"Creator", padded(b"Created by make_seeds.py")))
    for exponent in exponents:
        data = bytes((exponent * 7 + i) % 256 for i in range(slice_size))
        packets.append(par2_packet(set_id, b"RecvSlic", struct.pack("<I", exponent) + data))
    return packets


small = par2_set([(b"repo0001.vlp", payload[:100]), (b"repo0002.vlp", payload[100:130])], 64, [0, 1, 2])
write("Par2", "index-and-volume", b"".join(small))
write("Par2", "recovery-first", b"".join(small[-3:] + small[:-3]))
damaged = b"".join(small)
write("Par2", "damaged-description", damaged[:150] + bytes([damaged[150] ^ 1]) + damaged[151:])
write("Par2", "cut", damaged[:len(damaged) - 20])
other = par2_set([(b"x", payload[:10])], 4, [5])
write("Par2", "two-sets", b"".join(other[:1] + small + other[1:]))
write("Par2", "no-main", b"".join(small[1:]))
write("Par2", "one-slice-each", b"".join(par2_set([(b"a", payload[:8]), (b"b", payload[8:12])], 8, [0, 1])))
