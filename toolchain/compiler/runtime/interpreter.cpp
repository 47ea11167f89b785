#include "interpreter.hpp"

#include "builtin_values.hpp"
#include "builtins.hpp"
#include "constant_eval.hpp"
#include "diagnostic.hpp"
#include "memory.hpp"
#include "native_arguments.hpp"
#include "text_functions.hpp"
#include "types.hpp"
#include "utf_text.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <set>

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

struct Variable {
  Type type;
  Address cell = 0;  // the variable's bytes; a string variable holds the address of its text
};

using Scope = std::map<std::string, Variable>;

struct Frame {
  std::string procedure;  // folded name
  Scope locals;
  std::set<std::string> shared;
  std::set<std::string> statics;  // kept in the procedure's static variables, across calls
};

// An interface as the program sees it: its base and its own methods, in
// the order of the vtable.
struct Interface_Info {
  std::string base;
  std::vector<const Prototype*> methods;  // declared in the source
  std::vector<std::string> builtin;       // or the built-in table's method names
  std::vector<int> builtin_params;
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

bool Is_One_Of(const std::string& folded, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (folded == n) return true;
  return false;
}

class Interpreter {
 public:
  Interpreter(const Program& program, const Program_Data& data, Runtime_Host& host)
      : program_(program), host_(host), functions_(data.functions) {
    for (const Data_Label& l : data.labels)
      labels_[Fold_Name(l.name)] = reinterpret_cast<Address>(data.bytes) + static_cast<Address>(l.offset);
    memory_.Add_View(data.bytes, static_cast<std::size_t>(data.size));
    frames_.reserve(kMaxDepth + 1);  // the frames keep their places: variables are referred to
  }

  ~Interpreter() {
    for (const auto& l : libraries_) host_.Free_Library(l.second);
  }
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // The line of the statement being carried out, for faults that have none
  // of their own (memory running out).
  int line() const { return line_; }

  int Run() {
    Collect(program_.statements);
    Resolve_Windows_Functions();
    Execute(program_.statements);
    return 0;
  }

 private:
  // ---- declarations, before the program runs ----------------------------------
  void Collect(const Block& block) {
    for (const Stmt& s : block) {
      switch (s.kind) {
        case Stmt_Kind::Procedure: procedures_[Fold_Name(s.proto.name)] = &s; break;
        case Stmt_Kind::Structure: types_.Add_Structure(s); break;
        case Stmt_Kind::Prototype: prototypes_[Fold_Name(s.proto.name)] = &s.proto; break;
        case Stmt_Kind::Interface: {
          Interface_Info info;
          info.base = s.base;
          for (const Prototype& p : s.protos) info.methods.push_back(&p);
          interfaces_[Fold_Name(s.name)] = std::move(info);
          break;
        }
        case Stmt_Kind::Import: Import(s); break;
        default: break;
      }
    }
  }

  // Imported functions are found when the program starts: a missing DLL
  // or function ends it before anything runs.
  void Import(const Stmt& s) {
    std::string dll = s.name;
    const auto dot = dll.find_last_of('.');
    if (dot != std::string::npos && Same_Name(dll.substr(dot), ".lib")) dll = dll.substr(0, dot) + ".dll";
    else if (dot == std::string::npos) dll += ".dll";
    for (const Prototype& p : s.protos) {
      const std::string name = p.alias.empty() ? p.name : p.alias;
      bool dll_found = false;
      const std::uintptr_t address = host_.Resolve(dll, name, dll_found);
      if (!dll_found) Fail(s.line, "The library '" + dll + "' can't be found.");
      if (address == 0) Fail(p.line, "The function '" + name + "' can't be found in '" + dll + "'.");
      imports_[Fold_Name(p.name)] = {address, &p};
    }
  }

  // Like imported functions, the Windows functions are found when the
  // program starts; a missing one ends it, naming its first call.
  void Resolve_Windows_Functions() {
    for (const Windows_Function& f : functions_) {
      bool dll_found = false;
      const std::uintptr_t address = host_.Resolve(f.dll, f.Export_Name(), dll_found);
      if (!dll_found) Fail(f.line, "The library '" + f.dll + "' can't be found.");
      if (address == 0) Fail(f.line, "The function '" + f.Export_Name() + "' can't be found in '" + f.dll + "'.");
      Windows_Entry& entry = windows_[Fold_Name(f.name)];
      entry.address = address;
      entry.proto.name = f.name;
      entry.proto.return_type = Type_Word(f.returns);
      for (char letter : f.params) {
        Param param;
        param.type = Type_Word(letter);
        entry.proto.params.push_back(std::move(param));
      }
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
      case Stmt_Kind::Enumeration:
      case Stmt_Kind::Constant_Def: constants_.Apply(s); return Flow::Normal;
      default: return Flow::Normal;  // declarations and data: nothing to run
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

  void Variables(const Stmt& s) {
    const bool global = Same_Name(s.keyword, "Global");
    for (const Var_Decl& v : s.vars) {
      const std::string key = Fold_Name(v.name);
      if (Same_Name(s.keyword, "Shared")) {
        frames_.back().shared.insert(key);
        continue;
      }
      if (Same_Name(s.keyword, "Static") && !frames_.empty()) {
        frames_.back().statics.insert(key);
        Scope& statics = statics_[frames_.back().procedure];
        if (statics.count(key)) continue;
        Variable& var = Create(statics, key, v.name, v.type);
        if (v.init) Store(var.cell, var.type, Evaluate(*v.init), v.line);
        continue;
      }
      Scope& scope = global ? globals_ : frames_.empty() ? main_ : frames_.back().locals;
      auto it = scope.find(key);
      Variable& var = it != scope.end() ? it->second : Create(scope, key, v.name, v.type);
      if (v.init) Store(var.cell, var.type, Evaluate(*v.init), v.line);
      else if (var.type.base != Base::Structure) Store(var.cell, var.type, Zero_Of(var.type), v.line);
    }
  }

  static Value Zero_Of(const Type& t) {
    if (t.base == Base::String) return Value::Of_Text(Text());
    if (t.Is_Float()) return Value::Of_Float(0.0);
    return Value::Of(0);
  }

  // ---- variables in memory ---------------------------------------------------------
  Variable& Find_Variable(const std::string& name, const std::string& type) {
    const std::string key = Fold_Name(name);
    if (!frames_.empty()) {
      Frame& f = frames_.back();
      if (f.statics.count(key)) return statics_[f.procedure][key];
      auto it = f.locals.find(key);
      if (it != f.locals.end()) return it->second;
      if (f.shared.count(key)) {
        auto g = globals_.find(key);
        if (g != globals_.end()) return g->second;
        auto m = main_.find(key);
        if (m != main_.end()) return m->second;
        return Create(main_, key, name, type);
      }
      auto g = globals_.find(key);
      if (g != globals_.end()) return g->second;
      return Create(f.locals, key, name, type);
    }
    auto m = main_.find(key);
    if (m != main_.end()) return m->second;
    auto g = globals_.find(key);
    if (g != globals_.end()) return g->second;
    return Create(main_, key, name, type);
  }

  Variable& Create(Scope& scope, const std::string& key, const std::string& name, const std::string& type) {
    Variable& v = scope[key];
    v.type = types_.Of(name, type);
    v.cell = reinterpret_cast<Address>(memory_.Allocate(v.type.size));
    return v;
  }

  void Release(Scope& scope) {
    for (auto& entry : scope) {
      const Variable& v = entry.second;
      if (v.type.base == Base::String) {
        std::uintptr_t text = 0;
        std::memcpy(&text, memory_.Readable(v.cell, sizeof text), sizeof text);
        if (text != 0) memory_.Free(text);
      }
      memory_.Free(v.cell);
    }
    scope.clear();
  }

  const std::uint8_t* Read_At(Address address, std::size_t size, int line) const {
    const std::uint8_t* p = memory_.Readable(address, size);
    if (p == nullptr) Fail(line, "Invalid memory access: the address " + Hex_Address(address) + " is not memory of the program.");
    return p;
  }
  std::uint8_t* Write_At(Address address, std::size_t size, int line) {
    std::uint8_t* p = memory_.Writable(address, size);
    if (p == nullptr) {
      if (memory_.Readable(address, size) != nullptr)
        Fail(line, "Invalid memory access: the address " + Hex_Address(address) + " is read-only.");
      Fail(line, "Invalid memory access: the address " + Hex_Address(address) + " is not memory of the program.");
    }
    return p;
  }

  static std::string Hex_Address(Address a) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    do {
      s.insert(s.begin(), digits[a % 16]);
      a /= 16;
    } while (a != 0);
    return "$" + s;
  }

  Value Load(Address address, const Type& t, int line) const {
    if (t.base == Base::Structure) return Value::Of(static_cast<std::int64_t>(address));
    const std::uint8_t* p = Read_At(address, t.size, line);
    switch (t.base) {
      case Base::String: {
        std::uintptr_t text = 0;
        std::memcpy(&text, p, sizeof text);
        return Value::Of_Text(text == 0 ? Text() : Read_Text(text, -1, line));
      }
      case Base::Float: { float f; std::memcpy(&f, p, 4); return Value::Of_Float(f); }
      case Base::Double: { double d; std::memcpy(&d, p, 8); return Value::Of_Float(d); }
      default: return Value::Of(Read_Integer(p, t.size, Is_Signed(t.base)));
    }
  }

  static bool Is_Signed(Base b) { return b != Base::Ascii && b != Base::Unicode && b != Base::Character; }

  static std::int64_t Read_Integer(const std::uint8_t* p, std::size_t size, bool is_signed) {
    std::uint64_t v = 0;
    for (std::size_t i = size; i-- > 0;) v = v << 8 | p[i];
    if (is_signed && size < 8 && (v >> (size * 8 - 1)) != 0) v |= ~std::uint64_t{0} << (size * 8);
    return static_cast<std::int64_t>(v);
  }
  static void Write_Integer(std::uint8_t* p, std::size_t size, std::uint64_t v) {
    for (std::size_t i = 0; i < size; ++i, v >>= 8) p[i] = static_cast<std::uint8_t>(v);
  }

  void Store(Address address, const Type& t, const Value& v, int line) {
    if (t.base == Base::Structure) Fail(line, "A structure can't be assigned as a whole.");
    if (t.base == Base::String) {
      Store_Text(address, v.Is_Text() ? v.text : As_Text(v), line);
      return;
    }
    std::uint8_t* p = Write_At(address, t.size, line);
    if (t.base == Base::Float) { const float f = static_cast<float>(v.As_Float()); std::memcpy(p, &f, 4); return; }
    if (t.base == Base::Double) { const double d = v.As_Float(); std::memcpy(p, &d, 8); return; }
    Write_Integer(p, t.size, static_cast<std::uint64_t>(v.As_Number()));
  }

  // A string variable holds the address of its zero-ended UTF-16 text. The
  // text keeps its place while it fits, as native code may hold @String$.
  void Store_Text(Address cell, const Text& text, int line) {
    std::uint8_t* p = Write_At(cell, sizeof(std::uintptr_t), line);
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
  Address Text_Address(const Variable& v, int line) {
    std::uintptr_t text = 0;
    std::memcpy(&text, Read_At(v.cell, sizeof text, line), sizeof text);
    if (text == 0) {
      Store_Text(v.cell, Text(), line);
      std::memcpy(&text, Read_At(v.cell, sizeof text, line), sizeof text);
    }
    return text;
  }

  // UTF-16 text at an address of the program's memory, up to its zero, the
  // given number of characters, or the end of its block.
  Text Read_Text(Address address, std::int64_t length, int line) const {
    Read_At(address, 0, line);
    const std::size_t room = memory_.Room(address) / 2;
    std::size_t most = room;
    if (length >= 0) {
      if (static_cast<std::uint64_t>(length) > room) Read_At(address, static_cast<std::size_t>(length) * 2, line);
      most = static_cast<std::size_t>(length);
    }
    const std::uint8_t* p = Read_At(address, most * 2, line);
    Text out;
    for (std::size_t i = 0; i < most; ++i) {
      const auto c = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
      if (c == 0) break;
      out += c;
    }
    return out;
  }

  // The place an assignment writes to, or a '\' reads from.
  struct Place {
    Address address;
    Type type;
  };

  Place Place_Of(const Expr& e) {
    if (e.kind == Expr_Kind::Variable) {
      const Variable& v = Find_Variable(e.name, e.type);
      return {v.cell, v.type};
    }
    if (e.kind == Expr_Kind::Member) {
      const Expr& object = *e.args[0];
      const Place base = Place_Of(object);
      Address start = base.address;
      const bool pointer = object.kind == Expr_Kind::Variable && !object.name.empty() && object.name[0] == '*';
      if (pointer || (object.kind == Expr_Kind::Member && base.type.base != Base::Structure))
        start = static_cast<Address>(Load(base.address, base.type, e.line).As_Number());
      const Layout* layout = base.type.layout;
      if (layout == nullptr) Fail(e.line, "'" + object.name + "' has no structure, so it has no field '" + e.name + "'.");
      auto it = layout->fields.find(Fold_Name(e.name));
      if (it == layout->fields.end()) Fail(e.line, "'" + e.name + "' is not a field of its structure.");
      Address element = 0;  // field[element]: as unchecked as the language has it; memory checks the address
      if (e.args.size() > 1) element = static_cast<Address>(Evaluate(*e.args[1]).As_Number());
      return {start + it->second.offset + element * it->second.type.size, it->second.type};
    }
    Fail(e.line, "Only a variable or a field can be assigned.");
  }

  void Assign(const Expr& target, const Value& v, int line) {
    const Place p = Place_Of(target);
    Store(p.address, p.type, v, line);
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

  Value Evaluate(const Expr& e) {
    switch (e.kind) {
      case Expr_Kind::Integer: return Value::Of(e.integer);
      case Expr_Kind::Float: return Value::Of_Float(e.real);
      case Expr_Kind::String: return Value::Of_Text(Literal(e.text));
      case Expr_Kind::Constant: {
        const Constant_Value c = constants_.Lookup(e.name, e.line);
        if (c.is_float) return Value::Of_Float(c.real);
        return c.is_string ? Value::Of_Text(Literal(c.text)) : Value::Of(c.number);
      }
      case Expr_Kind::Label_Address: {
        auto it = labels_.find(Fold_Name(e.name));
        if (it == labels_.end()) Fail(e.line, "Label '" + e.name + "' has no data.");
        return Value::Of(static_cast<std::int64_t>(it->second));
      }
      case Expr_Kind::Variable: {
        const Variable& v = Find_Variable(e.name, e.type);
        return Load(v.cell, v.type, e.line);
      }
      case Expr_Kind::Variable_Address: {
        const Expr& target = *e.args[0];
        const Variable& v = Find_Variable(target.name, target.type);
        if (v.type.base == Base::String) return Value::Of(static_cast<std::int64_t>(Text_Address(v, e.line)));
        return Value::Of(static_cast<std::int64_t>(v.cell));
      }
      case Expr_Kind::Member: {
        const Place p = Place_Of(e);
        return Load(p.address, p.type, e.line);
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

  static Text As_Text(const Value& v) {
    if (v.Is_Text()) return v.text;
    if (v.kind == Value::Kind::Float) return Float_Text(v.real, -1);
    return Number_Text(v.number);
  }

  // ---- calls ----------------------------------------------------------------------------
  Value Call(const Expr& e) {
    const std::string key = Fold_Name(e.name);
    if (key == "bool") return Value::Of(Truth(*e.args[0]) ? 1 : 0);
    auto proc = procedures_.find(key);
    if (proc != procedures_.end()) return Call_Procedure(*proc->second, e);
    auto import = imports_.find(key);
    if (import != imports_.end()) return Call_Native(import->second.address, *import->second.proto, e, 0, 0);
    if (const Prototype* proto = Prototype_Variable(e)) {
      const Variable& v = Find_Variable(e.name, "");
      const auto address = static_cast<std::uintptr_t>(Load(v.cell, v.type, e.line).As_Number());
      if (address == 0) Fail(e.line, "'" + e.name + "' is a prototype that holds no function (null).");
      return Call_Native(address, *proto, e, 0, 0);
    }
    if (const Builtin_Function* b = Find_Builtin_Function(e.name)) {
      std::vector<Value> args;
      for (const auto& a : e.args) args.push_back(Evaluate(*a));
      return Builtin(*b, key, e, args);
    }
    if (e.name.size() > 1 && e.name.back() == '_') {
      auto windows = windows_.find(Fold_Name(e.name.substr(0, e.name.size() - 1)));
      if (windows != windows_.end()) return Call_Native(windows->second.address, windows->second.proto, e, 0, 0);
    }
    Fail(e.line, "'" + e.name + "()' is not a function, a procedure or an imported function.");
  }

  // The prototype of a variable called as a function, or null.
  const Prototype* Prototype_Variable(const Expr& e) {
    const std::string key = Fold_Name(e.name);
    const Variable* v = nullptr;
    if (!frames_.empty()) {
      Frame& f = frames_.back();
      if (f.statics.count(key)) v = &statics_[f.procedure][key];
      else if (auto it = f.locals.find(key); it != f.locals.end()) v = &it->second;
    }
    if (v == nullptr) {
      auto scope = frames_.empty() ? &main_ : nullptr;
      if (scope != nullptr)
        if (auto it = scope->find(key); it != scope->end()) v = &it->second;
      if (v == nullptr)
        if (auto it = globals_.find(key); it != globals_.end()) v = &it->second;
    }
    if (v == nullptr || v->type.name.empty()) return nullptr;
    auto it = prototypes_.find(Fold_Name(v->type.name));
    return it == prototypes_.end() ? nullptr : it->second;
  }

  Value Call_Procedure(const Stmt& proc, const Expr& e) {
    if (frames_.size() >= kMaxDepth) Fail(e.line, "Stack overflow: procedures nested too deeply.");
    const Prototype& p = proc.proto;
    std::vector<Value> values;
    for (std::size_t i = 0; i < p.params.size(); ++i)
      values.push_back(i < e.args.size() ? Evaluate(*e.args[i]) : Evaluate(*p.params[i].default_value));
    frames_.emplace_back();
    frames_.back().procedure = Fold_Name(p.name);
    for (std::size_t i = 0; i < p.params.size(); ++i) {
      const Param& param = p.params[i];
      Variable& v = Create(frames_.back().locals, Fold_Name(param.name), param.name, param.type);
      Store(v.cell, v.type, values[i], e.line);
    }
    const Type result_type = types_.Of(p.name, p.return_type);
    return_value_ = Zero_Of(result_type);
    Flow f = Flow::Normal;
    try {
      f = Execute(proc.blocks[0]);
    } catch (...) {
      Release(frames_.back().locals);
      frames_.pop_back();
      throw;
    }
    Release(frames_.back().locals);
    frames_.pop_back();
    const Value result = f == Flow::Return ? return_value_ : Zero_Of(result_type);
    return Convert(result, result_type);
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
                      : param.default_value ? Evaluate(*param.default_value)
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
  // counting the methods of its bases first.
  Value Method_Call(const Expr& e) {
    const Expr& object = *e.args[0];
    const Place place = Place_Of(object);
    const auto self = static_cast<std::uintptr_t>(Load(place.address, place.type, e.line).As_Number());
    int slot = 0;
    const Prototype* proto = nullptr;
    int builtin_params = -1;
    if (!Find_Method(place.type.name, e.name, slot, proto, builtin_params))
      Fail(e.line, "'" + e.name + "()' is not a method of interface '" + place.type.name + "'.");
    if (self == 0) Fail(e.line, "The object '" + object.name + "' is null, so '\\" + e.name + "()' can't be called.");
    std::uintptr_t vtable = 0, function = 0;
    if (!host_.Read_Native_Word(self, vtable) ||
        !host_.Read_Native_Word(vtable + static_cast<std::uintptr_t>(slot) * sizeof(void*), function) || function == 0)
      Fail(e.line, "The object '" + object.name + "' is not a valid object: its methods can't be read.");
    if (proto != nullptr) return Call_Native(function, *proto, e, 1, self, true);
    Prototype plain;
    plain.params.resize(static_cast<std::size_t>(builtin_params));
    return Call_Native(function, plain, e, 1, self, true);
  }

  bool Find_Method(const std::string& interface_name, const std::string& method, int& slot, const Prototype*& proto,
                   int& builtin_params) {
    // The chain from the most basic interface to this one.
    std::vector<std::string> chain;
    for (std::string name = interface_name; !name.empty() && chain.size() < 64;) {
      chain.insert(chain.begin(), name);
      auto it = interfaces_.find(Fold_Name(name));
      if (it != interfaces_.end()) {
        name = it->second.base;
      } else if (const Builtin_Interface* b = Find_Builtin_Interface(name)) {
        name = b->base;
      } else {
        return false;
      }
    }
    int base = 0;
    bool found = false;
    for (const std::string& name : chain) {
      auto it = interfaces_.find(Fold_Name(name));
      if (it != interfaces_.end()) {
        for (std::size_t i = 0; i < it->second.methods.size(); ++i)
          if (Same_Name(it->second.methods[i]->name, method)) {
            slot = base + static_cast<int>(i);
            proto = it->second.methods[i];
            found = true;
          }
        base += static_cast<int>(it->second.methods.size());
      } else {
        const Builtin_Interface* b = Find_Builtin_Interface(name);
        for (std::size_t i = 0; i < b->methods.size(); ++i)
          if (Same_Name(b->methods[i].name, method)) {
            slot = base + static_cast<int>(i);
            proto = nullptr;
            builtin_params = b->methods[i].params;
            found = true;
          }
        base += static_cast<int>(b->methods.size());
      }
    }
    return found;
  }

  // ---- built-ins --------------------------------------------------------------------------------
  std::int64_t Number_Arg(const std::vector<Value>& a, std::size_t i, std::int64_t fallback = 0) const {
    return i < a.size() ? a[i].As_Number() : fallback;
  }
  Text Text_Arg(const std::vector<Value>& a, std::size_t i) const { return i < a.size() ? As_Text(a[i]) : Text(); }

  Value Builtin(const Builtin_Function& f, const std::string& n, const Expr& e, const std::vector<Value>& a) {
    if (std::optional<Value> r = Text_Function(n, a)) return *r;
    if (std::optional<Value> r = Memory_Function(n, e, a)) return *r;
    if (std::optional<Value> r = Library_Function(n, e, a)) return *r;
    if (n == "openconsole") return Value::Of(host_.Open_Console() ? 1 : 0);
    if (n == "closeconsole" || n == "consoletitle") return Value();
    if (n == "print") { host_.Print(Text_Arg(a, 0)); return Value(); }
    if (n == "printn") { host_.Print(Text_Arg(a, 0) + u"\r\n"); return Value(); }
    if (n == "abs") return Value::Of_Float(a[0].As_Float() < 0 ? -a[0].As_Float() : a[0].As_Float());
    if (n == "random") {
      random_state_ = random_state_ * 6364136223846793005ULL + 1442695040888963407ULL;
      const std::int64_t most = Number_Arg(a, 0), least = Number_Arg(a, 1);
      if (most <= least) return Value::Of(most);
      return Value::Of(least + static_cast<std::int64_t>((random_state_ >> 33) % static_cast<std::uint64_t>(most - least + 1)));
    }
    if (std::optional<Value> r = host_.Call_Library(Library_Call{f, a, e.line, memory_})) return *r;
    Fail(e.line, "'" + e.name + "()' is not carried out by this runtime.");
  }

  std::optional<Value> Memory_Function(const std::string& n, const Expr& e, const std::vector<Value>& a) {
    auto address = [&](std::size_t i) { return static_cast<Address>(Number_Arg(a, i)); };
    if (n == "peeks") {
      const std::int64_t length = Number_Arg(a, 1, -1), format = Number_Arg(a, 2, kUnicode);
      if (format == kUnicode) return Value::Of_Text(Read_Text(address(0), length, e.line));
      Read_At(address(0), 0, e.line);
      const std::size_t room = memory_.Room(address(0));
      std::size_t most = room;
      if (length >= 0) most = static_cast<std::size_t>(length);
      const std::uint8_t* p = Read_At(address(0), std::min(most, room), e.line);
      if (most > room) Read_At(address(0), most, e.line);
      std::string bytes;
      for (std::size_t i = 0; i < most && p[i] != 0; ++i) bytes += static_cast<char>(p[i]);
      return Value::Of_Text(format == kUtf8 ? Utf8_To_Utf16(bytes) : host_.From_Ansi(bytes));
    }
    struct Sized { const char* name; std::size_t size; bool is_signed; };
    static const Sized peeks[] = {{"peekb", 1, true}, {"peeka", 1, false}, {"peekw", 2, true}, {"peeku", 2, false},
                                  {"peekc", 2, false}, {"peekl", 4, true}, {"peeki", sizeof(void*), true}, {"peekq", 8, true}};
    for (const Sized& s : peeks)
      if (n == s.name) return Value::Of(Read_Integer(Read_At(address(0), s.size, e.line), s.size, s.is_signed));
    static const Sized pokes[] = {{"pokeb", 1, true}, {"pokea", 1, false}, {"pokew", 2, true}, {"pokeu", 2, false},
                                  {"pokec", 2, false}, {"pokel", 4, true}, {"pokei", sizeof(void*), true}, {"pokeq", 8, true}};
    for (const Sized& s : pokes)
      if (n == s.name) {
        Write_Integer(Write_At(address(0), s.size, e.line), s.size, static_cast<std::uint64_t>(Number_Arg(a, 1)));
        return Value();
      }
    if (n == "pokes") {
      const Text t = Text_Arg(a, 1);
      const std::int64_t length = Number_Arg(a, 2, -1), format = Number_Arg(a, 3, kUnicode);
      std::string bytes;
      if (format == kUnicode) {
        for (char16_t c : t) { bytes += static_cast<char>(c & 0xFF); bytes += static_cast<char>(c >> 8); }
      } else {
        bytes = format == kUtf8 ? Utf16_To_Utf8(t) : host_.To_Ansi(t);
      }
      const std::size_t unit = format == kUnicode ? 2 : 1;
      if (length >= 0 && static_cast<std::uint64_t>(length) * unit < bytes.size())
        bytes.resize(static_cast<std::size_t>(length) * unit);
      std::uint8_t* p = Write_At(address(0), bytes.size() + unit, e.line);
      std::memcpy(p, bytes.data(), bytes.size());
      std::memset(p + bytes.size(), 0, unit);
      return Value::Of(static_cast<std::int64_t>(bytes.size() / unit));
    }
    if (n == "allocatememory") {
      const std::int64_t size = Number_Arg(a, 0);
      if (size <= 0 || size > (std::int64_t{1} << 30)) return Value::Of(0);
      // As PureBasic's: no memory to be had gives 0, not a fault.
      try {
        return Value::Of(static_cast<std::int64_t>(reinterpret_cast<Address>(memory_.Allocate(static_cast<std::size_t>(size)))));
      } catch (const std::bad_alloc&) {
        return Value::Of(0);
      }
    }
    if (n == "freememory") {
      if (!memory_.Free(address(0))) Fail(e.line, "FreeMemory: the address is not memory given by AllocateMemory.");
      return Value();
    }
    if (n == "memorysize") {
      const std::int64_t size = memory_.Block_Size(address(0));
      if (size < 0) Fail(e.line, "MemorySize: the address is not memory given by AllocateMemory.");
      return Value::Of(size);
    }
    if (n == "copymemory") {
      const std::int64_t size = Number_Arg(a, 2);
      if (size < 0) Fail(e.line, "CopyMemory: the length is negative.");
      const std::uint8_t* from = Read_At(address(0), static_cast<std::size_t>(size), e.line);
      std::memmove(Write_At(address(1), static_cast<std::size_t>(size), e.line), from, static_cast<std::size_t>(size));
      return Value();
    }
    return std::nullopt;
  }

  // Dynamic libraries, and calls by name or by address without a prototype.
  std::optional<Value> Library_Function(const std::string& n, const Expr& e, const std::vector<Value>& a) {
    if (!Is_One_Of(n, {"openlibrary", "closelibrary", "islibrary", "getfunction", "callfunction", "callfunctionfast"}))
      return std::nullopt;
    if (n == "openlibrary") {
      std::int64_t number = Number_Arg(a, 0);
      const bool any = number == kAny;
      if (any) number = next_object_++;
      if (number < 0 || number > 1000000) Fail(e.line, "OpenLibrary: the library number is out of range.");
      const std::uintptr_t handle = host_.Load_Library(Text_Arg(a, 1));
      if (handle == 0) return Value::Of(0);
      auto old = libraries_.find(number);
      if (old != libraries_.end()) host_.Free_Library(old->second);
      libraries_[number] = handle;
      return Value::Of(any ? number : static_cast<std::int64_t>(handle));
    }
    auto library = libraries_.find(Number_Arg(a, 0));
    if (n == "islibrary") return Value::Of(library != libraries_.end() ? 1 : 0);
    if (n == "callfunctionfast") {
      const auto address = static_cast<std::uintptr_t>(Number_Arg(a, 0));
      if (address == 0) Fail(e.line, "CallFunctionFast: the function address is null.");
      return Call_Words(address, a, 1, e.line);
    }
    if (library == libraries_.end())
      Fail(e.line, "The library #" + std::to_string(Number_Arg(a, 0)) + " is not open.");
    if (n == "closelibrary") {
      host_.Free_Library(library->second);
      libraries_.erase(library);
      return Value();
    }
    const std::uintptr_t address = host_.Library_Function(library->second, host_.To_Ansi(Text_Arg(a, 1)));
    if (n == "getfunction") return Value::Of(static_cast<std::int64_t>(address));
    if (address == 0) Fail(e.line, "CallFunction: the library has no function '" + host_.To_Ansi(Text_Arg(a, 1)) + "'.");
    return Call_Words(address, a, 2, e.line);
  }

  Value Call_Words(std::uintptr_t address, const std::vector<Value>& a, std::size_t first, int line) {
    Native_Arguments args(host_);
    for (std::size_t i = first; i < a.size(); ++i) args.Add("", a[i]);
    return Value::Of(static_cast<std::int64_t>(static_cast<std::intptr_t>(
        static_cast<std::uintptr_t>(host_.Call_Native(address, args.Words(), false, line).integer))));
  }

  static constexpr std::int64_t kAny = values::kPB_Any;
  static constexpr std::int64_t kUnicode = values::kPB_Unicode;
  static constexpr std::int64_t kUtf8 = values::kPB_UTF8;

  const Program& program_;
  Runtime_Host& host_;
  Memory memory_;
  Type_Table types_;
  std::map<std::string, Address> labels_;
  std::map<std::string, const Stmt*> procedures_;
  std::map<std::string, const Prototype*> prototypes_;
  std::map<std::string, Interface_Info> interfaces_;
  std::map<std::string, Native_Function> imports_;
  const std::vector<Windows_Function>& functions_;
  std::map<std::string, Windows_Entry> windows_;
  std::map<std::int64_t, std::uintptr_t> libraries_;
  std::int64_t next_object_ = 100000;
  Scope globals_, main_;
  // Deep enough for any real program, shallow enough for a 1 MB stack.
  static constexpr std::size_t kMaxDepth = 200;
  std::vector<Frame> frames_;
  std::map<std::string, Scope> statics_;  // per procedure
  Constant_Table constants_;
  Value return_value_;
  std::int64_t break_levels_ = 0;
  std::uint64_t random_state_ = 0x853C49E6748FEA9BULL;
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
