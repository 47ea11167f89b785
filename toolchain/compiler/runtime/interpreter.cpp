#include "interpreter.hpp"

#include "builtin_call.hpp"
#include "builtins.hpp"
#include "checker.hpp"
#include "diagnostic.hpp"
#include "memory.hpp"
#include "memory_functions.hpp"
#include "names.hpp"
#include "native_arguments.hpp"
#include "text_functions.hpp"
#include "types.hpp"
#include "utf_text.hpp"

#include <cstring>
#include <new>
#include <optional>

namespace pbc {
namespace {

using Address = Memory::Address;
using Text = std::u16string;

// How a loop body or a block ended.
enum class Flow { Normal, Break, Continue, Return };

// 'End' anywhere, with its exit code.
struct End_Request {
  int code;
};

// A variable's bytes and its type; a string variable holds the address of
// its text.
struct Place {
  Address address;
  const Type* type;
};

// A slot of static storage, made when the program starts.
struct Static_Slot {
  Type type;
  Address cell = 0;
  bool given = false;  // a Static's value has been given
};

// A procedure as it runs: its statement, the types of its frame's slots,
// its result.
struct Procedure_Run {
  const Stmt* definition = nullptr;
  std::vector<Type> frame;
  Type result;
};

// A procedure being run: its slots' cells are cells_[base...].
struct Frame {
  const Procedure_Run* procedure;
  std::size_t base;
};

// A function resolved in native code, with the declaration that says how
// its arguments go.
struct Native_Function {
  std::uintptr_t address = 0;
  const Prototype* proto = nullptr;
};

// A Windows function called as Name_(), resolved when the program starts.
struct Windows_Entry {
  std::uintptr_t address = 0;
  Prototype proto;  // its parameters' types, as for an imported function
};

class Interpreter {
 public:
  Interpreter(const Program& program, const Program_Data& data, Runtime_Host& host)
      : program_(program), data_(data), host_(host) {
    memory_.Add_View(data.bytes, static_cast<std::size_t>(data.size));
    frames_.reserve(kMaxDepth + 1);
  }

  ~Interpreter() {
    for (const auto& l : state_.libraries) host_.Free_Library(l.second);
  }
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // The line of the statement being carried out, for faults that have none
  // of their own (memory running out).
  int line() const { return line_; }

  int Run() {
    std::vector<std::string> data_labels;
    for (const Data_Label& l : data_.labels) data_labels.push_back(l.name);
    names_ = Resolve_Program(program_, data_.functions, data_labels);
    Prepare();
    Execute(program_.statements);
    return 0;
  }

 private:
  // ---- before the program runs ---------------------------------------------------
  // The structures' layouts, static storage, the procedures' frames, the
  // constants' values, the labels' addresses; the imported and Windows
  // functions are found (a missing DLL or function ends the program before
  // anything runs).
  void Prepare() {
    for (const Stmt& s : program_.statements)
      if (s.kind == Stmt_Kind::Structure) types_.Add_Structure(s);
    statics_.resize(names_.statics.size());
    for (std::size_t i = 0; i < statics_.size(); ++i) {
      statics_[i].type = types_.Of(names_.statics[i].name, names_.statics[i].type);
      statics_[i].cell = reinterpret_cast<Address>(memory_.Allocate(statics_[i].type.size));
    }
    for (const Procedure_Names& p : names_.procedures) {
      Procedure_Run run;
      run.definition = p.definition;
      for (const Variable_Slot& slot : p.frame) run.frame.push_back(types_.Of(slot.name, slot.type));
      if (p.definition != nullptr) run.result = types_.Of(p.definition->proto.name, p.definition->proto.return_type);
      procedures_.push_back(std::move(run));
    }
    for (const Constant_Value& c : names_.constants) {
      if (c.is_float) constants_.push_back(Value::Of_Float(c.real));
      else constants_.push_back(c.is_string ? Value::Of_Text(Literal(c.text)) : Value::Of(c.number));
    }
    for (const std::string& name : names_.labels) {
      std::optional<Address> address;
      for (const Data_Label& l : data_.labels)
        if (Fold_Name(l.name) == name)
          address = reinterpret_cast<Address>(data_.bytes) + static_cast<Address>(l.offset);
      labels_.push_back(address);
    }
    for (const Imported_Function& f : names_.imports) imports_.push_back(Import(*f.import, *f.prototype));
    Resolve_Windows_Functions();
  }

  // An imported function, found in its DLL.
  Native_Function Import(const Stmt& s, const Prototype& p) {
    std::string dll = s.name;
    const auto dot = dll.find_last_of('.');
    if (dot != std::string::npos && Same_Name(dll.substr(dot), ".lib")) dll = dll.substr(0, dot) + ".dll";
    else if (dot == std::string::npos) dll += ".dll";
    const std::string name = p.alias.empty() ? p.name : p.alias;
    bool dll_found = false;
    const std::uintptr_t address = host_.Resolve(dll, name, dll_found);
    if (!dll_found) Fail(s.line, "The library '" + dll + "' can't be found.");
    if (address == 0) Fail(p.line, "The function '" + name + "' can't be found in '" + dll + "'.");
    return {address, &p};
  }

  // Like imported functions, the Windows functions are found when the
  // program starts; a missing one ends it, naming its first call.
  void Resolve_Windows_Functions() {
    for (const Windows_Function& f : data_.functions) {
      bool dll_found = false;
      const std::uintptr_t address = host_.Resolve(f.dll, f.Export_Name(), dll_found);
      if (!dll_found) Fail(f.line, "The library '" + f.dll + "' can't be found.");
      if (address == 0) Fail(f.line, "The function '" + f.Export_Name() + "' can't be found in '" + f.dll + "'.");
      Windows_Entry entry;
      entry.address = address;
      entry.proto.name = f.name;
      entry.proto.return_type = Type_Word(f.returns);
      for (char letter : f.params) {
        Param param;
        param.type = Type_Word(letter);
        entry.proto.params.push_back(std::move(param));
      }
      windows_.push_back(std::move(entry));
    }
  }

  // The type of the language that a letter of the Windows function table stands for.
  static std::string Type_Word(char letter) {
    switch (letter) {
      case 'l': return "l";
      case 'q': return "q";
      case 'd': return "d";
      case 'f': return "f";
      case 'v': return "p-variant";
      default: return "";  // an integer or a pointer: a string goes as its address
    }
  }

  [[noreturn]] void Fail(int line, const std::string& message) const { throw Runtime_Error(line, message); }

  // ---- statements ----------------------------------------------------------------
  Flow Execute(const Block& block) {
    for (const Stmt& s : block) {
      const Flow f = Statement(s);
      if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
  }

  Flow Statement(const Stmt& s) {
    const int outer = line_;
    line_ = s.line;
    const Flow f = Statement_Body(s);
    line_ = outer;
    return f;
  }

  Flow Statement_Body(const Stmt& s) {
    switch (s.kind) {
      case Stmt_Kind::Expression: Evaluate(*s.exprs[0]); return Flow::Normal;
      case Stmt_Kind::Assign: Assign(*s.target, Evaluate(*s.exprs[0]), s.line); return Flow::Normal;
      case Stmt_Kind::If:
        for (std::size_t i = 0; i < s.blocks.size(); ++i)
          if (i >= s.exprs.size() || Truth(*s.exprs[i])) return Execute(s.blocks[i]);
        return Flow::Normal;
      case Stmt_Kind::Select: return Select(s);
      case Stmt_Kind::Repeat:
        while (true) {
          const Flow f = Execute(s.blocks[0]);
          if (f == Flow::Break) return After_Break();
          if (f == Flow::Return) return f;
          if (!s.exprs.empty() && Truth(*s.exprs[0])) return Flow::Normal;
        }
      case Stmt_Kind::While:
        while (Truth(*s.exprs[0])) {
          const Flow f = Execute(s.blocks[0]);
          if (f == Flow::Break) return After_Break();
          if (f == Flow::Return) return f;
        }
        return Flow::Normal;
      case Stmt_Kind::For: return For(s);
      case Stmt_Kind::Break:
        break_levels_ = s.exprs.empty() ? 1 : s.exprs[0]->integer;
        return Flow::Break;
      case Stmt_Kind::Continue: return Flow::Continue;
      case Stmt_Kind::Procedure_Return:
        return_value_ = s.exprs.empty() ? Value() : Evaluate(*s.exprs[0]);
        return Flow::Return;
      case Stmt_Kind::End:
        throw End_Request{s.exprs.empty() ? 0 : static_cast<int>(Evaluate(*s.exprs[0]).As_Number())};
      case Stmt_Kind::Variables: Variables(s); return Flow::Normal;
      default: return Flow::Normal;  // declarations, constants (known already) and data: nothing to run
    }
  }

  // After a loop body ended with Break: a Break of more levels goes on outwards.
  Flow After_Break() { return --break_levels_ > 0 ? Flow::Break : Flow::Normal; }

  Flow Select(const Stmt& s) {
    const Value subject = Evaluate(*s.exprs[0]);
    for (std::size_t i = 0; i < s.cases.size(); ++i) {
      bool match = s.cases[i].empty();
      for (const auto& v : s.cases[i]) {
        if (v->kind == Expr_Kind::Binary && v->binary == Binary_Op::Range) {
          const Value lo = Evaluate(*v->args[0]), hi = Evaluate(*v->args[1]);
          match = Compare(subject, lo) >= 0 && Compare(subject, hi) <= 0;
        } else {
          match = Compare(subject, Evaluate(*v)) == 0;
        }
        if (match) break;
      }
      if (match) return Execute(s.blocks[i]);
    }
    return Flow::Normal;
  }

  Flow For(const Stmt& s) {
    Assign(*s.target, Evaluate(*s.exprs[0]), s.line);
    const std::int64_t step = s.exprs.size() > 2 ? Evaluate(*s.exprs[2]).As_Number() : 1;
    while (true) {
      const std::int64_t i = Evaluate(*s.target).As_Number();
      const std::int64_t limit = Evaluate(*s.exprs[1]).As_Number();
      if (step >= 0 ? i > limit : i < limit) return Flow::Normal;
      const Flow f = Execute(s.blocks[0]);
      if (f == Flow::Break) return After_Break();
      if (f == Flow::Return) return f;
      Assign(*s.target, Value::Of(Evaluate(*s.target).As_Number() + step), s.line);
    }
  }

  // Global, Protected, Define: the value given, else zero (a structure
  // keeps its bytes); Static: its value once; Shared: nothing to do.
  void Variables(const Stmt& s) {
    if (Same_Name(s.keyword, "Shared")) return;
    const bool is_static = Same_Name(s.keyword, "Static");
    for (const Var_Decl& v : s.vars) {
      const Name_Binding& b = names_[v];
      if (is_static) {
        Static_Slot& slot = statics_[static_cast<std::size_t>(b.index)];
        if (slot.given) continue;
        slot.given = true;
        if (v.init) Store(slot.cell, slot.type, Evaluate(*v.init), v.line);
        continue;
      }
      const Place var = Variable_At(b);
      if (v.init) Store(var.address, *var.type, Evaluate(*v.init), v.line);
      else if (var.type->base != Base::Structure) Store(var.address, *var.type, Zero_Of(*var.type), v.line);
    }
  }

  static Value Zero_Of(const Type& t) {
    if (t.base == Base::String) return Value::Of_Text(Text());
    if (t.Is_Float()) return Value::Of_Float(0.0);
    return Value::Of(0);
  }

  // ---- variables in memory ---------------------------------------------------------
  // A variable's slot: in static storage, or in the frame of the procedure
  // being run (the one whose body the name is in).
  Place Variable_At(const Name_Binding& b) {
    const auto slot = static_cast<std::size_t>(b.index);
    if (b.storage == Storage::Static) return {statics_[slot].cell, &statics_[slot].type};
    const Frame& f = frames_.back();
    return {cells_[f.base + slot], &f.procedure->frame[slot]};
  }

  // Frees a frame's variables, the texts of its strings too.
  void Release(const Frame& f) {
    for (std::size_t i = f.base; i < cells_.size(); ++i) {
      if (f.procedure->frame[i - f.base].base == Base::String) {
        std::uintptr_t text = 0;
        std::memcpy(&text, memory_.Readable(cells_[i], sizeof text), sizeof text);
        if (text != 0) memory_.Free(text);
      }
      memory_.Free(cells_[i]);
    }
    cells_.resize(f.base);
  }

  Value Load(Address address, const Type& t, int line) const {
    if (t.base == Base::Structure) return Value::Of(static_cast<std::int64_t>(address));
    const std::uint8_t* p = Read_At(memory_, address, t.size, line);
    switch (t.base) {
      case Base::String: {
        std::uintptr_t text = 0;
        std::memcpy(&text, p, sizeof text);
        return Value::Of_Text(text == 0 ? Text() : Read_Text(memory_, text, -1, line));
      }
      case Base::Float: { float f; std::memcpy(&f, p, 4); return Value::Of_Float(f); }
      case Base::Double: { double d; std::memcpy(&d, p, 8); return Value::Of_Float(d); }
      default: return Value::Of(Read_Integer(p, t.size, Is_Signed(t.base)));
    }
  }

  static bool Is_Signed(Base b) { return b != Base::Ascii && b != Base::Unicode && b != Base::Character; }

  void Store(Address address, const Type& t, const Value& v, int line) {
    if (t.base == Base::Structure) Fail(line, "A structure can't be assigned as a whole.");
    if (t.base == Base::String) {
      Store_Text(address, v.Is_Text() ? v.text : As_Text(v), line);
      return;
    }
    std::uint8_t* p = Write_At(memory_, address, t.size, line);
    if (t.base == Base::Float) { const float f = static_cast<float>(v.As_Float()); std::memcpy(p, &f, 4); return; }
    if (t.base == Base::Double) { const double d = v.As_Float(); std::memcpy(p, &d, 8); return; }
    Write_Integer(p, t.size, static_cast<std::uint64_t>(v.As_Number()));
  }

  // A string variable holds the address of its zero-ended UTF-16 text. The
  // text keeps its place while it fits, as native code may hold @String$.
  void Store_Text(Address cell, const Text& text, int line) {
    std::uint8_t* p = Write_At(memory_, cell, sizeof(std::uintptr_t), line);
    std::uintptr_t old = 0;
    std::memcpy(&old, p, sizeof old);
    const std::size_t bytes = (text.size() + 1) * 2;
    std::uint8_t* target = nullptr;
    if (old != 0 && memory_.Block_Size(old) >= static_cast<std::int64_t>(bytes)) {
      target = memory_.Writable(old, bytes);
    } else {
      target = memory_.Allocate(bytes);
      if (old != 0) memory_.Free(old);
      const auto address = reinterpret_cast<std::uintptr_t>(target);
      std::memcpy(p, &address, sizeof address);
    }
    std::memcpy(target, text.data(), text.size() * 2);
    target[text.size() * 2] = target[text.size() * 2 + 1] = 0;
  }

  // The string variable's text address, made when it has none yet.
  Address Text_Address(const Place& v, int line) {
    std::uintptr_t text = 0;
    std::memcpy(&text, Read_At(memory_, v.address, sizeof text, line), sizeof text);
    if (text == 0) {
      Store_Text(v.address, Text(), line);
      std::memcpy(&text, Read_At(memory_, v.address, sizeof text, line), sizeof text);
    }
    return text;
  }

  // The place an assignment writes to, or a '\' reads from.
  Place Place_Of(const Expr& e) {
    if (e.kind == Expr_Kind::Variable) return Variable_At(names_[e]);
    if (e.kind == Expr_Kind::Member) {
      const Expr& object = *e.args[0];
      const Place base = Place_Of(object);
      Address start = base.address;
      const bool pointer = object.kind == Expr_Kind::Variable && !object.name.empty() && object.name[0] == '*';
      if (pointer || (object.kind == Expr_Kind::Member && base.type->base != Base::Structure))
        start = static_cast<Address>(Load(base.address, *base.type, e.line).As_Number());
      const Layout* layout = base.type->layout;
      if (layout == nullptr) Fail(e.line, "'" + object.name + "' has no structure, so it has no field '" + e.name + "'.");
      const auto index = static_cast<std::size_t>(names_[e].index);
      if (index >= layout->fields.size()) Fail(e.line, "'" + e.name + "' is not a field of its structure.");
      const Field_Slot& field = layout->fields[index];
      Address element = 0;  // field[element]: as unchecked as the language has it; memory checks the address
      if (e.args.size() > 1) element = static_cast<Address>(Evaluate(*e.args[1]).As_Number());
      return {start + field.offset + element * field.type.size, &field.type};
    }
    Fail(e.line, "Only a variable or a field can be assigned.");
  }

  void Assign(const Expr& target, const Value& v, int line) {
    const Place p = Place_Of(target);
    Store(p.address, *p.type, v, line);
  }

  // ---- expressions -------------------------------------------------------------------
  bool Truth(const Expr& e) {
    const Value v = Evaluate(e);
    if (v.Is_Text()) return !v.text.empty();
    return v.kind == Value::Kind::Float ? v.real != 0.0 : v.number != 0;
  }

  static int Compare(const Value& a, const Value& b) {
    if (a.Is_Text() || b.Is_Text()) {
      const Text x = a.Is_Text() ? a.text : As_Text(a), y = b.Is_Text() ? b.text : As_Text(b);
      return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.kind == Value::Kind::Float || b.kind == Value::Kind::Float) {
      const double x = a.As_Float(), y = b.As_Float();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
  }

  // A string literal of the source: UTF-8 after the byte-order mark, else
  // the ANSI code page.
  Text Literal(const std::string& bytes) const {
    return program_.utf8 ? Utf8_To_Utf16(bytes) : host_.From_Ansi(bytes);
  }

  // A constant's value, known before the program ran.
  const Value& Constant_Of(const Expr& e) const { return constants_[static_cast<std::size_t>(names_[e].index)]; }

  Value Evaluate(const Expr& e) {
    switch (e.kind) {
      case Expr_Kind::Integer: return Value::Of(e.integer);
      case Expr_Kind::Float: return Value::Of_Float(e.real);
      case Expr_Kind::String: return Value::Of_Text(Literal(e.text));
      case Expr_Kind::Constant: return Constant_Of(e);
      case Expr_Kind::Label_Address: {
        const std::optional<Address>& address = labels_[static_cast<std::size_t>(names_[e].index)];
        if (!address) Fail(e.line, "Label '" + e.name + "' has no data.");
        return Value::Of(static_cast<std::int64_t>(*address));
      }
      case Expr_Kind::Variable: {
        const Place v = Variable_At(names_[e]);
        return Load(v.address, *v.type, e.line);
      }
      case Expr_Kind::Variable_Address: {
        const Place v = Variable_At(names_[*e.args[0]]);
        if (v.type->base == Base::String) return Value::Of(static_cast<std::int64_t>(Text_Address(v, e.line)));
        return Value::Of(static_cast<std::int64_t>(v.address));
      }
      case Expr_Kind::Member: {
        const Place p = Place_Of(e);
        return Load(p.address, *p.type, e.line);
      }
      case Expr_Kind::Procedure_Address:
        Fail(e.line, "The address of a procedure (@" + e.name + "()) can't be given to native code by this runtime.");
      case Expr_Kind::Call: return Call(e);
      case Expr_Kind::Method_Call: return Method_Call(e);
      case Expr_Kind::Unary: {
        const Value v = Evaluate(*e.args[0]);
        if (e.unary == Unary_Op::Not) return Value::Of(v.kind == Value::Kind::Float ? v.real == 0.0 : v.number == 0);
        if (e.unary == Unary_Op::Bit_Not) return Value::Of(~v.As_Number());
        if (v.kind == Value::Kind::Float) return Value::Of_Float(-v.real);
        return Value::Of(static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(v.number)));
      }
      case Expr_Kind::Binary: return Binary(e);
    }
    Fail(e.line, "Unexpected expression.");
  }

  Value Binary(const Expr& e) {
    if (e.binary == Binary_Op::And) return Value::Of(Truth(*e.args[0]) && Truth(*e.args[1]));
    if (e.binary == Binary_Op::Or) return Value::Of(Truth(*e.args[0]) || Truth(*e.args[1]));
    const Value a = Evaluate(*e.args[0]), b = Evaluate(*e.args[1]);
    switch (e.binary) {
      case Binary_Op::Equal: return Value::Of(Compare(a, b) == 0);
      case Binary_Op::Not_Equal: return Value::Of(Compare(a, b) != 0);
      case Binary_Op::Less: return Value::Of(Compare(a, b) < 0);
      case Binary_Op::Less_Equal: return Value::Of(Compare(a, b) <= 0);
      case Binary_Op::Greater: return Value::Of(Compare(a, b) > 0);
      case Binary_Op::Greater_Equal: return Value::Of(Compare(a, b) >= 0);
      case Binary_Op::Xor: return Value::Of((a.As_Number() != 0) != (b.As_Number() != 0));
      default: break;
    }
    if (a.Is_Text() || b.Is_Text()) {
      if (e.binary != Binary_Op::Add) Fail(e.line, "This operator can't be used with strings.");
      return Value::Of_Text(As_Text(a) + As_Text(b));
    }
    const bool real = a.kind == Value::Kind::Float || b.kind == Value::Kind::Float;
    if (real && (e.binary == Binary_Op::Add || e.binary == Binary_Op::Subtract || e.binary == Binary_Op::Multiply ||
                 e.binary == Binary_Op::Divide)) {
      const double x = a.As_Float(), y = b.As_Float();
      switch (e.binary) {
        case Binary_Op::Add: return Value::Of_Float(x + y);
        case Binary_Op::Subtract: return Value::Of_Float(x - y);
        case Binary_Op::Multiply: return Value::Of_Float(x * y);
        default:
          if (y == 0.0) Fail(e.line, "Division by zero.");
          return Value::Of_Float(x / y);
      }
    }
    const std::int64_t x = a.As_Number(), y = b.As_Number();
    const auto ux = static_cast<std::uint64_t>(x), uy = static_cast<std::uint64_t>(y);
    switch (e.binary) {
      case Binary_Op::Add: return Value::Of(static_cast<std::int64_t>(ux + uy));
      case Binary_Op::Subtract: return Value::Of(static_cast<std::int64_t>(ux - uy));
      case Binary_Op::Multiply: return Value::Of(static_cast<std::int64_t>(ux * uy));
      case Binary_Op::Divide:
      case Binary_Op::Modulo:
        if (y == 0) Fail(e.line, "Division by zero.");
        if (x == INT64_MIN && y == -1) return Value::Of(e.binary == Binary_Op::Divide ? x : 0);
        return Value::Of(e.binary == Binary_Op::Divide ? x / y : x % y);
      case Binary_Op::Bit_And: return Value::Of(x & y);
      case Binary_Op::Bit_Or: return Value::Of(x | y);
      case Binary_Op::Bit_Xor: return Value::Of(x ^ y);
      case Binary_Op::Shift_Left: return Value::Of(static_cast<std::int64_t>(ux << (uy & 63)));
      case Binary_Op::Shift_Right: return Value::Of(x >> (uy & 63));
      default: Fail(e.line, "Unexpected operator.");
    }
  }

  // ---- calls ----------------------------------------------------------------------------
  Value Call(const Expr& e) {
    const Name_Binding& b = names_[e];
    switch (b.kind) {
      case Name_Kind::Bool: return Value::Of(Truth(*e.args[0]) ? 1 : 0);
      case Name_Kind::Procedure: return Call_Procedure(procedures_[static_cast<std::size_t>(b.index)], e);
      case Name_Kind::Import: {
        const Native_Function& f = imports_[static_cast<std::size_t>(b.index)];
        return Call_Native(f.address, *f.proto, e, 0, 0);
      }
      case Name_Kind::Prototype_Call: {
        const Place v = Variable_At(b);
        const auto address = static_cast<std::uintptr_t>(Load(v.address, *v.type, e.line).As_Number());
        if (address == 0) Fail(e.line, "'" + e.name + "' is a prototype that holds no function (null).");
        return Call_Native(address, *b.prototype, e, 0, 0);
      }
      case Name_Kind::Builtin: {
        std::vector<Value> args;
        args.reserve(e.args.size());
        for (const auto& a : e.args) args.push_back(Evaluate(*a));
        return Call_Builtin(Builtin_Call{Builtin_At(b.index), e.name, args, e.line, memory_, host_, state_});
      }
      case Name_Kind::Windows_Function: {
        const Windows_Entry& f = windows_[static_cast<std::size_t>(b.index)];
        return Call_Native(f.address, f.proto, e, 0, 0);
      }
      default: break;
    }
    Fail(e.line, "'" + e.name + "()' is not a function, a procedure or an imported function.");
  }

  // A procedure's frame: its cells made when it is called, freed when it
  // ends, however it ends.
  class Frame_Scope {
   public:
    Frame_Scope(Interpreter& run, const Procedure_Run& p) : run_(run) {
      run_.frames_.push_back({&p, run_.cells_.size()});
      try {
        for (const Type& t : p.frame) run_.cells_.push_back(reinterpret_cast<Address>(run_.memory_.Allocate(t.size)));
      } catch (...) {
        End();
        throw;
      }
    }
    ~Frame_Scope() { End(); }
    Frame_Scope(const Frame_Scope&) = delete;
    Frame_Scope& operator=(const Frame_Scope&) = delete;

   private:
    void End() {
      run_.Release(run_.frames_.back());
      run_.frames_.pop_back();
    }
    Interpreter& run_;
  };

  Value Call_Procedure(const Procedure_Run& proc, const Expr& e) {
    if (frames_.size() >= kMaxDepth) Fail(e.line, "Stack overflow: procedures nested too deeply.");
    const Prototype& p = proc.definition->proto;
    std::vector<Value> values;
    values.reserve(p.params.size());
    for (std::size_t i = 0; i < p.params.size(); ++i)
      values.push_back(i < e.args.size() ? Evaluate(*e.args[i]) : Constant_Of(*p.params[i].default_value));
    Flow f = Flow::Normal;
    {
      Frame_Scope frame(*this, proc);
      for (std::size_t i = 0; i < values.size(); ++i) {
        const Place param = Variable_At(Frame_Slot(i));
        Store(param.address, *param.type, values[i], e.line);
      }
      return_value_ = Zero_Of(proc.result);
      f = Execute(proc.definition->blocks[0]);
    }
    const Value result = f == Flow::Return ? return_value_ : Zero_Of(proc.result);
    return Convert(result, proc.result);
  }

  static Name_Binding Frame_Slot(std::size_t i) {
    Name_Binding b;
    b.kind = Name_Kind::Variable;
    b.storage = Storage::Frame;
    b.index = static_cast<int>(i);
    return b;
  }

  static Value Convert(const Value& v, const Type& t) {
    if (t.base == Base::String) return v.Is_Text() ? v : Value::Of_Text(As_Text(v));
    if (t.Is_Float()) return Value::Of_Float(v.As_Float());
    return Value::Of(v.As_Number());
  }

  // ---- native code ----------------------------------------------------------------------------
  // Calls a function of native code declared by proto; the arguments are
  // e.args[first_arg...], after 'this' when there is one.
  Value Call_Native(std::uintptr_t address, const Prototype& proto, const Expr& e, std::size_t first_arg,
                    std::uintptr_t self, bool has_self = false) {
    Native_Arguments args(host_);
    if (has_self) args.Add_Word(self);
    for (std::size_t i = 0; i < proto.params.size(); ++i) {
      const std::size_t at = first_arg + i;
      const Param& param = proto.params[i];
      const Value v = at < e.args.size() ? Evaluate(*e.args[at])
                      : param.default_value ? Constant_Of(*param.default_value)
                                            : Value::Of(0);
      if (at < e.args.size() && Is_Null_String(*e.args[at])) {
        args.Add_Word(0);  // #Null$: no string at all
        continue;
      }
      if (!args.Add(param.type, v)) Fail(e.line, "The parameter '" + param.name + "' of type ." + param.type + " can't be passed to native code by this runtime.");
    }
    const Type result = types_.Of("", proto.return_type);
    const Native_Result r = host_.Call_Native(address, args.Words(), result.Is_Float(), e.line);
    if (result.Is_Float()) return Value::Of_Float(r.real);
    if (result.base == Base::Quad) return Value::Of(static_cast<std::int64_t>(r.integer));
    std::uint8_t bytes[8];
    Write_Integer(bytes, 8, r.integer);
    const std::size_t size = result.base == Base::String || result.base == Base::Structure ? sizeof(void*) : result.size;
    return Value::Of(Read_Integer(bytes, size, Is_Signed(result.base)));
  }

  static bool Is_Null_String(const Expr& e) { return e.kind == Expr_Kind::Constant && Same_Name(e.name, "Null$"); }

  // obj\Method(...): the method's slot in the vtable of the interface,
  // counting the methods of its bases first (the checker counted them).
  Value Method_Call(const Expr& e) {
    const Expr& object = *e.args[0];
    const Place place = Place_Of(object);
    const auto self = static_cast<std::uintptr_t>(Load(place.address, *place.type, e.line).As_Number());
    const Name_Binding& method = names_[e];
    if (self == 0) Fail(e.line, "The object '" + object.name + "' is null, so '\\" + e.name + "()' can't be called.");
    std::uintptr_t vtable = 0, function = 0;
    if (!host_.Read_Native_Word(self, vtable) ||
        !host_.Read_Native_Word(vtable + static_cast<std::uintptr_t>(method.index) * sizeof(void*), function) ||
        function == 0)
      Fail(e.line, "The object '" + object.name + "' is not a valid object: its methods can't be read.");
    if (method.prototype != nullptr) return Call_Native(function, *method.prototype, e, 1, self, true);
    Prototype plain;
    plain.params.resize(static_cast<std::size_t>(method.count));
    return Call_Native(function, plain, e, 1, self, true);
  }

  const Program& program_;
  const Program_Data& data_;
  Runtime_Host& host_;
  Resolution names_;
  Memory memory_;
  Type_Table types_;
  std::vector<Static_Slot> statics_;
  std::vector<Procedure_Run> procedures_;
  std::vector<Value> constants_;
  std::vector<std::optional<Address>> labels_;
  std::vector<Native_Function> imports_;
  std::vector<Windows_Entry> windows_;
  Builtin_State state_;
  // Deep enough for any real program, shallow enough for a 1 MB stack.
  static constexpr std::size_t kMaxDepth = 200;
  std::vector<Frame> frames_;
  std::vector<Address> cells_;  // the frames' variables, one after another
  Value return_value_;
  std::int64_t break_levels_ = 0;
  int line_ = 0;
};

}  // namespace

int Run_Program(const Program& program, const Program_Data& data, Runtime_Host& host) {
  Interpreter interpreter(program, data, host);
  try {
    return interpreter.Run();
  } catch (const End_Request& end) {
    return end.code;
  } catch (const Compile_Error& e) {
    throw Runtime_Error(e.line(), e.what());
  } catch (const std::bad_alloc&) {
    throw Runtime_Error(interpreter.line(), "Out of memory: the program needs more memory than it can have.");
  }
}

}  // namespace pbc
