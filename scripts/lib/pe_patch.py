#!/usr/bin/env python3
"""Copies a 32-bit Windows program with some optional-header fields changed, for the tests
that make sure the build's checks catch a wrong header.

  pe_patch.py <in.exe> <out.exe> Field=value ... [dll:OLD.DLL=NEW.DLL ...]

A dll: argument renames an imported library (the new name no longer than the old).
"""
import struct
import sys

# Offsets within the PE32 optional header, and their widths.
FIELDS = {
    "MajorOSystemVersion": (40, "<H"),
    "MinorOSystemVersion": (42, "<H"),
    "MajorSubsystemVersion": (48, "<H"),
    "MinorSubsystemVersion": (50, "<H"),
    "Subsystem": (68, "<H"),
}


def main(argv):
    if len(argv) < 4:
        raise SystemExit(__doc__)
    data = bytearray(open(argv[1], "rb").read())
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit(f"{argv[1]}: not a PE file")
    optional = pe + 24
    for arg in argv[3:]:
        name, value = arg.split("=", 1)
        if name.startswith("dll:"):
            old, new = name[4:].encode() + b"\0", value.encode() + b"\0"
            at = data.find(old)
            if at < 0 or len(new) > len(old):
                raise SystemExit(f"{argv[1]}: cannot rename {name[4:]}")
            data[at:at + len(new)] = new
            continue
        offset, fmt = FIELDS[name]
        struct.pack_into(fmt, data, optional + offset, int(value, 0))
    open(argv[2], "wb").write(bytes(data))


if __name__ == "__main__":
    main(sys.argv)
