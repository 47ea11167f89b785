"""An assembler for ActionScript 1/2 bytecode (the actions of SWF 3-10):
every action by name from one table, Push with each kind of value, an
automatic ConstantPool, labels for If and Jump, blocks for DefineFunction,
DefineFunction2, With and Try. The bytes end with the end-of-actions byte
and can go into DoAction, DoInitAction, button and clip actions.

    a = Assembler()
    a.push("x", 1.5).op("SetVariable")
    a.label("top").push("x").op("GetVariable").push(10).op("Less2").op("Not").if_("done")
    ...
    a.jump("top").label("done")
    data = a.assemble()
"""
import struct

# Actions without data (code below 0x80), by name.
SIMPLE = {
    "NextFrame": 0x04, "PrevFrame": 0x05, "Play": 0x06, "Stop": 0x07, "ToggleQuality": 0x08, "StopSounds": 0x09,
    "Add": 0x0A, "Subtract": 0x0B, "Multiply": 0x0C, "Divide": 0x0D, "Equals": 0x0E, "Less": 0x0F, "And": 0x10,
    "Or": 0x11, "Not": 0x12, "StringEquals": 0x13, "StringLength": 0x14, "StringExtract": 0x15, "Pop": 0x17,
    "ToInteger": 0x18, "GetVariable": 0x1C, "SetVariable": 0x1D, "SetTarget2": 0x20, "StringAdd": 0x21,
    "GetProperty": 0x22, "SetProperty": 0x23, "CloneSprite": 0x24, "RemoveSprite": 0x25, "Trace": 0x26,
    "StartDrag": 0x27, "EndDrag": 0x28, "StringLess": 0x29, "Throw": 0x2A, "CastOp": 0x2B, "ImplementsOp": 0x2C,
    "RandomNumber": 0x30, "MBStringLength": 0x31, "CharToAscii": 0x32, "AsciiToChar": 0x33, "GetTime": 0x34,
    "MBStringExtract": 0x35, "MBCharToAscii": 0x36, "MBAsciiToChar": 0x37, "Delete": 0x3A, "Delete2": 0x3B,
    "DefineLocal": 0x3C, "CallFunction": 0x3D, "Return": 0x3E, "Modulo": 0x3F, "NewObject": 0x40,
    "DefineLocal2": 0x41, "InitArray": 0x42, "InitObject": 0x43, "TypeOf": 0x44, "TargetPath": 0x45,
    "Enumerate": 0x46, "Add2": 0x47, "Less2": 0x48, "Equals2": 0x49, "ToNumber": 0x4A, "ToString": 0x4B,
    "PushDuplicate": 0x4C, "StackSwap": 0x4D, "GetMember": 0x4E, "SetMember": 0x4F, "Increment": 0x50,
    "Decrement": 0x51, "CallMethod": 0x52, "NewMethod": 0x53, "InstanceOf": 0x54, "Enumerate2": 0x55,
    "BitAnd": 0x60, "BitOr": 0x61, "BitXor": 0x62, "BitLShift": 0x63, "BitRShift": 0x64, "BitURShift": 0x65,
    "StrictEquals": 0x66, "Greater": 0x67, "StringGreater": 0x68, "Extends": 0x69, "Call": 0x9E,
}

# Actions with data, by name: their codes.
WITH_DATA = {
    "GotoFrame": 0x81, "GetURL": 0x83, "StoreRegister": 0x87, "ConstantPool": 0x88, "WaitForFrame": 0x8A,
    "SetTarget": 0x8B, "GoToLabel": 0x8C, "WaitForFrame2": 0x8D, "DefineFunction2": 0x8E, "Try": 0x8F,
    "With": 0x94, "Push": 0x96, "Jump": 0x99, "GetURL2": 0x9A, "DefineFunction": 0x9B, "If": 0x9D,
    "GotoFrame2": 0x9F,
}
NAMES = {code: name for name, code in list(SIMPLE.items()) + list(WITH_DATA.items())}

# DefineFunction2's flags, by name (the first byte's top bit first, then PreloadGlobal).
FUNCTION2_FLAGS = {"preload_parent": 0x8000, "preload_root": 0x4000, "suppress_super": 0x2000,
                   "preload_super": 0x1000, "suppress_arguments": 0x0800, "preload_arguments": 0x0400,
                   "suppress_this": 0x0200, "preload_this": 0x0100, "preload_global": 0x0001}
# The registers preloaded values take, in this order, from register 1.
PRELOAD_ORDER = ["preload_this", "preload_arguments", "preload_super", "preload_root", "preload_parent",
                 "preload_global"]

# GetURL2's ways of sending variables.
SEND_METHODS = {None: 0, "GET": 1, "POST": 2}


class Undefined:
    def __repr__(self):
        return "undefined"


UNDEFINED = Undefined()


class Register:
    def __init__(self, number):
        assert 0 <= number < 256
        self.number = number


class Float32:
    """A number pushed as a 32-bit float (Push type 1)."""

    def __init__(self, value):
        self.value = value


class Literal:
    """A string pushed as it is (Push type 0), not from the constant pool."""

    def __init__(self, text):
        self.text = text


def string(text):
    data = text.encode("utf-8")
    assert b"\0" not in data
    return data + b"\0"


def double(value):
    """DOUBLE as the format stores it: the high 32 bits first, each half little-endian."""
    raw = struct.pack("<d", value)
    return raw[4:] + raw[:4]


def record(code, data=b""):
    if code < 0x80:
        assert not data
        return bytes((code,))
    return bytes((code,)) + struct.pack("<H", len(data)) + data


class Assembler:
    """A list of actions; blocks (functions, With, Try) are Assemblers of
    their own. Methods return the assembler, so calls chain."""

    def __init__(self, pool=True):
        self.items = []  # (kind, ...)
        self.pool = pool

    # --- plain actions ---
    def op(self, *names):
        for name in names:
            if name in SIMPLE:
                self.items.append(("raw", record(SIMPLE[name])))
            else:
                raise KeyError("%s takes data: use its own method" % name)
        return self

    def raw(self, name, data=b""):
        """An action with its data as given."""
        self.items.append(("raw", record(WITH_DATA[name], data)))
        return self

    def push(self, *values):
        """Push: str (from the constant pool when pooling), Literal, int
        (32-bit integer), float (double), Float32, bool, None (null),
        UNDEFINED, Register."""
        if values:
            if self.items and self.items[-1][0] == "push":
                # One Push record takes several values, as compilers write them.
                self.items[-1] = ("push", self.items[-1][1] + tuple(values))
            else:
                self.items.append(("push", tuple(values)))
        return self

    def label(self, name):
        self.items.append(("label", name))
        return self

    def jump(self, label):
        self.items.append(("branch", "Jump", label))
        return self

    def if_(self, label):
        """If: pops a value and goes to the label when it is true."""
        self.items.append(("branch", "If", label))
        return self

    def store_register(self, number):
        return self.raw("StoreRegister", bytes((number,)))

    def goto_frame(self, frame):
        """GotoFrame: frame counts from 0."""
        return self.raw("GotoFrame", struct.pack("<H", frame))

    def goto_label(self, name):
        return self.raw("GoToLabel", string(name))

    def goto_frame2(self, play=False, scene_bias=0):
        flags = (0x02 if scene_bias else 0) | (0x01 if play else 0)
        return self.raw("GotoFrame2", bytes((flags,)) + (struct.pack("<H", scene_bias) if scene_bias else b""))

    def get_url(self, url, target=""):
        return self.raw("GetURL", string(url) + string(target))

    def get_url2(self, method=None, load_target=False, load_variables=False):
        flags = (SEND_METHODS[method] << 6) | (0x02 if load_target else 0) | (0x01 if load_variables else 0)
        return self.raw("GetURL2", bytes((flags,)))

    def set_target(self, name):
        return self.raw("SetTarget", string(name))

    def wait_for_frame(self, frame, skip):
        return self.raw("WaitForFrame", struct.pack("<HB", frame, skip))

    def wait_for_frame2(self, skip):
        return self.raw("WaitForFrame2", bytes((skip,)))

    # --- blocks ---
    def define_function(self, name, params, body):
        """DefineFunction: name ('' for a function value), parameter names, body Assembler."""
        self.items.append(("function", name, list(params), body))
        return self

    def define_function2(self, name, params, body, registers=0, **flags):
        """DefineFunction2: params are (register, name) pairs (register 0:
        the parameter lives by name); registers the count the function
        uses (one more than the highest); flags from FUNCTION2_FLAGS."""
        for f in flags:
            assert f in FUNCTION2_FLAGS, f
        self.items.append(("function2", name, list(params), body, registers, flags))
        return self

    def with_(self, body):
        """With: pops an object and runs the body with it first in the scope chain."""
        self.items.append(("with", body))
        return self

    def try_(self, body, catch=None, finally_=None, catch_name="e", catch_register=None):
        self.items.append(("try", body, catch, finally_, catch_name, catch_register))
        return self

    def extend(self, other):
        self.items += other.items
        return self

    # --- assembling ---
    def strings(self):
        """Every pooled string pushed here and in the blocks, in order of first use."""
        out = []
        for item in self.items:
            if item[0] == "push":
                out += [v for v in item[1] if isinstance(v, str)]
            elif item[0] in ("function", "function2", "with"):
                out += item[-1 if item[0] == "with" else 3].strings()
            elif item[0] == "try":
                for block in item[1:4]:
                    if block is not None:
                        out += block.strings()
        seen, ordered = set(), []
        for s in out:
            if s not in seen:
                seen.add(s)
                ordered.append(s)
        return ordered

    def assemble(self):
        """The actions with a ConstantPool first (when pooling and any string
        is pushed) and the end byte last."""
        pool = self.strings() if self.pool else []
        head = b""
        if pool:
            head = record(WITH_DATA["ConstantPool"], struct.pack("<H", len(pool)) + b"".join(map(string, pool)))
        index = {s: i for i, s in enumerate(pool)}
        return head + self.encode(index) + b"\0"

    def encode(self, pool):
        """The actions' bytes (no end byte) with strings taken from `pool`
        ({string: index}); jumps resolved to their labels."""
        pieces, labels = [], {}
        for item in self.items:
            kind = item[0]
            if kind == "raw":
                pieces.append(item[1])
            elif kind == "push":
                pieces.append(record(WITH_DATA["Push"], b"".join(_push_value(v, pool) for v in item[1])))
            elif kind == "label":
                assert item[1] not in labels, "label %s twice" % item[1]
                labels[item[1]] = len(pieces)
            elif kind == "branch":
                pieces.append(item)  # 5 bytes, resolved below
            elif kind == "function":
                _, name, params, body = item
                code = body.encode(pool)
                data = string(name) + struct.pack("<H", len(params)) + b"".join(map(string, params))
                pieces.append(record(WITH_DATA["DefineFunction"], data + struct.pack("<H", len(code))) + code)
            elif kind == "function2":
                _, name, params, body, registers, flags = item
                code = body.encode(pool)
                value = 0
                for f, on in flags.items():
                    if on:
                        value |= FUNCTION2_FLAGS[f]
                data = (string(name) + struct.pack("<HB", len(params), registers) + struct.pack(">H", value)
                        + b"".join(bytes((r,)) + string(n) for r, n in params) + struct.pack("<H", len(code)))
                pieces.append(record(WITH_DATA["DefineFunction2"], data) + code)
            elif kind == "with":
                code = item[1].encode(pool)
                pieces.append(record(WITH_DATA["With"], struct.pack("<H", len(code))) + code)
            elif kind == "try":
                _, body, catch, finally_, catch_name, catch_register = item
                blocks = [b.encode(pool) if b is not None else b"" for b in (body, catch, finally_)]
                flags = (0x04 if catch_register is not None else 0) | (0x02 if finally_ is not None else 0) \
                    | (0x01 if catch is not None else 0)
                data = bytes((flags,)) + struct.pack("<HHH", *map(len, blocks))
                data += bytes((catch_register,)) if catch_register is not None else string(catch_name)
                pieces.append(record(WITH_DATA["Try"], data) + b"".join(blocks))
        # Offsets: every piece but a branch has its length; a branch is 5 bytes.
        starts, at = [], 0
        for p in pieces:
            starts.append(at)
            at += 5 if isinstance(p, tuple) else len(p)
        starts.append(at)
        out = []
        for i, p in enumerate(pieces):
            if isinstance(p, tuple):
                _, name, label = p
                if label not in labels:
                    raise KeyError("no label %s" % label)
                offset = starts[labels[label]] - starts[i + 1]
                out.append(record(WITH_DATA[name], struct.pack("<h", offset)))
            else:
                out.append(p)
        return b"".join(out)


def _push_value(v, pool):
    if isinstance(v, bool):
        return b"\x05" + bytes((1 if v else 0,))
    if isinstance(v, str):
        if v in pool:
            i = pool[v]
            return b"\x08" + bytes((i,)) if i < 256 else b"\x09" + struct.pack("<H", i)
        return b"\x00" + string(v)
    if isinstance(v, Literal):
        return b"\x00" + string(v.text)
    if isinstance(v, int):
        if -(1 << 31) <= v < (1 << 31):
            return b"\x07" + struct.pack("<i", v)
        return b"\x06" + double(float(v))
    if isinstance(v, float):
        return b"\x06" + double(v)
    if isinstance(v, Float32):
        return b"\x01" + struct.pack("<f", v.value)
    if v is None:
        return b"\x02"
    if v is UNDEFINED:
        return b"\x03"
    if isinstance(v, Register):
        return b"\x04" + bytes((v.number,))
    raise TypeError("cannot push %r" % (v,))


def actions(*names):
    """Plain actions by name, assembled (no pool): actions('Stop')."""
    return Assembler(pool=False).op(*names).assemble()
