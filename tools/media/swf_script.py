"""A compiler for the ActionScript 1/2 our movies are written in, to AVM1
bytecode through swf_actions. It takes statements (var, function, if/else,
while, do/while, for, for-in, break, continue, return, blocks) and
expressions (assignments and compound assignments, ?:, || and &&, the
comparisons, arithmetic and bit operators, unary and ++/--, calls, method
calls, new, member access, array and object literals, function values),
and turns the global functions the format has actions for (trace,
gotoAndPlay, gotoAndStop, play, stop, nextFrame, prevFrame, getURL,
fscommand, getTimer, random, int, stopAllSounds, removeMovieClip,
duplicateMovieClip, startDrag, stopDrag) into those actions. Functions
become DefineFunction2 with their parameters and locals in registers
(by name instead when a function holds another function, whose scope
chain must see them), or DefineFunction for movies before SWF 7. No
classes, switch, with or try.

    compile_script(source) -> bytes for DoAction, button or clip actions"""
import re

from swf_actions import UNDEFINED, Assembler, Register

TOKEN = re.compile(r"""
    (?P<space>\s+|//[^\n]*|/\*.*?\*/)
  | (?P<number>0[xX][0-9a-fA-F]+|(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)
  | (?P<string>"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*')
  | (?P<name>[A-Za-z_$][A-Za-z0-9_$]*)
  | (?P<op>>>>=|===|!==|>>>|<<=|>>=|\+\+|--|&&|\|\||[-+*/%&|^<>=!]=|<<|>>|[-+*/%&|^~!<>=?:;,.(){}\[\]])
""", re.S | re.X)

KEYWORDS = {"var", "function", "if", "else", "while", "do", "for", "in", "break", "continue", "return",
            "new", "typeof", "delete", "void", "true", "false", "null", "undefined", "this", "instanceof"}

BINARY = [  # lowest first: (operators, action names)
    {"|": ["BitOr"]}, {"^": ["BitXor"]}, {"&": ["BitAnd"]},
    {"==": ["Equals2"], "!=": ["Equals2", "Not"], "===": ["StrictEquals"], "!==": ["StrictEquals", "Not"]},
    {"<": ["Less2"], ">": ["Greater"], "<=": ["Greater", "Not"], ">=": ["Less2", "Not"],
     "instanceof": ["InstanceOf"]},
    {"<<": ["BitLShift"], ">>": ["BitRShift"], ">>>": ["BitURShift"]},
    {"+": ["Add2"], "-": ["Subtract"]},
    {"*": ["Multiply"], "/": ["Divide"], "%": ["Modulo"]},
]
COMPOUND = {"+=": "+", "-=": "-", "*=": "*", "/=": "/", "%=": "%", "&=": "&", "|=": "|", "^=": "^",
            "<<=": "<<", ">>=": ">>", ">>>=": ">>>"}
ALL_BINARY = {op: names for level in BINARY for op, names in level.items()}

# Global functions that are actions: name -> (argument count, action names, leaves a value).
ACTION_FUNCTIONS = {
    "play": (0, ["Play"], False), "stop": (0, ["Stop"], False), "nextFrame": (0, ["NextFrame"], False),
    "prevFrame": (0, ["PrevFrame"], False), "stopAllSounds": (0, ["StopSounds"], False),
    "stopDrag": (0, ["EndDrag"], False), "getTimer": (0, ["GetTime"], True), "trace": (1, ["Trace"], False),
    "random": (1, ["RandomNumber"], True), "int": (1, ["ToInteger"], True),
    "removeMovieClip": (1, ["RemoveSprite"], False), "duplicateMovieClip": (3, ["CloneSprite"], False),
}


class ScriptError(Exception):
    pass


def tokenize(source):
    out, pos, line = [], 0, 1
    while pos < len(source):
        m = TOKEN.match(source, pos)
        if not m:
            raise ScriptError("line %d: unexpected %r" % (line, source[pos]))
        kind, text = m.lastgroup, m.group()
        if kind != "space":
            if kind == "name" and text in KEYWORDS:
                kind = "keyword"
            out.append((kind, text, line))
        line += text.count("\n")
        pos = m.end()
    out.append(("end", "", line))
    return out


def _unquote(text):
    body, out, i = text[1:-1], [], 0
    escapes = {"n": "\n", "t": "\t", "r": "\r", "b": "\b", "f": "\f", "0": "\0"}
    while i < len(body):
        c = body[i]
        if c == "\\":
            n = body[i + 1]
            if n == "u":
                out.append(chr(int(body[i + 2:i + 6], 16)))
                i += 6
                continue
            if n == "x":
                out.append(chr(int(body[i + 2:i + 4], 16)))
                i += 4
                continue
            out.append(escapes.get(n, n))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


# --- Parsing into tuples: (kind, ...) ----------------------------------------

class Parser:
    def __init__(self, source):
        self.tokens, self.i = tokenize(source), 0

    def peek(self, k=0):
        return self.tokens[self.i + k]

    def at(self, *texts):
        kind, text, _ = self.peek()
        return kind in ("op", "keyword") and text in texts

    def take(self, text=None):
        token = self.tokens[self.i]
        if text is not None and (token[0] not in ("op", "keyword") or token[1] != text):
            raise ScriptError("line %d: expected %r, found %r" % (token[2], text, token[1] or "the end"))
        self.i += 1
        return token

    def name(self):
        kind, text, line = self.take()
        if kind != "name":
            raise ScriptError("line %d: expected a name, found %r" % (line, text))
        return text

    def program(self):
        body = []
        while self.peek()[0] != "end":
            body.append(self.statement())
        return body

    def block(self):
        self.take("{")
        body = []
        while not self.at("}"):
            body.append(self.statement())
        self.take("}")
        return body

    def statement(self):
        line = self.peek()[2]
        if self.at("{"):
            return ("block", self.block())
        if self.at(";"):
            self.take()
            return ("block", [])
        if self.at("var"):
            s = self.var_list()
            self.semicolon()
            return s
        if self.at("function") and self.peek(1)[0] == "name":
            self.take()
            name = self.name()
            params, body = self.function_rest()
            return ("function", name, params, body)
        if self.at("if"):
            self.take()
            self.take("(")
            cond = self.expression()
            self.take(")")
            then = self.statement()
            other = None
            if self.at("else"):
                self.take()
                other = self.statement()
            return ("if", cond, then, other)
        if self.at("while"):
            self.take()
            self.take("(")
            cond = self.expression()
            self.take(")")
            return ("while", cond, self.statement())
        if self.at("do"):
            self.take()
            body = self.statement()
            self.take("while")
            self.take("(")
            cond = self.expression()
            self.take(")")
            self.semicolon()
            return ("do", body, cond)
        if self.at("for"):
            return self.for_statement()
        if self.at("break", "continue"):
            kind = self.take()[1]
            self.semicolon()
            return (kind, line)
        if self.at("return"):
            self.take()
            value = None if self.at(";", "}") else self.expression()
            self.semicolon()
            return ("return", value)
        e = self.expression()
        self.semicolon()
        return ("expr", e)

    def semicolon(self):
        if self.at(";"):
            self.take()

    def var_list(self):
        self.take("var")
        items = []
        while True:
            name = self.name()
            value = None
            if self.at("="):
                self.take()
                value = self.assignment()
            items.append(("item", name, value))
            if not self.at(","):
                break
            self.take()
        return ("var", items)

    def for_statement(self):
        self.take("for")
        self.take("(")
        # for (var k in o) / for (k in o)
        if (self.at("var") and self.peek(2)[1] == "in") or (self.peek()[0] == "name" and self.peek(1)[1] == "in"):
            declared = self.at("var")
            if declared:
                self.take()
            name = self.name()
            self.take("in")
            obj = self.expression()
            self.take(")")
            return ("forin", name, declared, obj, self.statement())
        init = None
        if not self.at(";"):
            init = self.var_list() if self.at("var") else ("expr", self.expression())
        self.take(";")
        cond = None if self.at(";") else self.expression()
        self.take(";")
        step = None if self.at(")") else self.expression()
        self.take(")")
        return ("for", init, cond, step, self.statement())

    def function_rest(self):
        self.take("(")
        params = []
        while not self.at(")"):
            params.append(self.name())
            if self.at(":"):  # AS2 type annotation, ignored
                self.take()
                self.name()
            if not self.at(")"):
                self.take(",")
        self.take(")")
        if self.at(":"):
            self.take()
            self.name()
        return params, self.block()

    # Expressions
    def chain(self, op, kind, operand):
        """Operands joined by an operator that groups to the left."""
        e = operand()
        while self.at(op):
            self.take()
            e = (kind, e, operand())
        return e

    def expression(self):
        return self.chain(",", "comma", self.assignment)

    def assignment(self):
        target = self.conditional()
        if self.at("=", *COMPOUND):
            op = self.take()[1]
            if target[0] not in ("name", "member"):
                raise ScriptError("line %d: cannot assign to that" % self.peek()[2])
            value = self.assignment()
            if op != "=":
                value = ("binary", COMPOUND[op], target, value)
            return ("assign", target, value)
        return target

    def conditional(self):
        cond = self.logical_or()
        if self.at("?"):
            self.take()
            a = self.assignment()
            self.take(":")
            b = self.assignment()
            return ("cond", cond, a, b)
        return cond

    def logical_or(self):
        return self.chain("||", "or", self.logical_and)

    def logical_and(self):
        return self.chain("&&", "and", lambda: self.binary(0))

    def binary(self, level):
        if level == len(BINARY):
            return self.unary()
        e = self.binary(level + 1)
        while self.at(*BINARY[level]):
            op = self.take()[1]
            e = ("binary", op, e, self.binary(level + 1))
        return e

    def unary(self):
        if self.at("!", "-", "+", "~", "typeof", "delete", "void"):
            op = self.take()[1]
            operand = self.unary()
            if op == "-" and operand[0] == "number":
                return ("number", -operand[1])
            return ("unary", op, operand)
        if self.at("++", "--"):
            op = self.take()[1]
            return ("incdec", op, self.unary(), True)
        e = self.postfix()
        if self.at("++", "--"):
            return ("incdec", self.take()[1], e, False)
        return e

    def postfix(self):
        if self.at("new"):
            self.take()
            ctor = self.member_chain(self.primary(), calls=False)
            args = self.arguments() if self.at("(") else []
            e = ("new", ctor, args)
        else:
            e = self.primary()
        return self.member_chain(e, calls=True)

    def member_chain(self, e, calls):
        while True:
            if self.at("."):
                self.take()
                e = ("member", e, ("string", self.name_or_keyword()))
            elif self.at("["):
                self.take()
                key = self.expression()
                self.take("]")
                e = ("member", e, key)
            elif calls and self.at("("):
                e = ("call", e, self.arguments())
            else:
                return e

    def name_or_keyword(self):
        kind, text, line = self.take()
        if kind not in ("name", "keyword"):
            raise ScriptError("line %d: expected a property name, found %r" % (line, text))
        return text

    def arguments(self):
        self.take("(")
        args = []
        while not self.at(")"):
            args.append(self.assignment())
            if not self.at(")"):
                self.take(",")
        self.take(")")
        return args

    def primary(self):
        kind, text, line = self.take()
        if kind == "number":
            value = int(text, 16) if text[:2].lower() == "0x" else float(text)
            if isinstance(value, float) and value.is_integer() and "." not in text and "e" not in text.lower():
                value = int(value)
            return ("number", value)
        if kind == "string":
            return ("string", _unquote(text))
        if kind == "name":
            return ("name", text)
        if kind == "keyword":
            if text in ("true", "false"):
                return ("literal", text == "true")
            if text == "null":
                return ("literal", None)
            if text == "undefined":
                return ("literal", UNDEFINED)
            if text == "this":
                return ("name", "this")
            if text == "function":
                params, body = self.function_rest()
                return ("funcvalue", params, body)
        if text == "(":
            e = self.expression()
            self.take(")")
            return e
        if text == "[":
            items = []
            while not self.at("]"):
                items.append(self.assignment())
                if not self.at("]"):
                    self.take(",")
            self.take("]")
            return ("array", items)
        if text == "{":
            pairs = []
            while not self.at("}"):
                k = self.take()
                key = _unquote(k[1]) if k[0] == "string" else k[1]
                self.take(":")
                pairs.append(("pair", key, self.assignment()))
                if not self.at("}"):
                    self.take(",")
            self.take("}")
            return ("object", pairs)
        raise ScriptError("line %d: unexpected %r" % (line, text or "end"))


# --- Code generation --------------------------------------------------------

def _walk(node):
    """Every node of a tree, not entering nested functions' bodies."""
    yield node
    if node[0] in ("funcvalue", "function"):
        return
    for part in node[1:]:
        if isinstance(part, tuple):
            yield from _walk(part)
        elif isinstance(part, list):
            for p in part:
                if isinstance(p, tuple):
                    yield from _walk(p)


def _body_nodes(body):
    for s in body:
        yield from _walk(s)


def _locals(params, body):
    names = list(params)
    for n in _body_nodes(body):
        if n[0] == "var":
            names += [item[1] for item in n[1]]
        elif n[0] == "forin" and n[2]:
            names.append(n[1])
        elif n[0] == "function":
            names.append(n[1])
    out = []
    for n in names:
        if n not in out:
            out.append(n)
    return out


def _uses(body, name):
    return any(n[0] == "name" and n[1] == name for n in _body_nodes(body))


def _has_function(body):
    return any(n[0] in ("funcvalue", "function") for n in _body_nodes(body) if n is not None)


def _hoisted(body):
    """Function declarations first, as they are defined before the code runs."""
    return [s for s in body if s[0] == "function"] + [s for s in body if s[0] != "function"]


class Scope:
    """Where names live: registers of a function, or by name."""

    def __init__(self, registers=None, scratch=0, top=False):
        self.registers = registers or {}
        self.scratch = scratch
        self.top = top


class Compiler:
    def __init__(self, asm, scope, registers=True):
        self.a, self.scope = asm, scope
        self.loops = []  # (continue label, break label, for-in?)
        self.labels = 0
        self.registers = registers  # DefineFunction2 (SWF 7 on); else DefineFunction

    def new_label(self):
        self.labels += 1
        return "L%d" % self.labels

    # Statements
    def statements(self, body):
        for s in _hoisted(body):
            self.statement(s)

    def statement(self, s):
        a, kind = self.a, s[0]
        if kind == "block":
            self.statements(s[1])
        elif kind == "expr":
            self.expr(s[1], value=False)
        elif kind == "var":
            for _, name, value in s[1]:
                if name in self.scope.registers:
                    if value is not None:
                        self.expr(value)
                        a.store_register(self.scope.registers[name]).op("Pop")
                elif value is None:
                    a.push(name).op("DefineLocal2")
                else:
                    a.push(name)
                    self.expr(value)
                    a.op("DefineLocal")
        elif kind == "function":
            _, name, params, body = s
            if self.scope.top:
                self.function(name, params, body)
            elif name in self.scope.registers:
                self.function("", params, body)
                a.store_register(self.scope.registers[name]).op("Pop")
            else:
                a.push(name)
                self.function("", params, body)
                a.op("DefineLocal")
        elif kind == "if":
            _, cond, then, other = s
            otherwise, end = self.new_label(), self.new_label()
            self.expr(cond)
            a.op("Not").if_(otherwise)
            self.statement(then)
            if other is not None:
                a.jump(end)
            a.label(otherwise)
            if other is not None:
                self.statement(other)
                a.label(end)
        elif kind == "while":
            top, end = self.new_label(), self.new_label()
            a.label(top)
            self.expr(s[1])
            a.op("Not").if_(end)
            self.loop(s[2], top, end)
            a.jump(top).label(end)
        elif kind == "do":
            top, check, end = self.new_label(), self.new_label(), self.new_label()
            a.label(top)
            self.loop(s[1], check, end)
            a.label(check)
            self.expr(s[2])
            a.if_(top).label(end)
        elif kind == "for":
            _, init, cond, step, body = s
            top, next_, end = self.new_label(), self.new_label(), self.new_label()
            if init is not None:
                self.statement(init)
            a.label(top)
            if cond is not None:
                self.expr(cond)
                a.op("Not").if_(end)
            self.loop(body, next_, end)
            a.label(next_)
            if step is not None:
                self.expr(step, value=False)
            a.jump(top).label(end)
        elif kind == "forin":
            _, name, declared, obj, body = s
            top, drain, end = self.new_label(), self.new_label(), self.new_label()
            self.expr(obj)
            a.op("Enumerate2").label(top)
            a.store_register(self.scope.scratch).push(None).op("Equals2").if_(end)
            if name in self.scope.registers:
                a.push(Register(self.scope.scratch)).store_register(self.scope.registers[name]).op("Pop")
            else:
                a.push(name, Register(self.scope.scratch)).op("DefineLocal" if declared else "SetVariable")
            self.loops.append((top, drain, True))
            self.statement(body)
            self.loops.pop()
            a.jump(top)
            # A break leaves names on the stack: take them off up to the null.
            a.label(drain).push(None).op("Equals2", "Not").if_(drain)
            a.label(end)
        elif kind in ("break", "continue"):
            if not self.loops:
                raise ScriptError("line %d: %s outside a loop" % (s[1], kind))
            cont, brk, _ = self.loops[-1]
            a.jump(brk if kind == "break" else cont)
        elif kind == "return":
            if s[1] is None:
                a.push(UNDEFINED)
            else:
                self.expr(s[1])
            a.op("Return")
        else:
            raise ScriptError("unknown statement %s" % kind)

    def loop(self, body, cont, brk):
        self.loops.append((cont, brk, False))
        self.statement(body)
        self.loops.pop()

    def function(self, name, params, body):
        """DefineFunction2 for a function (a value on the stack when name is
        ''); DefineFunction, its locals by name, for players before SWF 7."""
        if not self.registers:
            inner = Compiler(Assembler(), Scope(scratch=0), registers=False)
            inner.labels = self.labels
            inner.statements(body)
            self.labels = inner.labels
            self.a.define_function(name, params, inner.a)
            return
        nested = _has_function(body)
        registers, params_out, flags = {}, [], {"suppress_super": True}
        next_register = 1
        if _uses(body, "this") and not nested:
            flags["preload_this"] = True
            registers["this"] = next_register
            next_register += 1
        elif not _uses(body, "this"):
            flags["suppress_this"] = True
        if _uses(body, "arguments") and not nested:
            flags["preload_arguments"] = True
            registers["arguments"] = next_register
            next_register += 1
        elif not _uses(body, "arguments"):
            flags["suppress_arguments"] = True
        for p in params:
            if nested:
                params_out.append((0, p))
            else:
                registers[p] = next_register
                params_out.append((next_register, p))
                next_register += 1
        if not nested:
            for local in _locals([], body):
                if local not in registers:
                    registers[local] = next_register
                    next_register += 1
        scratch = next_register
        inner = Compiler(Assembler(), Scope(registers, scratch), registers=True)
        inner.labels = self.labels
        inner.statements(body)
        self.labels = inner.labels
        self.a.define_function2(name, params_out, inner.a, registers=scratch + 1, **flags)

    # Expressions: each leaves one value on the stack, or none with value=False.
    def expr(self, e, value=True):
        a, kind = self.a, e[0]
        if kind == "assign":
            self.assign(e[1], e[2], value)
            return
        if kind == "incdec":
            self.incdec(e, value)
            return
        if kind == "call":
            leaves = self.call(e)
            if leaves and not value:
                a.op("Pop")
            elif value and not leaves:
                a.push(UNDEFINED)
            return
        if kind == "comma":
            self.expr(e[1], value=False)
            self.expr(e[2], value)
            return
        if kind == "unary" and e[1] == "delete":
            target = e[2]
            if target[0] == "member":
                self.expr(target[1])
                self.key(target[2])
                a.op("Delete")
            elif target[0] == "name":
                a.push(target[1]).op("Delete2")
            else:
                raise ScriptError("cannot delete that")
            if not value:
                a.op("Pop")
            return
        if not value:
            self.expr(e)
            a.op("Pop")
            return
        if kind == "number":
            a.push(e[1])
        elif kind == "string":
            a.push(e[1])
        elif kind == "literal":
            a.push(e[1])
        elif kind == "name":
            if e[1] in self.scope.registers:
                a.push(Register(self.scope.registers[e[1]]))
            else:
                a.push(e[1]).op("GetVariable")
        elif kind == "member":
            self.expr(e[1])
            self.key(e[2])
            a.op("GetMember")
        elif kind == "binary":
            self.expr(e[2])
            self.expr(e[3])
            a.op(*ALL_BINARY[e[1]])
        elif kind == "unary":
            op, operand = e[1], e[2]
            if op == "-":
                a.push(0)
                self.expr(operand)
                a.op("Subtract")
            elif op == "+":
                self.expr(operand)
                a.op("ToNumber")
            elif op == "!":
                self.expr(operand)
                a.op("Not")
            elif op == "~":
                self.expr(operand)
                a.push(-1).op("BitXor")
            elif op == "typeof":
                self.expr(operand)
                a.op("TypeOf")
            elif op == "void":
                self.expr(operand, value=False)
                a.push(UNDEFINED)
        elif kind == "and" or kind == "or":
            end = self.new_label()
            self.expr(e[1])
            a.op("PushDuplicate")
            if kind == "and":
                a.op("Not")
            a.if_(end).op("Pop")
            self.expr(e[2])
            a.label(end)
        elif kind == "cond":
            other, end = self.new_label(), self.new_label()
            self.expr(e[1])
            a.op("Not").if_(other)
            self.expr(e[2])
            a.jump(end).label(other)
            self.expr(e[3])
            a.label(end)
        elif kind == "new":
            _, ctor, args = e
            self.arguments(args)
            if ctor[0] == "member":
                self.expr(ctor[1])
                self.key(ctor[2])
                a.op("NewMethod")
            elif ctor[0] == "name":
                a.push(ctor[1]).op("NewObject")
            else:
                raise ScriptError("cannot construct that")
        elif kind == "array":
            for item in reversed(e[1]):
                self.expr(item)
            a.push(len(e[1])).op("InitArray")
        elif kind == "object":
            for _, key, item in e[1]:
                a.push(key)
                self.expr(item)
            a.push(len(e[1])).op("InitObject")
        elif kind == "funcvalue":
            self.function("", e[1], e[2])
        else:
            raise ScriptError("unknown expression %s" % kind)

    def key(self, key):
        self.expr(key)

    def arguments(self, args):
        for arg in reversed(args):
            self.expr(arg)
        self.a.push(len(args))

    def call(self, e):
        """Emits a call; returns whether it leaves a value."""
        a, callee, args = self.a, e[1], e[2]
        if callee[0] == "name" and callee[1] not in self.scope.registers:
            name = callee[1]
            special = self.action_function(name, args)
            if special is not None:
                return special
            self.arguments(args)
            a.push(name).op("CallFunction")
            return True
        if callee[0] == "member":
            self.arguments(args)
            self.expr(callee[1])
            self.key(callee[2])
            a.op("CallMethod")
            return True
        self.arguments(args)
        self.expr(callee)
        a.push(UNDEFINED).op("CallMethod")
        return True

    def action_function(self, name, args):
        """The global functions the format has actions for; None for others."""
        a = self.a
        if name in ("gotoAndPlay", "gotoAndStop") and len(args) == 1:
            target = args[0]
            play = name == "gotoAndPlay"
            if target[0] == "number" and isinstance(target[1], int):
                a.goto_frame(target[1] - 1)
                if play:
                    a.op("Play")
            elif target[0] == "string":
                a.goto_label(target[1])
                if play:
                    a.op("Play")
            else:
                self.expr(target)
                a.goto_frame2(play=play)
            return False
        if name == "getURL" and 1 <= len(args) <= 2:
            if all(x[0] == "string" for x in args):
                a.get_url(args[0][1], args[1][1] if len(args) > 1 else "")
            else:
                self.expr(args[0])
                self.expr(args[1]) if len(args) > 1 else a.push("")
                a.get_url2()
            return False
        if name == "fscommand" and 1 <= len(args) <= 2:
            if all(x[0] == "string" for x in args):
                a.get_url("FSCommand:" + args[0][1], args[1][1] if len(args) > 1 else "")
            else:
                a.push("FSCommand:")
                self.expr(args[0])
                a.op("StringAdd")
                self.expr(args[1]) if len(args) > 1 else a.push("")
                a.get_url2()
            return False
        if name == "startDrag" and len(args) in (1, 2, 6):
            # StartDrag pops the target, lock, constrain flag, then the box's
            # bottom, right, top and left.
            if len(args) == 6:
                for x in args[2:]:
                    self.expr(x)
                a.push(1)
            else:
                a.push(0)
            self.expr(args[1] if len(args) > 1 else ("literal", False))
            self.expr(args[0])
            a.op("StartDrag")
            return False
        if name in ACTION_FUNCTIONS:
            count, names, leaves = ACTION_FUNCTIONS[name]
            if len(args) != count:
                raise ScriptError("%s takes %d arguments" % (name, count))
            for x in args:
                self.expr(x)
            if name == "duplicateMovieClip":
                # CloneSprite takes target, name, depth with the depth on top:
                # pushed as given and the depth raised by 16384 as Flash does.
                a.push(16384).op("Add2")
            a.op(*names)
            return leaves
        return None

    # Stores
    def assign(self, target, value, keep):
        a = self.a
        if target[0] == "name":
            name = target[1]
            if name in self.scope.registers:
                self.expr(value)
                a.store_register(self.scope.registers[name])
                if not keep:
                    a.op("Pop")
            else:
                a.push(name)
                self.expr(value)
                if keep:
                    a.store_register(self.scope.scratch)
                a.op("SetVariable")
                if keep:
                    a.push(Register(self.scope.scratch))
        else:
            self.expr(target[1])
            self.key(target[2])
            self.expr(value)
            if keep:
                a.store_register(self.scope.scratch)
            a.op("SetMember")
            if keep:
                a.push(Register(self.scope.scratch))

    def incdec(self, e, keep):
        _, op, target, prefix = e
        action = "Increment" if op == "++" else "Decrement"
        a = self.a
        scratch = Register(self.scope.scratch)
        if target[0] == "name" and target[1] in self.scope.registers:
            r = self.scope.registers[target[1]]
            a.push(Register(r))
            if keep and not prefix:
                a.op("PushDuplicate")
            a.op(action).store_register(r)
            if not keep or not prefix:
                a.op("Pop")
            return
        if target[0] == "name":
            a.push(target[1], target[1]).op("GetVariable")
        elif target[0] == "member":
            self.expr(target[1])
            self.key(target[2])
            self.expr(target[1])
            self.key(target[2])
            a.op("GetMember")
        else:
            raise ScriptError("cannot %s that" % op)
        if keep and not prefix:
            a.store_register(self.scope.scratch)
        a.op(action)
        if keep and prefix:
            a.store_register(self.scope.scratch)
        a.op("SetVariable" if target[0] == "name" else "SetMember")
        if keep:
            a.push(scratch)


def compile_to(asm, source, version=8):
    """Appends the compiled script to an Assembler (for scripts that add
    hand-written actions); functions for the SWF version given."""
    Compiler(asm, Scope(scratch=0, top=True), registers=version >= 7).statements(Parser(source).program())
    return asm


def compile_script(source, pool=True, version=8):
    """The script's actions, with a ConstantPool and the end byte."""
    return compile_to(Assembler(pool=pool), source, version).assemble()
