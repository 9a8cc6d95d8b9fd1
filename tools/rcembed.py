#!/usr/bin/env python3
"""Embeds the resources a .rc script names into the Linux build, or filters it for windres.

  rcembed.py <rc> <gen-dir> <out.S> <out_table.cpp>
      Writes an assembler file that .incbin's every resource file (file names are relative
      to <gen-dir>) and the C++ table of core/resource_table.h that points at them.
      String-table entries go into the table as type "STRING", name "#<id>".
      A trailing --wasm writes the assembler for WebAssembly (the browser build).
  rcembed.py --windres <rc> <gen-dir> <out.rc>
      Writes a copy of the script with absolute file names, for windres.

Either way a file that does not exist yet is skipped with a warning, so that the build keeps
working while the art is still being made.
"""
import os
import sys

# Memory flags of old resource scripts; they mean nothing to us.
MEMORY_FLAGS = {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE", "PRELOAD", "LOADONCALL"}
# Numbered types as the Windows API numbers them.
NUMBERED_TYPES = {1: "CURSOR", 2: "BITMAP", 3: "ICON", 6: "STRING", 10: "RCDATA"}


class RcError(Exception):
    pass


class Token:
    def __init__(self, kind, value, line):
        self.kind = kind  # "word", "string" or "punct"
        self.value = value
        self.line = line


def unescape(body, line):
    """The text of a quoted .rc string ("" is a quote; C escapes as rc.exe knows them)."""
    out = []
    i = 0
    simple = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "\\": "\\", '"': '"'}
    while i < len(body):
        c = body[i]
        if c == '"':  # the tokenizer only lets doubled quotes through
            out.append('"')
            i += 2
            continue
        if c == "\\" and i + 1 < len(body):
            n = body[i + 1]
            if n in "xX":
                digits = ""
                j = i + 2
                while j < len(body) and len(digits) < 4 and body[j] in "0123456789abcdefABCDEF":
                    digits += body[j]
                    j += 1
                if not digits:
                    raise RcError(f"line {line}: \\x without digits")
                out.append(chr(int(digits, 16)))
                i = j
                continue
            if n in "01234567":
                j = i + 1
                digits = ""
                while j < len(body) and len(digits) < 3 and body[j] in "01234567":
                    digits += body[j]
                    j += 1
                out.append(chr(int(digits, 8)))
                i = j
                continue
            if n in simple:
                out.append(simple[n])
                i += 2
                continue
        out.append(c)
        i += 1
    return "".join(out)


def tokenize(text):
    tokens = []
    i = 0
    line = 1
    n = len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            at_line_start = True
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        if c == "#" and at_line_start:  # preprocessor line: nothing in our script needs one
            end = text.find("\n", i)
            end = n if end < 0 else end
            warn(f"line {line}: ignoring preprocessor line {text[i:end].strip()!r}")
            i = end
            continue
        at_line_start = False
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            if end < 0:
                raise RcError(f"line {line}: unterminated comment")
            line += text.count("\n", i, end)
            i = end + 2
            continue
        if c == '"':
            j = i + 1
            while True:
                if j >= n or text[j] == "\n":
                    raise RcError(f"line {line}: unterminated string")
                if text[j] == '"':
                    if j + 1 < n and text[j + 1] == '"':
                        j += 2
                        continue
                    break
                if text[j] == "\\":
                    j += 2
                    continue
                j += 1
            tokens.append(Token("string", unescape(text[i + 1 : j], line), line))
            i = j + 1
            continue
        if c in ",{}":
            tokens.append(Token("punct", c, line))
            i += 1
            continue
        j = i
        while j < n and not text[j].isspace() and text[j] not in ',{}"':
            j += 1
        tokens.append(Token("word", text[i:j], line))
        i = j
    return tokens


def parse_number(word):
    w = word.upper().rstrip("L")
    try:
        return int(w, 16) if w.startswith("0X") else int(w, 10)
    except ValueError:
        return None


def resource_name(word):
    number = parse_number(word)
    if number is not None:
        if not 0 <= number <= 0xFFFF:
            raise RcError(f"resource number {word} out of range")
        return f"#{number}", number
    return word.upper(), None


def is_begin(tok):
    return tok.kind == "punct" and tok.value == "{" or tok.kind == "word" and tok.value.upper() == "BEGIN"


def is_end(tok):
    return tok.kind == "punct" and tok.value == "}" or tok.kind == "word" and tok.value.upper() == "END"


class Resource:
    def __init__(self, rtype, name, number, line, file=None, text=None, source_name=None):
        self.type = rtype  # upper case
        self.name = name  # upper case, or "#<number>"
        self.number = number
        self.line = line
        self.file = file
        self.text = text
        self.source_name = source_name  # the name as written, for the windres copy
        self.source_type = rtype


def skip_block(tokens, i):
    depth = 0
    while i < len(tokens):
        if is_begin(tokens[i]):
            depth += 1
        elif is_end(tokens[i]):
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    raise RcError("unterminated BEGIN ... END block")


def parse(text):
    """The resources of a script, in order: files and string-table entries."""
    tokens = tokenize(text)
    out = []
    i = 0
    while i < len(tokens):
        tok = tokens[i]
        if tok.kind != "word":
            raise RcError(f"line {tok.line}: unexpected {tok.value!r}")
        if tok.value.upper() == "STRINGTABLE":
            i += 1
            while i < len(tokens) and tokens[i].kind == "word" and tokens[i].value.upper() in MEMORY_FLAGS:
                i += 1
            if i >= len(tokens) or not is_begin(tokens[i]):
                raise RcError(f"line {tok.line}: STRINGTABLE without BEGIN")
            i += 1
            while i < len(tokens) and not is_end(tokens[i]):
                id_tok = tokens[i]
                number = parse_number(id_tok.value) if id_tok.kind == "word" else None
                if number is None or not 0 <= number <= 0xFFFF:
                    raise RcError(f"line {id_tok.line}: bad string id {id_tok.value!r}")
                i += 1
                if i < len(tokens) and tokens[i].kind == "punct" and tokens[i].value == ",":
                    i += 1
                if i >= len(tokens) or tokens[i].kind != "string":
                    raise RcError(f"line {id_tok.line}: string id {number} without text")
                out.append(Resource("STRING", f"#{number}", number, id_tok.line, text=tokens[i].value,
                                    source_name=id_tok.value))
                i += 1
            if i >= len(tokens):
                raise RcError(f"line {tok.line}: STRINGTABLE without END")
            i += 1
            continue
        # name TYPE [flags] "file"
        if i + 1 >= len(tokens) or tokens[i + 1].kind != "word":
            raise RcError(f"line {tok.line}: resource {tok.value!r} without a type")
        name, number = resource_name(tok.value)
        type_word = tokens[i + 1].value
        type_number = parse_number(type_word)
        if type_number is not None:
            rtype = NUMBERED_TYPES.get(type_number, f"#{type_number}")
        else:
            rtype = type_word.upper()
        i += 2
        while i < len(tokens) and tokens[i].kind == "word" and tokens[i].value.upper() in MEMORY_FLAGS:
            i += 1
        if i < len(tokens) and is_begin(tokens[i]):
            warn(f"line {tok.line}: skipping {rtype} {tok.value}: inline resource data is not supported")
            i = skip_block(tokens, i)
            continue
        if i >= len(tokens) or tokens[i].kind not in ("string", "word"):
            raise RcError(f"line {tok.line}: resource {tok.value!r} without a file name")
        res = Resource(rtype, name, number, tok.line, file=tokens[i].value, source_name=tok.value)
        res.source_type = type_word
        out.append(res)
        i += 1
    return out


def warn(message):
    print(f"rcembed: warning: {message}", file=sys.stderr)


def resolve(resources, gen_dir):
    """Keeps the first of duplicate resources and those whose file exists (with its absolute path)."""
    seen = set()
    kept = []
    for res in resources:
        key = (res.type, res.name)
        if key in seen:
            warn(f"line {res.line}: duplicate {res.type} {res.name} ignored")
            continue
        seen.add(key)
        if res.file is not None:
            path = os.path.abspath(os.path.join(gen_dir, res.file.replace("\\", "/")))
            if not os.path.isfile(path):
                warn(f"line {res.line}: {res.type} {res.name}: {res.file} does not exist yet; skipped")
                continue
            res.path = path
            res.size = os.path.getsize(path)
            if res.size >= 1 << 32:
                raise RcError(f"{res.file} is too large to embed")
        kept.append(res)
    return kept


def c_string(text):
    out = ['"']
    for b in text.encode("utf-8"):
        ch = chr(b)
        if ch in '"\\':
            out.append("\\" + ch)
        elif 32 <= b < 127 and ch != "?":  # '?' would risk trigraphs in old compilers
            out.append(ch)
        else:
            out.append(f"\\{b:03o}")
    out.append('"')
    return "".join(out)


def asm_string(text):
    out = ['"']
    for ch in text:
        if ch in '"\\':
            out.append("\\" + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            out.append("".join(f"\\{b:03o}" for b in ch.encode("utf-8")))
    out.append('"')
    return "".join(out)


def write_if_changed(path, text):
    """Writes atomically; an unchanged file is only touched, so that make sees it is up to date."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                os.utime(path)
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def embed(rc_path, resources, out_s, out_cpp, wasm=False):
    origin = os.path.basename(rc_path)
    s = [f"/* Resources of {origin}, written by tools/rcembed.py. */"]
    if not wasm:
        s.append('\t.section .rodata.tb_resources,"a",@progbits')
    cpp = [f"// Resources of {origin}, written by tools/rcembed.py.",
           '#include "core/resource_table.h"', "", 'extern "C" {']
    for k, res in enumerate(resources):
        if res.file is None:
            continue
        label = f"tbw_resource_{k}"
        # WebAssembly's assembler wants a data section per symbol and the symbol's size.
        end = f".L{label}_end" if wasm else f"{label}_end"
        if wasm:
            s.append(f'\t.section .rodata.{label},"",@')
        s += [f"\t.globl {label}", f"\t.hidden {label}", "\t.balign 16", f"{label}:",
              f"\t.incbin {asm_string(res.path)}", f"{end}:"]
        if wasm:
            s.append(f"\t.size {label}, {end} - {label}")
        s += [
              # The table below records the size seen when it was written; a file that has
              # changed since then must not be embedded with a stale size.
              f"\t.if ({end} - {label}) - {res.size}",
              f'\t.error "{os.path.basename(res.path)} changed after the resource table was written"',
              "\t.endif"]
        cpp.append(f"extern const uint8_t {label}[];")
    cpp += ["}", "", "namespace tbw {", ""]
    for k, res in enumerate(resources):
        if res.text is not None:
            data = ", ".join(str(b) for b in res.text.encode("utf-8") + b"\0")
            cpp.append(f"static const uint8_t kString{k}[] = {{{data}}};")
    cpp += ["", "const EmbeddedResource kEmbeddedResources[] = {"]
    for k, res in enumerate(resources):
        if res.file is not None:
            data, size = f"tbw_resource_{k}", res.size
        else:
            data, size = f"kString{k}", len(res.text.encode("utf-8"))
        cpp.append(f"    {{{c_string(res.type)}, {c_string(res.name)}, {data}, {size}u}},")
    if not resources:
        cpp.append("    {nullptr, nullptr, nullptr, 0},")
    cpp += ["};", f"const unsigned kEmbeddedResourceCount = {len(resources)};", "", "}  // namespace tbw", ""]
    if not wasm:
        s.append('\t.section .note.GNU-stack,"",@progbits')
    s.append("")
    write_if_changed(out_s, "\n".join(s))
    write_if_changed(out_cpp, "\n".join(cpp))


def rc_quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '""').replace("\n", "\\n").replace("\t", "\\t") + '"'


def windres_copy(rc_path, resources, out_rc):
    lines = [f"// {os.path.basename(rc_path)} with absolute file names, written by tools/rcembed.py.", ""]
    strings = []
    for res in resources:
        if res.text is not None:
            strings.append(res)
            continue
        lines.append(f"{res.source_name} {res.source_type} {rc_quote(res.path)}")
    if strings:
        lines += ["", "STRINGTABLE", "BEGIN"]
        lines += [f"  {res.number} {rc_quote(res.text)}" for res in strings]
        lines.append("END")
    write_if_changed(out_rc, "\n".join(lines) + "\n")


def main(argv):
    try:
        if len(argv) == 5 and argv[1] == "--windres":
            rc_path, gen_dir, out_rc = argv[2:]
            with open(rc_path, encoding="utf-8") as f:
                resources = resolve(parse(f.read()), gen_dir)
            windres_copy(rc_path, resources, out_rc)
        elif len(argv) == 5 or (len(argv) == 6 and argv[5] == "--wasm"):
            rc_path, gen_dir, out_s, out_cpp = argv[1:5]
            with open(rc_path, encoding="utf-8") as f:
                resources = resolve(parse(f.read()), gen_dir)
            embed(rc_path, resources, out_s, out_cpp, wasm=len(argv) == 6)
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except (RcError, OSError) as e:
        print(f"rcembed: {rc_path}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
