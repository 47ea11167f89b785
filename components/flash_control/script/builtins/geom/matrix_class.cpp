// flash.geom.Matrix: a, b, c, d, tx, ty as plain properties (Adobe's player
// writes the class in ActionScript), x' = a*x + c*y + tx, y' = b*x + d*y + ty.
#include <array>
#include <cmath>

#include "../library.hpp"

namespace tivolda::flash::script {

namespace {

using namespace as;

constexpr std::array<const char16_t*, 6> kNames = {u"a", u"b", u"c", u"d", u"tx", u"ty"};

Object* Geom(Vm& vm) { return Flash_Package(vm, u"geom"); }

// The six numbers of a matrix object.
std::array<double, 6> Read(Vm& vm, const Value& m) {
  std::array<double, 6> out{};
  for (std::size_t i = 0; i < 6; ++i) out[i] = vm.To_Number(vm.Get(m, kNames[i]));
  return out;
}

void Write(Vm& vm, const Value& m, const std::array<double, 6>& v) {
  for (std::size_t i = 0; i < 6; ++i) vm.Set(m, kNames[i], Num(v[i]));
}

// `this` followed by `then`.
std::array<double, 6> Then(const std::array<double, 6>& m, const std::array<double, 6>& n) {
  return {m[0] * n[0] + m[1] * n[2], m[0] * n[1] + m[1] * n[3], m[2] * n[0] + m[3] * n[2],
          m[2] * n[1] + m[3] * n[3], m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

Value Identity(Vm& vm, Call& call) {
  Write(vm, call.this_value, {1, 0, 0, 1, 0, 0});
  return {};
}

Value Matrix_Ctor(Vm& vm, Call& call) {
  if (call.count() == 0) return vm.Call_Method(call.this_value, u"identity", {});
  for (std::size_t i = 0; i < 6; ++i) vm.Set(call.this_value, kNames[i], call.arg(i));
  return {};
}

Value Clone(Vm& vm, Call& call) {
  std::vector<Value> args;
  for (const char16_t* n : kNames) args.push_back(vm.Get(call.this_value, n));
  return Construct_Named(vm, Geom(vm), u"Matrix", std::move(args));
}

Value Concat(Vm& vm, Call& call) {
  Write(vm, call.this_value, Then(Read(vm, call.this_value), Read(vm, call.arg(0))));
  return {};
}

Value Rotate(Vm& vm, Call& call) {
  const double angle = vm.To_Number(call.arg(0));
  const double c = std::cos(angle), s = std::sin(angle);
  Write(vm, call.this_value, Then(Read(vm, call.this_value), {c, s, -s, c, 0, 0}));
  return {};
}

Value Scale(Vm& vm, Call& call) {
  const double sx = vm.To_Number(call.arg(0)), sy = vm.To_Number(call.arg(1));
  Write(vm, call.this_value, Then(Read(vm, call.this_value), {sx, 0, 0, sy, 0, 0}));
  return {};
}

Value Translate(Vm& vm, Call& call) {
  vm.Set(call.this_value, u"tx", Add(vm, vm.Get(call.this_value, u"tx"), call.arg(0)));
  vm.Set(call.this_value, u"ty", Add(vm, vm.Get(call.this_value, u"ty"), call.arg(1)));
  return {};
}

// An optional argument: 0 when not given.
double Or_Zero(Vm& vm, const Call& call, std::size_t i) {
  return call.arg(i).is_undefined() ? 0 : vm.To_Number(call.arg(i));
}

void Box(Vm& vm, const Call& call, double sx, double sy, double tx, double ty) {
  const double angle = Or_Zero(vm, call, 2);
  const double c = std::cos(angle), s = std::sin(angle);
  Write(vm, call.this_value, {c * sx, s * sy, -s * sx, c * sy, tx, ty});
}

Value Create_Box(Vm& vm, Call& call) {
  Box(vm, call, vm.To_Number(call.arg(0)), vm.To_Number(call.arg(1)), Or_Zero(vm, call, 3), Or_Zero(vm, call, 4));
  return {};
}

// A gradient's square is 1638.4 pixels wide, centred on the origin.
Value Create_Gradient_Box(Vm& vm, Call& call) {
  const double w = vm.To_Number(call.arg(0)), h = vm.To_Number(call.arg(1));
  Box(vm, call, w / 1638.4, h / 1638.4, Or_Zero(vm, call, 3) + w / 2, Or_Zero(vm, call, 4) + h / 2);
  return {};
}

Value Invert(Vm& vm, Call& call) {
  const auto m = Read(vm, call.this_value);
  const double det = m[0] * m[3] - m[1] * m[2];
  if (det == 0) {
    Write(vm, call.this_value, {1, 0, 0, 1, 0, 0});
    return {};
  }
  const double a = m[3] / det, b = -m[1] / det, c = -m[2] / det, d = m[0] / det;
  Write(vm, call.this_value, {a, b, c, d, -(a * m[4] + c * m[5]), -(b * m[4] + d * m[5])});
  return {};
}

Value Point_Through(Vm& vm, const Call& call, bool translate) {
  const auto m = Read(vm, call.this_value);
  const double x = vm.To_Number(vm.Get(call.arg(0), u"x")), y = vm.To_Number(vm.Get(call.arg(0), u"y"));
  const double tx = translate ? m[4] : 0, ty = translate ? m[5] : 0;
  return Construct_Named(vm, Geom(vm), u"Point", {Num(m[0] * x + m[2] * y + tx), Num(m[1] * x + m[3] * y + ty)});
}

Value Transform_Point(Vm& vm, Call& call) { return Point_Through(vm, call, true); }
Value Delta_Transform_Point(Vm& vm, Call& call) { return Point_Through(vm, call, false); }

Value To_String(Vm& vm, Call& call) {
  const auto g = [&](const char16_t* n) { return vm.Get(call.this_value, n); };
  return as::Concat(vm, {Str(u"(a="), g(u"a"), Str(u", b="), g(u"b"), Str(u", c="), g(u"c"), Str(u", d="), g(u"d"),
                         Str(u", tx="), g(u"tx"), Str(u", ty="), g(u"ty"), Str(u")")});
}

}  // namespace

void Install_Matrix_Class(Vm& vm) {
  const Class_Parts m = Library_Class(vm, Geom(vm), u"Matrix", Matrix_Ctor, nullptr, 0);
  Install_Scripted(vm, m.proto, 0,
                   {{u"clone", Clone},
                    {u"concat", Concat},
                    {u"createBox", Create_Box},
                    {u"createGradientBox", Create_Gradient_Box},
                    {u"deltaTransformPoint", Delta_Transform_Point},
                    {u"identity", Identity},
                    {u"invert", Invert},
                    {u"rotate", Rotate},
                    {u"scale", Scale},
                    {u"toString", To_String},
                    {u"transformPoint", Transform_Point},
                    {u"translate", Translate}});
}

}  // namespace tivolda::flash::script
