#include "constant_eval.hpp"

#include "diagnostic.hpp"

namespace pbc {
namespace {

std::int64_t Number_Of(const Constant_Value& v, int line) {
  if (v.is_string) throw Compile_Error(line, "A string can't be used in a numeric constant expression.");
  return v.number;
}

Constant_Value Float_Value(double real) {
  Constant_Value r;
  r.is_float = true;
  r.real = real;
  return r;
}

// An operation with a float operand: arithmetic in floating point,
// comparisons and logic as integers; the bit operators take no floats.
Constant_Value Float_Binary(Binary_Op op, double x, double y, int line) {
  Constant_Value r;
  switch (op) {
    case Binary_Op::Add: return Float_Value(x + y);
    case Binary_Op::Subtract: return Float_Value(x - y);
    case Binary_Op::Multiply: return Float_Value(x * y);
    case Binary_Op::Divide:
      if (y == 0.0) throw Compile_Error(line, "Division by 0 forbidden.");
      return Float_Value(x / y);
    case Binary_Op::Equal: r.number = x == y; return r;
    case Binary_Op::Not_Equal: r.number = x != y; return r;
    case Binary_Op::Less: r.number = x < y; return r;
    case Binary_Op::Less_Equal: r.number = x <= y; return r;
    case Binary_Op::Greater: r.number = x > y; return r;
    case Binary_Op::Greater_Equal: r.number = x >= y; return r;
    case Binary_Op::And: r.number = x != 0.0 && y != 0.0; return r;
    case Binary_Op::Or: r.number = x != 0.0 || y != 0.0; return r;
    case Binary_Op::Xor: r.number = (x != 0.0) != (y != 0.0); return r;
    case Binary_Op::Range: throw Compile_Error(line, "'To' is only allowed in a 'Case' list.");
    default: throw Compile_Error(line, "Can't use any of the following operands with floats: <<, >>, &, |, !, %.");
  }
}

// Wrapping arithmetic, as the machine does it.
std::int64_t Wrap(std::uint64_t v) { return static_cast<std::int64_t>(v); }
std::uint64_t U(std::int64_t v) { return static_cast<std::uint64_t>(v); }

}  // namespace

Constant_Value Evaluate_Constant(const Expr& e, const Constant_Lookup& lookup) {
  Constant_Value r;
  switch (e.kind) {
    case Expr_Kind::Integer:
      r.number = e.integer;
      return r;
    case Expr_Kind::Float: return Float_Value(e.real);
    case Expr_Kind::String:
      r.is_string = true;
      r.text = e.text;
      return r;
    case Expr_Kind::Constant:
      return lookup(e.name, e.line);
    case Expr_Kind::Unary: {
      const Constant_Value operand = Evaluate_Constant(*e.args[0], lookup);
      if (operand.is_float) {
        if (e.unary == Unary_Op::Bit_Not) throw Compile_Error(e.line, "Binary not operand '~' can not be used with floats.");
        if (e.unary == Unary_Op::Negate) return Float_Value(-operand.real);
        r.number = operand.real == 0.0;
        return r;
      }
      const std::int64_t v = Number_Of(operand, e.line);
      r.number = e.unary == Unary_Op::Negate ? Wrap(0 - U(v)) : e.unary == Unary_Op::Bit_Not ? ~v : (v == 0);
      return r;
    }
    case Expr_Kind::Binary: {
      const Constant_Value a = Evaluate_Constant(*e.args[0], lookup);
      const Constant_Value b = Evaluate_Constant(*e.args[1], lookup);
      if (e.binary == Binary_Op::Add && a.is_string && b.is_string) {
        r.is_string = true;
        r.text = a.text + b.text;
        return r;
      }
      const std::int64_t x = Number_Of(a, e.line), y = Number_Of(b, e.line);
      if (a.is_float || b.is_float) return Float_Binary(e.binary, a.As_Float(), b.As_Float(), e.line);
      switch (e.binary) {
        case Binary_Op::Add: r.number = Wrap(U(x) + U(y)); break;
        case Binary_Op::Subtract: r.number = Wrap(U(x) - U(y)); break;
        case Binary_Op::Multiply: r.number = Wrap(U(x) * U(y)); break;
        case Binary_Op::Divide:
        case Binary_Op::Modulo:
          if (y == 0) throw Compile_Error(e.line, "Division by 0 forbidden.");
          if (x == INT64_MIN && y == -1) r.number = e.binary == Binary_Op::Divide ? x : 0;
          else r.number = e.binary == Binary_Op::Divide ? x / y : x % y;
          break;
        case Binary_Op::Bit_And: r.number = x & y; break;
        case Binary_Op::Bit_Or: r.number = x | y; break;
        case Binary_Op::Bit_Xor: r.number = x ^ y; break;
        case Binary_Op::Shift_Left: r.number = Wrap(U(x) << (U(y) & 63)); break;
        case Binary_Op::Shift_Right: r.number = x >> (U(y) & 63); break;
        case Binary_Op::Equal: r.number = x == y; break;
        case Binary_Op::Not_Equal: r.number = x != y; break;
        case Binary_Op::Less: r.number = x < y; break;
        case Binary_Op::Less_Equal: r.number = x <= y; break;
        case Binary_Op::Greater: r.number = x > y; break;
        case Binary_Op::Greater_Equal: r.number = x >= y; break;
        case Binary_Op::And: r.number = x != 0 && y != 0; break;
        case Binary_Op::Or: r.number = x != 0 || y != 0; break;
        case Binary_Op::Xor: r.number = (x != 0) != (y != 0); break;
        case Binary_Op::Range: throw Compile_Error(e.line, "'To' is only allowed in a 'Case' list.");
      }
      return r;
    }
    default:
      throw Compile_Error(e.line, "A constant expression is expected here.");
  }
}

}  // namespace pbc

#include "builtins.hpp"

namespace pbc {

void Constant_Table::Apply(const Stmt& s) {
  if (s.kind == Stmt_Kind::Constant_Def) {
    Define(s.line, s.name, Evaluate(*s.exprs[0]));
    return;
  }
  if (s.kind != Stmt_Kind::Enumeration) return;
  std::int64_t next = 0, step = 1;
  if (!s.exprs.empty()) next = Evaluate_Number(*s.exprs[0]);
  if (s.exprs.size() > 1) step = Evaluate_Number(*s.exprs[1]);
  for (const Enum_Item& item : s.items) {
    if (item.value) next = Evaluate_Number(*item.value);
    Constant_Value v;
    v.number = next;
    Define(item.line, item.name, v);
    next = Wrap(U(next) + U(step));
  }
}

void Constant_Table::Define(int line, const std::string& name, const Constant_Value& value) {
  if ((name.back() == '$') != value.is_string)
    throw Compile_Error(line, "Constant '#" + name + "' must " +
                                  (value.is_string ? "end with '$' to hold a string." : "not end with '$' for a number."));
  if (Find_Builtin_Constant(name) != nullptr) throw Compile_Error(line, "Constant '#" + name + "' is already declared.");
  const std::string key = Fold_Name(name);
  auto it = constants_.find(key);
  if (it != constants_.end() && !(it->second == value))
    throw Compile_Error(line, "Constant '#" + name + "' is already declared with another value.");
  constants_[key] = value;
}

Constant_Value Constant_Table::Lookup(const std::string& name, int line) const {
  auto it = constants_.find(Fold_Name(name));
  if (it != constants_.end()) return it->second;
  const Builtin_Constant* b = Find_Builtin_Constant(name);
  if (b == nullptr) throw Compile_Error(line, "Constant not found: #" + name + ".");
  Constant_Value v;
  v.is_string = b->text != nullptr;
  v.number = b->number;
  if (b->text != nullptr) v.text = b->text;
  return v;
}

Constant_Value Constant_Table::Evaluate(const Expr& e) const {
  return Evaluate_Constant(e, [this](const std::string& name, int line) { return Lookup(name, line); });
}

std::int64_t Constant_Table::Evaluate_Number(const Expr& e) const {
  const Constant_Value v = Evaluate(e);
  if (v.is_string) throw Compile_Error(e.line, "A numeric constant is expected, not a string.");
  if (v.is_float) throw Compile_Error(e.line, "Only integer constant expressions allowed for an Enumeration.");
  return v.number;
}

}  // namespace pbc
