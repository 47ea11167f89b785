// Math: its constants and functions. random() draws from the machine's
// fixed sequence, so a movie runs the same every time.
#include <cmath>
#include <limits>

#include "builtins.hpp"

namespace tivolda::flash::script {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Arg(Vm& vm, const Call& call, std::size_t i) { return call.count() > i ? vm.To_Number(call.arg(i)) : kNaN; }

template <double (*F)(double)>
Value Unary(Vm& vm, Call& call) {
  return Value::Number(F(Arg(vm, call, 0)));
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

Value Atan2(Vm& vm, Call& call) { return Value::Number(std::atan2(Arg(vm, call, 0), Arg(vm, call, 1))); }

Value Pow(Vm& vm, Call& call) { return Value::Number(std::pow(Arg(vm, call, 0), Arg(vm, call, 1))); }

Value Max(Vm& vm, Call& call) {
  if (call.count() == 0) return Value::Number(-std::numeric_limits<double>::infinity());
  double best = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < call.count(); ++i) {
    const double x = vm.To_Number(call.arg(i));
    if (std::isnan(x)) return Value::Number(kNaN);
    if (x > best) best = x;
  }
  return Value::Number(best);
}

Value Min(Vm& vm, Call& call) {
  if (call.count() == 0) return Value::Number(std::numeric_limits<double>::infinity());
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < call.count(); ++i) {
    const double x = vm.To_Number(call.arg(i));
    if (std::isnan(x)) return Value::Number(kNaN);
    if (x < best) best = x;
  }
  return Value::Number(best);
}

Value Random(Vm& vm, Call&) { return Value::Number(vm.Next_Random() / 4294967296.0); }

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
           {u"atan2", Atan2},
           {u"ceil", Unary<Ceil>},
           {u"cos", Unary<Cos>},
           {u"exp", Unary<Exp>},
           {u"floor", Unary<Floor>},
           {u"log", Unary<Log>},
           {u"max", Max},
           {u"min", Min},
           {u"pow", Pow},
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
