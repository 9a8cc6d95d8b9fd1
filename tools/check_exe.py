#!/usr/bin/env python3
"""Fails unless a Windows program is the one Windows XP and later start as shipped.

  check_exe.py <objdump> <exe> gui|console

It must be a program of the subsystem named (the game a GUI one, so that no console window
opens behind the full-screen one; the page maker a console one) whose header asks for Windows
5.01 (XP) both as operating system and as subsystem version, and it may import only from the
system libraries that every Windows since XP has: no runtime DLL that a child's computer
would lack.
"""
import subprocess
import sys

STOCK_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "winmm.dll", "ddraw.dll",
              "comdlg32.dll", "msvcrt.dll", "shell32.dll"}

# The subsystem asked for, and every other header field, with the value it must have, as
# objdump -p prints them.
SUBSYSTEMS = {"gui": "00000002", "console": "00000003"}
HEADER = {
    "MajorOSystemVersion": "5",
    "MinorOSystemVersion": "1",
    "MajorSubsystemVersion": "5",
    "MinorSubsystemVersion": "1",
}
FIELDS = set(HEADER) | {"Subsystem"}


def read_header_and_dlls(objdump, exe):
    text = subprocess.run([objdump, "-p", exe], check=True, capture_output=True, text=True).stdout
    fields, dlls = {}, []
    for line in text.splitlines():
        words = line.split()
        if len(words) >= 2 and words[0] in FIELDS and words[0] not in fields:
            fields[words[0]] = words[1]
        elif line.strip().startswith("DLL Name:"):
            dlls.append(line.split(":", 1)[1].strip().lower())
    return fields, dlls


def main(argv):
    if len(argv) != 4 or argv[3] not in SUBSYSTEMS:
        raise SystemExit(__doc__)
    objdump, exe, subsystem = argv[1:]
    fields, dlls = read_header_and_dlls(objdump, exe)
    header = dict(HEADER, Subsystem=SUBSYSTEMS[subsystem])
    bad = [f"{name} is {fields.get(name, 'missing')}, not {want}"
           for name, want in header.items() if fields.get(name) != want]
    if not dlls:
        bad.append("objdump listed no imported library")
    bad += [f"imports {dll}, which is not a stock Windows library" for dll in dlls
            if dll not in STOCK_DLLS]
    if bad:
        print(f"{exe} is not the program Windows XP and later start as shipped:", file=sys.stderr)
        for entry in bad:
            print("  " + entry, file=sys.stderr)
        return 1
    print(f"{exe}: a Windows {subsystem} program for Windows 5.01, importing only "
          f"{', '.join(sorted(dlls))}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
