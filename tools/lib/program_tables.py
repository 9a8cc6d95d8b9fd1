"""The program's own tables, read from its C++ sources, so that the art and the pages the tools
make always match what the program does with them: where its buttons sit, which page files it
opens. A table the tools cannot find or read stops the build.
"""
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def source(relative):
    """The file's text with its comments taken out."""
    path = os.path.join(ROOT, relative)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"//[^\n]*", "", text)
    return re.sub(r"/\*.*?\*/", "", text, flags=re.S)


def initializer(relative, name):
    """The text between the braces of `name[...] = { ... };`."""
    m = re.search(name + r"\s*\[[^\]]*\]\s*=\s*\{(.*?)\}\s*;", source(relative), re.S)
    if not m:
        raise SystemExit(f"{relative}: no table {name} found")
    return m.group(1)


def defines(relative):
    """{name: value} of the `#define NAME <integer>` lines of a header."""
    return {n: int(v, 0) for n, v in
            re.findall(r"^#define\s+(\w+)\s+(0x[0-9a-fA-F]+|\d+)\b", source(relative), re.M)}


def button_table(relative, name):
    """The BUTTONDEF entries of table `name` as (id, x, y, width, height), ids resolved
    through app/base/ids.h."""
    ids = defines("src/app/base/ids.h")
    rows = []
    for fields in re.findall(r"\{([^{}]*)\}", initializer(relative, name)):
        parts = [p.strip() for p in fields.split(",")]
        if len(parts) != 6:
            raise SystemExit(f"{relative}: {name} entry {{{fields}}} is not a BUTTONDEF")
        ident = ids[parts[1]] if parts[1] in ids else int(parts[1])
        rows.append((ident,) + tuple(int(p) for p in parts[2:]))
    return rows


def command_buttons():
    """CommandButtons: {id name: (x, y, width, height)} in table order."""
    names = {v: n for n, v in defines("src/app/base/ids.h").items() if n.startswith("ID_")}
    return [(names[i], (x, y, w, h))
            for i, x, y, w, h in button_table("src/app/buttons.cpp", "CommandButtons")]


def swatch_places(name):
    """FamilyButtons or ShadeButtons of the picker: their (x, y), in id order."""
    return [(x, y) for _, x, y, _, _ in sorted(button_table("src/page/picker.cpp", name))]


def page_files():
    """PageFiles: the page file names in the program's page order."""
    return re.findall(r'"([^"]+)"', initializer("src/page/page_list.cpp", "PageFiles"))
