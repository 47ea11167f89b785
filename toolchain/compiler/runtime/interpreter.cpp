#include "interpreter.hpp"

#include "builtins.hpp"
#include "constant_eval.hpp"
#include "diagnostic.hpp"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace pbc {
namespace {

struct Value {
  enum class Kind { Number, Float, String } kind = Kind::Number;
  std::int64_t number = 0;
  double real = 0.0;
  std::string text;

  static Value Of(std::int64_t v) { Value r; r.number = v; return r; }
  static Value Of_Float(double v) { Value r; r.kind = Kind::Float; r.real = v; return r; }
  static Value Of_Text(std::string v) { Value r; r.kind = Kind::String; r.text = std::move(v); return r; }
  bool Is_Text() const { return kind == Kind::String; }
  double As_Float() const { return kind == Kind::Float ? real : static_cast<double>(number); }
  std::int64_t As_Number() const {
    if (kind != Kind::Float) return number;
    if (!(real > -9.2e18 && real < 9.2e18)) return 0;
    return static_cast<std::int64_t>(std::llround(real));
  }
};

bool Is_Text_Name(const std::string& name, const std::string& type) {
  return (!name.empty() && name.back() == '$') || Same_Name(type, "s");
}
bool Is_Float_Type(const std::string& type) { return Same_Name(type, "f") || Same_Name(type, "d"); }

Value Default_For(const std::string& name, const std::string& type) {
  if (Is_Text_Name(name, type)) return Value::Of_Text("");
  if (Is_Float_Type(type)) return Value::Of_Float(0.0);
  return Value::Of(0);
}

// How a loop body or a block ended.
enum class Flow { Normal, Break, Continue, Return };

// 'End' anywhere, with its exit code.
struct End_Request {
  int code;
};

struct Variable {
  Value value;
  std::string type;
};

struct Frame {
  std::string procedure;  // folded name
  std::map<std::string, Variable> locals;
  std::set<std::string> shared;
  std::set<std::string> statics;  // kept in the procedure's static variables, across calls
};

std::string Format_Float(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10g", v);
  return buffer;
}

class Interpreter {
 public:
  Interpreter(const Program& program, const Program_Data& data, Runtime_Host& host)
      : program_(program), data_(data), host_(host) {
    for (const Data_Label& l : data.labels) labels_[Fold_Name(l.name)] = l.offset;
  }

  int Run() {
    Collect(program_.statements);
    Execute(program_.statements);
    return 0;
  }

 private:
  void Collect(const Block& block) {
    for (const Stmt& s : block)
      if (s.kind == Stmt_Kind::Procedure) procedures_[Fold_Name(s.proto.name)] = &s;
  }

  [[noreturn]] void Fail(int line, const std::string& message) const { throw Runtime_Error(line, message); }

  // ---- statements ----------------------------------------------------------
  Flow Execute(const Block& block) {
    for (const Stmt& s : block) {
      const Flow f = Statement(s);
      if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
  }

  Flow Statement(const Stmt& s) {
    if (++steps_ > 2000000000) Fail(s.line, "The program ran too long.");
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
        std::map<std::string, Variable>& statics = statics_[frames_.back().procedure];
        if (statics.count(key)) continue;
        Variable& var = statics[key];
        var.type = v.type;
        var.value = v.init ? Convert(Evaluate(*v.init), v.name, v.type) : Default_For(v.name, v.type);
        continue;
      }
      std::map<std::string, Variable>& scope = global ? globals_ : frames_.empty() ? main_ : frames_.back().locals;
      Variable& var = scope[key];
      var.type = v.type;
      var.value = v.init ? Convert(Evaluate(*v.init), v.name, v.type) : Default_For(v.name, v.type);
    }
  }

  // ---- variables -------------------------------------------------------------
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

  static Variable& Create(std::map<std::string, Variable>& scope, const std::string& key, const std::string& name,
                          const std::string& type) {
    Variable& v = scope[key];
    v.type = type;
    v.value = Default_For(name, type);
    return v;
  }

  static Value Convert(Value v, const std::string& name, const std::string& type) {
    if (Is_Text_Name(name, type)) return v;
    if (Is_Float_Type(type)) return Value::Of_Float(v.As_Float());
    return Value::Of(v.As_Number());
  }

  void Assign(const Expr& target, Value v, int line) {
    if (target.kind != Expr_Kind::Variable) Fail(line, "Fields of structures are not available in this runtime yet.");
    Variable& var = Find_Variable(target.name, target.type);
    var.value = Convert(std::move(v), target.name, var.type);
  }

  // ---- expressions -----------------------------------------------------------
  bool Truth(const Expr& e) {
    const Value v = Evaluate(e);
    return v.kind == Value::Kind::Float ? v.real != 0.0 : v.number != 0;
  }

  static int Compare(const Value& a, const Value& b) {
    if (a.Is_Text() || b.Is_Text()) return a.text < b.text ? -1 : a.text > b.text ? 1 : 0;
    if (a.kind == Value::Kind::Float || b.kind == Value::Kind::Float) {
      const double x = a.As_Float(), y = b.As_Float();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
  }

  Value Evaluate(const Expr& e) {
    switch (e.kind) {
      case Expr_Kind::Integer: return Value::Of(e.integer);
      case Expr_Kind::Float: return Value::Of_Float(e.real);
      case Expr_Kind::String: return Value::Of_Text(e.text);
      case Expr_Kind::Constant: {
        const Constant_Value c = constants_.Lookup(e.name, e.line);
        return c.is_string ? Value::Of_Text(c.text) : Value::Of(c.number);
      }
      case Expr_Kind::Label_Address: {
        auto it = labels_.find(Fold_Name(e.name));
        if (it == labels_.end()) Fail(e.line, "Label '" + e.name + "' has no data.");
        return Value::Of(Address_Of(it->second));
      }
      case Expr_Kind::Variable: return Find_Variable(e.name, e.type).value;
      case Expr_Kind::Call: return Call(e);
      case Expr_Kind::Unary: {
        const Value v = Evaluate(*e.args[0]);
        if (e.unary == Unary_Op::Not) return Value::Of(v.kind == Value::Kind::Float ? v.real == 0.0 : v.number == 0);
        if (e.unary == Unary_Op::Bit_Not) return Value::Of(~v.As_Number());
        if (v.kind == Value::Kind::Float) return Value::Of_Float(-v.real);
        return Value::Of(static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(v.number)));
      }
      case Expr_Kind::Binary: return Binary(e);
      default:
        Fail(e.line, "This expression needs the graphical runtime, which this program's runtime doesn't have yet.");
    }
  }

  std::int64_t Address_Of(std::uint64_t offset) const {
    return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(data_.bytes) + offset);
  }

  // Bytes at a data address, checked to lie inside the program's data.
  const std::uint8_t* Data_At(std::int64_t address, std::uint64_t size, int line) const {
    const auto base = reinterpret_cast<std::uintptr_t>(data_.bytes);
    const auto a = static_cast<std::uintptr_t>(address);
    if (data_.bytes == nullptr || a < base || a - base > data_.size || size > data_.size - (a - base))
      Fail(line, "Invalid memory access: the address lies outside the program's data.");
    return data_.bytes + (a - base);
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

  static std::string As_Text(const Value& v) {
    if (v.Is_Text()) return v.text;
    if (v.kind == Value::Kind::Float) return Format_Float(v.real);
    return std::to_string(v.number);
  }

  // ---- calls -------------------------------------------------------------------
  Value Call(const Expr& e) {
    auto it = procedures_.find(Fold_Name(e.name));
    if (it != procedures_.end()) return Call_Procedure(*it->second, e);
    std::vector<Value> args;
    for (const auto& a : e.args) args.push_back(Evaluate(*a));
    return Builtin(e, args);
  }

  Value Call_Procedure(const Stmt& proc, const Expr& e) {
    if (frames_.size() >= kMaxDepth) Fail(e.line, "Stack overflow: procedures nested too deeply.");
    const Prototype& p = proc.proto;
    std::vector<Value> values;
    for (std::size_t i = 0; i < p.params.size(); ++i)
      values.push_back(i < e.args.size() ? Evaluate(*e.args[i]) : Evaluate(*p.params[i].default_value));
    frames_.emplace_back();
    Frame& frame = frames_.back();
    frame.procedure = Fold_Name(p.name);
    for (std::size_t i = 0; i < p.params.size(); ++i) {
      const Param& param = p.params[i];
      frame.locals[Fold_Name(param.name)] = {Convert(std::move(values[i]), param.name, param.type), param.type};
    }
    return_value_ = Default_For(p.name, p.return_type);
    const Flow f = Execute(proc.blocks[0]);
    frames_.pop_back();
    Value result = f == Flow::Return ? return_value_ : Default_For(p.name, p.return_type);
    return Convert(std::move(result), p.name, p.return_type);
  }

  std::string Text_Arg(const std::vector<Value>& a, std::size_t i) const { return i < a.size() ? As_Text(a[i]) : ""; }
  std::int64_t Number_Arg(const std::vector<Value>& a, std::size_t i, std::int64_t fallback = 0) const {
    return i < a.size() ? a[i].As_Number() : fallback;
  }

  Value Builtin(const Expr& e, const std::vector<Value>& a) {
    const std::string n = Fold_Name(e.name);
    auto text = [&](std::size_t i) { return Text_Arg(a, i); };
    auto num = [&](std::size_t i, std::int64_t fallback = 0) { return Number_Arg(a, i, fallback); };
    if (n == "openconsole") return Value::Of(host_.Open_Console() ? 1 : 0);
    if (n == "closeconsole" || n == "consoletitle") return Value();
    if (n == "print") { host_.Print(text(0)); return Value(); }
    if (n == "printn") { host_.Print(text(0) + "\r\n"); return Value(); }
    if (n == "str") return Value::Of_Text(std::to_string(num(0)));
    if (n == "strf" || n == "strd") return Value::Of_Text(Format_Float(a[0].As_Float()));
    if (n == "val") return Value::Of(std::strtoll(text(0).c_str(), nullptr, 10));
    if (n == "valf" || n == "vald") return Value::Of_Float(std::strtod(text(0).c_str(), nullptr));
    if (n == "len") return Value::Of(static_cast<std::int64_t>(text(0).size()));
    if (n == "chr") return Value::Of_Text(std::string(1, static_cast<char>(num(0))));
    if (n == "asc") return Value::Of(text(0).empty() ? 0 : static_cast<unsigned char>(text(0)[0]));
    if (n == "left" || n == "right" || n == "mid") return Value::Of_Text(Substring(n, text(0), a));
    if (n == "ucase" || n == "lcase") {
      std::string s = text(0);
      for (char& c : s) {
        if (n == "ucase" && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (n == "lcase" && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      }
      return Value::Of_Text(s);
    }
    if (n == "trim") {
      const std::string s = text(0);
      const auto first = s.find_first_not_of(' '), last = s.find_last_not_of(' ');
      return Value::Of_Text(first == std::string::npos ? "" : s.substr(first, last - first + 1));
    }
    if (n == "space") return Value::Of_Text(std::string(static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(num(0), 1 << 24))), ' '));
    if (n == "findstring") {
      const std::string s = text(0), find = text(1);
      const std::int64_t start = std::max<std::int64_t>(1, num(2, 1));
      if (find.empty() || static_cast<std::uint64_t>(start - 1) > s.size()) return Value::Of(0);
      const auto at = s.find(find, static_cast<std::size_t>(start - 1));
      return Value::Of(at == std::string::npos ? 0 : static_cast<std::int64_t>(at) + 1);
    }
    if (n == "replacestring") {
      std::string s = text(0);
      const std::string find = text(1), with = text(2);
      if (find.empty()) return Value::Of_Text(s);
      std::string out;
      std::size_t pos = 0;
      for (auto at = s.find(find); at != std::string::npos; at = s.find(find, pos)) {
        out += s.substr(pos, at - pos) + with;
        pos = at + find.size();
      }
      return Value::Of_Text(out + s.substr(pos));
    }
    if (n == "hex") {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(num(0)));
      return Value::Of_Text(buffer);
    }
    if (n == "peeks") {
      const std::int64_t address = num(0);
      const std::uint8_t* start = Data_At(address, 0, e.line);
      const std::uint64_t room = data_.size - static_cast<std::uint64_t>(start - data_.bytes);
      const std::int64_t wanted = num(1, -1);
      std::uint64_t length = 0;
      const std::uint64_t most = wanted < 0 ? room : std::min<std::uint64_t>(room, static_cast<std::uint64_t>(wanted));
      while (length < most && start[length] != 0) ++length;
      return Value::Of_Text(std::string(reinterpret_cast<const char*>(start), static_cast<std::size_t>(length)));
    }
    if (n == "peekb" || n == "peeka" || n == "peekw" || n == "peeku" || n == "peekl" || n == "peeki") {
      const int size = n == "peekb" || n == "peeka" ? 1 : n == "peekw" || n == "peeku" ? 2 : 4;
      const std::uint8_t* p = Data_At(num(0), static_cast<std::uint64_t>(size), e.line);
      std::uint64_t v = 0;
      for (int i = size - 1; i >= 0; --i) v = v << 8 | p[i];
      const bool is_signed = n == "peekb" || n == "peekw" || n == "peekl" || n == "peeki";
      std::int64_t r = static_cast<std::int64_t>(v);
      if (is_signed && (v >> (size * 8 - 1)) != 0) r = static_cast<std::int64_t>(v | (~std::uint64_t{0} << (size * 8)));
      return Value::Of(r);
    }
    if (n == "delay") { host_.Delay(num(0)); return Value(); }
    if (n == "elapsedmilliseconds") return Value::Of(host_.Milliseconds());
    if (n == "gettemporarydirectory") return Value::Of_Text(host_.Temporary_Directory());
    if (n == "messagerequester") return Value::Of(host_.Message_Box(text(0), text(1), num(2)));
    if (n == "createfile") return Create_File(e, a);
    if (n == "writedata") return Write_Data(e, a);
    if (n == "closefile") return Close_File(e, a);
    if (n == "deletefile") return Value::Of(host_.Delete_File(text(0)) ? 1 : 0);
    if (n == "filesize") return Value::Of(host_.File_Size(text(0)));
    if (n == "random") {
      random_state_ = random_state_ * 6364136223846793005ULL + 1442695040888963407ULL;
      const std::int64_t most = num(0);
      return Value::Of(most <= 0 ? 0 : static_cast<std::int64_t>((random_state_ >> 33) % static_cast<std::uint64_t>(most + 1)));
    }
    Fail(e.line, "'" + e.name + "()' needs the graphical runtime, which this program's runtime doesn't have yet.");
  }

  std::string Substring(const std::string& n, const std::string& s, const std::vector<Value>& a) const {
    const auto size = static_cast<std::int64_t>(s.size());
    if (n == "left") {
      const std::int64_t k = std::max<std::int64_t>(0, std::min(size, a[1].As_Number()));
      return s.substr(0, static_cast<std::size_t>(k));
    }
    if (n == "right") {
      const std::int64_t k = std::max<std::int64_t>(0, std::min(size, a[1].As_Number()));
      return s.substr(static_cast<std::size_t>(size - k));
    }
    const std::int64_t start = std::max<std::int64_t>(1, a[1].As_Number());
    if (start > size) return "";
    const std::int64_t rest = size - (start - 1);
    const std::int64_t k = a.size() > 2 ? std::max<std::int64_t>(0, std::min(rest, a[2].As_Number())) : rest;
    return s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(k));
  }

  // Files are written whole: CreateFile opens a buffer that CloseFile writes.
  Value Create_File(const Expr& e, const std::vector<Value>& a) {
    std::int64_t number = a[0].As_Number();
    if (number == -1) number = next_file_++;
    if (number < 0) Fail(e.line, "Invalid file number.");
    Open_File f;
    f.path = As_Text(a[1]);
    if (!host_.Write_File(f.path, nullptr, 0)) return Value::Of(0);
    files_[number] = std::move(f);
    return Value::Of(a[0].As_Number() == -1 ? number : 1);
  }
  Value Write_Data(const Expr& e, const std::vector<Value>& a) {
    auto it = files_.find(a[0].As_Number());
    if (it == files_.end()) Fail(e.line, "The file #" + std::to_string(a[0].As_Number()) + " is not open.");
    const std::int64_t length = a[2].As_Number();
    if (length < 0) Fail(e.line, "WriteData: the length is negative.");
    const std::uint8_t* p = Data_At(a[1].As_Number(), static_cast<std::uint64_t>(length), e.line);
    it->second.bytes.insert(it->second.bytes.end(), p, p + length);
    return Value::Of(length);
  }
  Value Close_File(const Expr& e, const std::vector<Value>& a) {
    auto it = files_.find(a[0].As_Number());
    if (it == files_.end()) Fail(e.line, "The file #" + std::to_string(a[0].As_Number()) + " is not open.");
    host_.Write_File(it->second.path, it->second.bytes.data(), it->second.bytes.size());
    files_.erase(it);
    return Value();
  }

  struct Open_File {
    std::string path;
    std::vector<std::uint8_t> bytes;
  };

  const Program& program_;
  const Program_Data& data_;
  Runtime_Host& host_;
  std::map<std::string, std::uint64_t> labels_;
  std::map<std::string, const Stmt*> procedures_;
  std::map<std::string, Variable> globals_, main_;
  // Deep enough for any real program, shallow enough for a 1 MB stack.
  static constexpr std::size_t kMaxDepth = 200;
  std::vector<Frame> frames_;
  std::map<std::string, std::map<std::string, Variable>> statics_;  // per procedure
  std::map<std::int64_t, Open_File> files_;
  std::int64_t next_file_ = 100000;
  Constant_Table constants_;
  Value return_value_;
  std::int64_t break_levels_ = 0;
  std::uint64_t steps_ = 0;
  std::uint64_t random_state_ = 0x853C49E6748FEA9BULL;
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
  }
}

}  // namespace pbc
