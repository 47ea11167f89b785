#!/usr/bin/env python3
"""Derives two data files of the stand-in compiler from a checkout of
PureBasic's public repository (its git directory or a work tree):

  windows_api.def              every Windows function that PureBasic imports
                               (Documentation/Imports/Windows/*.pb): name,
                               DLL, parameter types, result type, and whether
                               a unicode program calls the wide export.
  ../tests/resident_values.txt the residents' value of every constant and the
                               fields of every structure that builtins.def
                               names (Residents/Common.pb,
                               Residents/Windows/PureBasic.pb,
                               Residents/Windows/Windows.pb), read by the
                               test that holds builtins.def to them.

Usage: derive_purebasic_tables.py PUREBASIC_GIT_DIR_OR_TREE
Run it again when builtins.def gains a constant or a structure.
"""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
IMPORTS = "Documentation/Imports/Windows"
RESIDENTS = ["Residents/Common.pb", "Residents/Windows/PureBasic.pb", "Residents/Windows/Windows.pb"]

# Compiler constants of an x86 Windows build, for the residents' CompilerIf.
COMPILER = {"pb_compiler_os": 1, "pb_compiler_processor": 2, "pb_compiler_unicode": 1}


class Source:
    def __init__(self, root):
        self.root = root
        self.git = not os.path.isdir(os.path.join(root, "Documentation"))

    def run(self, *args):
        return subprocess.run(["git", "--git-dir=" + self.root] + list(args), check=True,
                              capture_output=True).stdout

    def commit(self):
        if self.git:
            return self.run("rev-parse", "HEAD").decode().strip()
        return "a work tree"

    def list(self, folder):
        if self.git:
            return [p for p in self.run("ls-tree", "--name-only", "HEAD", folder + "/").decode().split("\n") if p]
        return [folder + "/" + p for p in sorted(os.listdir(os.path.join(self.root, folder)))]

    def text(self, path):
        data = self.run("show", "HEAD:" + path) if self.git else open(os.path.join(self.root, path), "rb").read()
        return data.decode("utf-8-sig", errors="replace")


# ---- Windows functions ------------------------------------------------------

ROW = re.compile(r"^\s*(Api|ApiC|AnsiWide|AnsiWideWierd|Wide)\(\s*(\w+)\s*,\s*(\.\w+)?\(([^)]*)\)\s*(?:,\s*(\d+))?\s*\)")
LETTERS = {"": "i", "i": "i", "l": "l", "q": "q", "d": "d", "f": "f", "p-variant": "v"}


def parameter_letter(parameter):
    parameter = parameter.strip()
    type_ = parameter.split(".", 1)[1].lower() if "." in parameter else ""
    if type_ not in LETTERS:
        raise ValueError("unknown parameter type: " + parameter)
    return LETTERS[type_]


def windows_functions(source):
    rows = []
    for path in source.list(IMPORTS):
        if not path.endswith(".pb"):
            continue
        library = None
        for line in source.text(path).splitlines():
            m = re.match(r'\s*Import\s+"([^"]+)"', line)
            if m:
                library = m.group(1)
                continue
            m = ROW.match(line)
            if not m:
                continue
            form, name, result, parameters = m.group(1), m.group(2), (m.group(3) or ".i")[1:].lower(), m.group(4)
            letters = "".join(parameter_letter(p) for p in parameters.split(",") if p.strip())
            dll = re.sub(r"\.lib$", "", library, flags=re.I).lower() + ".dll"
            rows.append((name, dll, letters, LETTERS[result], "Plain" if form in ("Api", "ApiC") else "Wide"))
    rows.sort(key=lambda r: r[0].lower())
    for a, b in zip(rows, rows[1:]):
        if a[0].lower() == b[0].lower():
            raise ValueError("two Windows functions of one name: " + a[0])
    return rows


def write_windows_api(source, rows):
    out = [
        "// Every Windows function PureBasic imports, as Name_(): derived by",
        "// derive_purebasic_tables.py from PureBasic's public repository, commit",
        "// " + source.commit() + ", " + IMPORTS + "/*.pb",
        "// (the lists of name, parameters, stack bytes and ANSI/wide form). Do not edit:",
        "// derive it again.",
        "//",
        "// WINDOWS_API(name, dll, parameter types, result type, form), sorted by the",
        "// folded name. Types, one letter per parameter: i integer or pointer, l long,",
        "// q quad, d double, f float, v variant. Form Wide: a unicode program calls",
        "// nameW; Plain: name.",
    ]
    for name, dll, letters, result, form in rows:
        out.append('WINDOWS_API(%s, "%s", "%s", \'%s\', %s)' % (name, dll, letters, result, form))
    with open(os.path.join(HERE, "windows_api.def"), "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")


# ---- Resident constants and structures --------------------------------------

TOKEN = re.compile(r'\s*(?:(\$[0-9A-Fa-f]+)|(%[01]+)|(\d+\.\d*)|(\d+)|(#\w+\$?)|("[^"]*")|(\w+)|(<<|>>|<>|<=|>=|[-+*/|&!~()=<>,]))')


class Evaluator:
    """The constant expressions the residents use: numbers, #constants,
    Chr(), + - * / | & << >> ~, comparisons for CompilerIf, And/Or."""

    def __init__(self, constants):
        self.constants = constants

    def tokens(self, text):
        out, pos = [], 0
        text = text.rstrip()
        while pos < len(text):
            m = TOKEN.match(text, pos)
            if not m or m.end() == pos:
                raise ValueError("cannot read: " + text)
            pos = m.end()
            hexa, binary, real, dec, const, string, word, op = m.groups()
            if hexa: out.append(("n", int(hexa[1:], 16)))
            elif binary: out.append(("n", int(binary[1:], 2)))
            elif real: out.append(("f", float(real)))
            elif dec: out.append(("n", int(dec)))
            elif const: out.append(("c", const[1:]))
            elif string: out.append(("s", string[1:-1]))
            elif word: out.append(("w", word.lower()))
            else: out.append(("o", op))
        return out

    def value(self, text):
        self.toks, self.at = self.tokens(text), 0
        v = self.logical()
        if self.at != len(self.toks):
            raise ValueError("cannot read: " + text)
        return v

    def peek(self):
        return self.toks[self.at] if self.at < len(self.toks) else (None, None)

    def take(self):
        t = self.peek()
        self.at += 1
        return t

    def binary(self, operators, lower):
        v = lower()
        while self.peek()[0] in ("o", "w") and self.peek()[1] in operators:
            op = self.take()[1]
            w = lower()
            v = {"and": lambda: int(bool(v) and bool(w)), "or": lambda: int(bool(v) or bool(w)),
                 "=": lambda: int(v == w), "<>": lambda: int(v != w), "<": lambda: int(v < w),
                 ">": lambda: int(v > w), "<=": lambda: int(v <= w), ">=": lambda: int(v >= w),
                 "+": lambda: v + w, "-": lambda: v - w, "*": lambda: v * w, "/": lambda: v // w,
                 "|": lambda: v | w, "&": lambda: v & w, "<<": lambda: v << w, ">>": lambda: v >> w,
                 "!": lambda: v ^ w}[op]()
        return v

    def logical(self): return self.binary(("and", "or"), self.comparison)
    def comparison(self): return self.binary(("=", "<>", "<", ">", "<=", ">="), self.additive)
    def additive(self): return self.binary(("+", "-"), self.multiplicative)
    def multiplicative(self): return self.binary(("*", "/"), self.bitwise)
    def bitwise(self): return self.binary(("|", "&"), self.shift)
    def shift(self): return self.binary(("<<", ">>", "!"), self.unary)

    def unary(self):
        kind, v = self.peek()
        if kind == "o" and v in ("-", "~"):
            self.take()
            x = self.unary()
            return -x if v == "-" else ~x
        return self.primary()

    def primary(self):
        kind, v = self.take()
        if kind in ("n", "f", "s"):
            return v
        if kind == "c":
            key = v.lower()
            if key in COMPILER:
                return COMPILER[key]
            if key not in self.constants:
                raise KeyError(v)
            return self.constants[key][0]
        if kind == "w" and v == "chr":
            self.take()
            code = self.logical()
            self.take()
            return chr(code)
        if kind == "o" and v == "(":
            x = self.logical()
            self.take()
            return x
        raise ValueError("unexpected %r" % (v,))


def strip_comment(line):
    out, quoted = [], False
    for c in line:
        if c == '"':
            quoted = not quoted
        if c == ";" and not quoted:
            break
        out.append(c)
    return "".join(out)


def read_residents(source):
    constants, structures = {}, {}
    evaluator = Evaluator(constants)
    for path in RESIDENTS:
        lines = source.text(path).splitlines()
        active = [True]  # CompilerIf nesting: is this branch compiled
        taken = [True]   # has a branch of this CompilerIf been compiled
        enum = None
        structure = None
        in_macro = False
        for raw in lines:
            for statement in strip_comment(raw).split(":"):
                s = statement.strip()
                word = s.split(None, 1)[0].lower() if s else ""
                if word in ("macro", "endmacro"):
                    in_macro = word == "macro"
                    continue
                if in_macro:
                    continue
                if word == "compilerif":
                    ok = active[-1] and bool(evaluator.value(s[len("CompilerIf"):]))
                    active.append(ok)
                    taken.append(ok)
                    continue
                if word == "compilerelseif":
                    ok = active[-2] and not taken[-1] and bool(evaluator.value(s[len("CompilerElseIf"):]))
                    active[-1] = ok
                    taken[-1] = taken[-1] or ok
                    continue
                if word == "compilerelse":
                    active[-1] = active[-2] and not taken[-1]
                    continue
                if word == "compilerendif":
                    active.pop()
                    taken.pop()
                    continue
                if not active[-1] or not s:
                    continue
                if word == "enumeration":
                    rest = s[len("Enumeration"):].strip()
                    step = 1
                    m = re.match(r"(.*?)\s+Step\s+(.*)", rest, re.I)
                    if m:
                        rest, step = m.group(1), evaluator.value(m.group(2))
                    enum = [evaluator.value(rest) if rest and not rest.startswith("#") else 0, step]
                    continue
                if word == "endenumeration":
                    enum = None
                    continue
                if word == "structure":
                    structure = (s.split()[1], [])
                    continue
                if word == "endstructure":
                    structures[structure[0].lower()] = (structure[0], structure[1], path)
                    structure = None
                    continue
                if structure is not None:
                    structure[1].append(s.split()[0])
                    continue
                m = re.match(r"#(\w+\$?)\s*(?:=\s*(.*))?$", s)
                if not m:
                    continue
                name, expression = m.group(1), m.group(2)
                try:
                    if expression is None:
                        if enum is None:
                            continue
                        value = enum[0]
                    else:
                        value = evaluator.value(expression)
                except (KeyError, ValueError, ZeroDivisionError, TypeError):
                    continue
                if enum is not None and isinstance(value, int):
                    enum[0] = value + enum[1]
                constants[name.lower()] = (value, name, path)
    return constants, structures


def builtin_names():
    constants, structures = [], []
    for line in open(os.path.join(HERE, "builtins.def"), encoding="utf-8"):
        m = re.match(r"\s*(CONSTANT|STRING_CONSTANT|STRUCTURE)\((\w+)", line)
        if m:
            if m.group(1) == "STRUCTURE":
                structures.append(m.group(2))
            else:
                constants.append(m.group(2) + ("$" if m.group(1) == "STRING_CONSTANT" else ""))
    return constants, structures


def quoted(text):
    return '"' + "".join(c if 32 <= ord(c) < 127 and c not in '"\\' else "\\x%02X" % ord(c) for c in text) + '"'


def write_resident_values(source, constants, structures):
    names, structure_names = builtin_names()
    out = [
        "# The residents' value of every constant and the fields of every structure",
        "# that builtins.def names: derived by language/derive_purebasic_tables.py",
        "# from PureBasic's public repository, commit " + source.commit() + ",",
        "# " + ", ".join(RESIDENTS) + " (x86, unicode, Windows).",
        "# Do not edit: derive it again. A name the residents lack has no line.",
        "# #name value | #name$ \"text\" | structure name field.type ...",
    ]
    missing = []
    for name in names:
        entry = constants.get(name.lower())
        if entry is None:
            missing.append("#" + name)
            continue
        value, spelled, path = entry
        if isinstance(value, str):
            out.append("#%s %s" % (spelled, quoted(value)))
        elif isinstance(value, int):
            out.append("#%s %d" % (spelled, value))
    for name in structure_names:
        entry = structures.get(name.lower())
        if entry is None:
            missing.append(name)
            continue
        out.append("structure %s %s" % (entry[0], " ".join(entry[1])))
    with open(os.path.join(HERE, "..", "tests", "resident_values.txt"), "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    return missing


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    source = Source(sys.argv[1])
    rows = windows_functions(source)
    write_windows_api(source, rows)
    constants, structures = read_residents(source)
    missing = write_resident_values(source, constants, structures)
    print("%d Windows functions, %d resident constants read" % (len(rows), len(constants)))
    if missing:
        print("not in the residents: " + " ".join(missing))


if __name__ == "__main__":
    main()
