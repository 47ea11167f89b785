// A value while the program computes: a number, a float or a string
// (UTF-16, as in a unicode program).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace pbc {

struct Value {
  enum class Kind { Number, Float, String } kind = Kind::Number;
  std::int64_t number = 0;
  double real = 0.0;
  std::u16string text;

  static Value Of(std::int64_t v) { Value r; r.number = v; return r; }
  static Value Of_Float(double v) { Value r; r.kind = Kind::Float; r.real = v; return r; }
  static Value Of_Text(std::u16string v) { Value r; r.kind = Kind::String; r.text = std::move(v); return r; }
  bool Is_Text() const { return kind == Kind::String; }
  double As_Float() const { return kind == Kind::Float ? real : static_cast<double>(number); }
  std::int64_t As_Number() const {
    if (kind != Kind::Float) return number;
    if (!(real > -9.2e18 && real < 9.2e18)) return 0;
    return static_cast<std::int64_t>(std::llround(real));
  }
};

}  // namespace pbc
