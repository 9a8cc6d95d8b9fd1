#!/usr/bin/env python3
"""Prints a value of a Windows program's version information, e.g. CompanyName.

  version_info.py <file.exe> <name>

It looks for the VS_VERSIONINFO String entry of that name (UTF-16 key, then its value
after the alignment padding) and fails when there is none.
"""
import sys


def find_value(data, name):
    key = name.encode("utf-16-le") + b"\0\0"
    at = data.find(key)
    while at >= 0:
        start = at - 6  # wLength, wValueLength, wType precede the key
        if start >= 0:
            end = at + len(key)
            end += (4 - (end - start) % 4) % 4  # the value starts on a 32-bit boundary
            stop = end
            while stop + 1 < len(data) and data[stop:stop + 2] != b"\0\0":
                stop += 2
            value = data[end:stop].decode("utf-16-le", errors="replace")
            if value:
                return value
        at = data.find(key, at + 1)
    return None


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    with open(argv[1], "rb") as f:
        value = find_value(f.read(), argv[2])
    if value is None:
        raise SystemExit(f"{argv[1]}: no {argv[2]} in its version information")
    print(value)


if __name__ == "__main__":
    main(sys.argv)
