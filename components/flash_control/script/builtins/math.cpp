// Math: its constants and functions. random() draws from the machine's
// fixed sequence, so a movie runs the same every time.
#include <algorithm>
#include <cmath>
#include <limits>

#include "builtins.hpp"

namespace tivolda::flash::script {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Every Math function converts its first two arguments, in order, whether
// it uses them or not (so their valueOf runs), as Adobe's player does; an
// argument not given is NaN.
struct Args {
  double a = kNaN, b = kNaN;
};
Args Convert(Vm& vm, const Call& call) {
  Args out;
  if (call.count() > 0) out.a = vm.To_Number(call.arg(0));
  if (call.count() > 1) out.b = vm.To_Number(call.arg(1));
  return out;
}

template <double (*F)(double)>
Value Unary(Vm& vm, Call& call) {
  return Value::Number(F(Convert(vm, call).a));
}

template <double (*F)(double, double)>
Value Binary(Vm& vm, Call& call) {
  const Args x = Convert(vm, call);
  return Value::Number(F(x.a, x.b));
}

double Abs(double x) { return std::fabs(x); }
double Acos(double x) { return std::acos(x); }
double Asin(double x) { return std::asin(x); }
double Atan(double x) { return std::atan(x); }
double Ceil(double x) { return std::ceil(x); }
double Cos(double x) { return std::cos(x); }
double Exp(double x) { return std::exp(x); }
double Floor(double x) { return std::floor(x); }
double Log(double x) { return std::log(x); }
double Round(double x) { return std::floor(x + 0.5); }
double Sin(double x) { return std::sin(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Tan(double x) { return std::tan(x); }

double Atan2(double y, double x) { return std::atan2(y, x); }
// An infinite base with a fractional power has no value in Adobe's player.
double Pow(double x, double y) { return std::isinf(x) && y != std::trunc(y) ? kNaN : std::pow(x, y); }
// min and max compare two numbers only; NaN wins; with no argument they
// give the identity of their order.
double Max(double a, double b) { return std::isnan(a) || std::isnan(b) ? kNaN : std::max(a, b); }
double Min(double a, double b) { return std::isnan(a) || std::isnan(b) ? kNaN : std::min(a, b); }
template <double (*F)(double, double), bool Max_Order>
Value Extreme(Vm& vm, Call& call) {
  if (call.count() == 0) return Value::Number(Max_Order ? -kInfinity : kInfinity);
  return Binary<F>(vm, call);
}

Value Random(Vm& vm, Call& call) {
  Convert(vm, call);
  return Value::Number(vm.Next_Random_Fraction());
}

}  // namespace

void Install_Math(Vm& vm) {
  Object* math = vm.New_Object();
  vm.realm().global->Put(u"Math", Value::Of(math), Dont_Enum);
  math->Put(u"constructor", Value::Of(vm.realm().object_ctor), Dont_Enum | Dont_Delete | Read_Only);
  Install(vm, math,
          {{u"abs", Unary<Abs>},
           {u"acos", Unary<Acos>},
           {u"asin", Unary<Asin>},
           {u"atan", Unary<Atan>},
           {u"atan2", Binary<Atan2>},
           {u"ceil", Unary<Ceil>},
           {u"cos", Unary<Cos>},
           {u"exp", Unary<Exp>},
           {u"floor", Unary<Floor>},
           {u"log", Unary<Log>},
           {u"max", Extreme<Max, true>},
           {u"min", Extreme<Min, false>},
           {u"pow", Binary<Pow>},
           {u"random", Random},
           {u"round", Unary<Round>},
           {u"sin", Unary<Sin>},
           {u"sqrt", Unary<Sqrt>},
           {u"tan", Unary<Tan>}});
  for (auto& slot : math->slots()) slot.prop.flags = Dont_Enum | Dont_Delete | Read_Only;
  const std::uint16_t constant = Dont_Enum | Dont_Delete | Read_Only;
  math->Put(u"E", Value::Number(2.718281828459045), constant);
  math->Put(u"LN10", Value::Number(2.302585092994046), constant);
  math->Put(u"LN2", Value::Number(0.6931471805599453), constant);
  math->Put(u"LOG10E", Value::Number(0.4342944819032518), constant);
  math->Put(u"LOG2E", Value::Number(1.442695040888963387), constant);
  math->Put(u"PI", Value::Number(3.141592653589793), constant);
  math->Put(u"SQRT1_2", Value::Number(0.7071067811865476), constant);
  math->Put(u"SQRT2", Value::Number(1.4142135623730951), constant);
}

}  // namespace tivolda::flash::script
