#!/usr/bin/env python3
"""Prints one value of a key exported by `reg export` (a UTF-16 .reg file): a string as it is
stored, a DWORD as a decimal number.  reg_value.py FILE NAME"""
import re
import sys


def main():
    path, name = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("utf-8")
    for line in text.splitlines():
        m = re.match(r'^"((?:[^"\\]|\\.)*)"=(.*)$', line)
        if not m or m.group(1) != name:
            continue
        stored = m.group(2)
        if stored.startswith("dword:"):
            print(int(stored[6:], 16))
        elif stored.startswith('"') and stored.endswith('"'):
            print(re.sub(r"\\(.)", r"\1", stored[1:-1]))
        else:
            print(stored)
        return 0
    return 0  # no such value: nothing printed


if __name__ == "__main__":
    sys.exit(main())
