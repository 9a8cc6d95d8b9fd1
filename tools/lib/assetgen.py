"""What every asset tool does alike: its command line and the files it leaves below <gen-dir>.

A tool runs as `python3 tools/NAME.py <source-root> <gen-dir> [options]` and writes the stamp
<gen-dir>/NAME.stamp last, so the build reruns it whenever that file is missing.
"""
import os


def take_option(args, name):
    """Removes `name VALUE` from the argument list and returns VALUE (None when absent)."""
    if name not in args:
        return None
    i = args.index(name)
    value = args[i + 1]
    del args[i:i + 2]
    return value


def write_file(path, data):
    """Writes bytes through a temporary file, so an interrupted build leaves no half a file."""
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def write_stamp(gen_dir, tool, text="ok"):
    """Marks the tool's outputs complete."""
    with open(os.path.join(gen_dir, tool + ".stamp"), "w") as f:
        f.write(text + "\n")
