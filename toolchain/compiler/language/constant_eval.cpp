#include "constant_eval.hpp"

#include "diagnostic.hpp"

namespace pbc {
namespace {

std::int64_t Number_Of(const Constant_Value& v, int line) {
  if (v.is_string) throw Compile_Error(line, "A string can't be used in a numeric constant expression.");
  return v.number;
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
    case Expr_Kind::String:
      r.is_string = true;
      r.text = e.text;
      return r;
    case Expr_Kind::Constant:
      return lookup(e.name, e.line);
    case Expr_Kind::Unary: {
      const std::int64_t v = Number_Of(Evaluate_Constant(*e.args[0], lookup), e.line);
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
      switch (e.binary) {
        case Binary_Op::Add: r.number = Wrap(U(x) + U(y)); break;
        case Binary_Op::Subtract: r.number = Wrap(U(x) - U(y)); break;
        case Binary_Op::Multiply: r.number = Wrap(U(x) * U(y)); break;
        case Binary_Op::Divide:
        case Binary_Op::Modulo:
          if (y == 0) throw Compile_Error(e.line, "Division by zero in a constant expression.");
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
