#!/usr/bin/env python3
"""Fails when a Windows program imports a function that Windows XP does not export.

  check_imports.py <objdump> <exe> <exports-list>

The list has a [DLL] header for each library, then the function names it may use, separated
by white space; '#' starts a comment. Libraries are matched without regard to case, as the
Windows loader does.
"""
import subprocess
import sys


def read_allowed(path):
    allowed = {}
    dll = None
    with open(path) as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("[") and line.endswith("]"):
                dll = line[1:-1].lower()
                allowed.setdefault(dll, set())
            elif dll is None:
                raise SystemExit(f"{path}: a function before the first [DLL] header")
            else:
                allowed[dll].update(line.split())
    return allowed


def read_imports(objdump, exe):
    """{dll: [function, ...]} from the import tables objdump -p prints."""
    text = subprocess.run([objdump, "-p", exe], check=True, capture_output=True, text=True).stdout
    imports = {}
    dll = None
    in_table = False
    for line in text.splitlines():
        stripped = line.strip()
        if stripped.startswith("DLL Name:"):
            dll = stripped.split(":", 1)[1].strip().lower()
            imports.setdefault(dll, [])
            in_table = False
        elif dll and stripped.startswith("vma:") and "Hint/Ord" in stripped:
            in_table = True
        elif in_table:
            fields = stripped.split()
            if not fields:
                in_table = False
            elif len(fields) >= 3:  # vma, hint, name
                imports[dll].append(fields[-1])
            elif len(fields) == 2 and fields[1].startswith("<"):  # by ordinal: vma <none>
                imports[dll].append("#" + fields[0])
    return imports


def main(argv):
    if len(argv) != 4:
        raise SystemExit(__doc__)
    objdump, exe, listing = argv[1:]
    allowed = read_allowed(listing)
    imports = read_imports(objdump, exe)
    if not imports:
        raise SystemExit(f"{exe}: objdump listed no imports")
    bad = []
    for dll, functions in sorted(imports.items()):
        if dll not in allowed:
            bad.append(f"{dll} (the whole library is not in the list)")
            continue
        bad += [f"{dll}!{name}" for name in functions if name not in allowed[dll]]
    if bad:
        print(f"{exe} imports what Windows XP may not export (see {listing}):", file=sys.stderr)
        for entry in bad:
            print("  " + entry, file=sys.stderr)
        return 1
    count = sum(len(f) for f in imports.values())
    per_dll = ", ".join(f"{dll} {len(f)}" for dll, f in sorted(imports.items()))
    print(f"{exe}: all {count} imports are on Windows XP ({per_dll})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
