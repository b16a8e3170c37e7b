#!/usr/bin/env python3
"""Writes a segment set with headers for a source file, laid out byte for byte as the split
lays it out, so that Vlip.exe's join is tried on a set that no part of the program made.

Usage: make_set.py SOURCE FOLDER SEGMENT_BYTES [DESCRIPTION]

FOLDER is created. Segments are named prefix + four digits + ".vlp", the prefix being the
first four characters of the source's name + "XXX" with blanks turned into "X". The header's
three time stamps are the source's last-write time; its attributes are "archive" (0x20).
"""
import os
import struct
import sys

MAGIC = b"VLIP1302"
HEADER_LENGTH = 639
FILETIME_UNIX_EPOCH = 116444736000000000  # 1970-01-01 in 100 ns steps since 1601
ARCHIVE = 0x20


def prefix_of(name):
    return (name + "XXX")[:4].replace(" ", "X")


def text_field(text, width):
    data = text.encode("latin-1")
    if len(data) >= width:
        raise SystemExit(f"make_set: {text!r} does not fit in {width} bytes")
    return data + bytes(width - len(data))


def header(count, description, name, size, filetime):
    return (MAGIC + struct.pack("<HB", count, 1 if description else 0)
            + text_field(description, 300) + text_field(name, 300)
            + struct.pack("<HQQQH", size & 0xFFFF, filetime, filetime, filetime, ARCHIVE))


def main():
    if len(sys.argv) not in (4, 5):
        raise SystemExit(__doc__)
    source, folder, segment_bytes = sys.argv[1], sys.argv[2], int(sys.argv[3])
    description = sys.argv[4] if len(sys.argv) == 5 else ""
    with open(source, "rb") as f:
        data = f.read()
    name = os.path.basename(source)
    filetime = os.stat(source).st_mtime_ns // 100 + FILETIME_UNIX_EPOCH
    payloads = [data[i:i + segment_bytes] for i in range(0, len(data), segment_bytes)]
    os.mkdir(folder)
    for number, payload in enumerate(payloads, start=1):
        if number == 1:
            lead = header(len(payloads), description, name, len(data), filetime)
            assert len(lead) == HEADER_LENGTH
        else:
            lead = MAGIC
        path = os.path.join(folder, f"{prefix_of(name)}{number:04d}.vlp")
        with open(path, "wb") as f:
            f.write(lead + payload)


if __name__ == "__main__":
    main()
