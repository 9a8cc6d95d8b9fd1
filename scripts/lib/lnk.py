#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk) starts: its target, working folder and icon file,
one per line, so a test can start the program exactly as a double click on it would.

The layout is the Shell Link binary format: a 76-byte header with the link flags, an
optional item list, an optional link-info block with the target's local path, then the
optional counted strings (name, relative path, working folder, arguments, icon location).
"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80


def read_lnk(data):
    if len(data) < 76 or struct.unpack_from("<I", data, 0)[0] != 76:
        raise ValueError("not a shortcut")
    flags = struct.unpack_from("<I", data, 20)[0]
    pos = 76
    if flags & HAS_ID_LIST:
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size = struct.unpack_from("<I", data, pos)[0]
        base_offset = struct.unpack_from("<I", data, pos + 16)[0]
        if base_offset:
            start = pos + base_offset
            target = data[start:data.index(b"\0", start)].decode("latin-1")
        pos += size
    strings = {}
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION):
        if flags & flag:
            count = struct.unpack_from("<H", data, pos)[0]
            pos += 2
            width = 2 if flags & IS_UNICODE else 1
            raw = data[pos:pos + count * width]
            strings[flag] = raw.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
            pos += count * width
    return target, strings.get(HAS_WORKING_DIR, ""), strings.get(HAS_ICON_LOCATION, "")


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        for field in read_lnk(f.read()):
            print(field)
