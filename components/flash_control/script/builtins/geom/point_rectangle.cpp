// flash.geom.Point and flash.geom.Rectangle. Adobe's player writes both in
// ActionScript: their coordinates are plain properties any script may set
// to anything, the derived ones (length, right, topLeft...) are accessor
// properties, and every method works through ActionScript's operators, so
// a coordinate that is a text or an object acts as it does there.
#include <cmath>

#include "../library.hpp"

namespace tivolda::flash::script {

namespace {

using namespace as;

Value Get(Vm& vm, const Value& o, Text_View name) { return vm.Get(o, name); }
Value This(Vm& vm, const Call& call, Text_View name) { return vm.Get(call.this_value, name); }
void Put(Vm& vm, const Call& call, Text_View name, const Value& v) { vm.Set(call.this_value, name, v); }

Object* Geom(Vm& vm) { return Flash_Package(vm, u"geom"); }
Value New_Point(Vm& vm, Value x, Value y) { return Construct_Named(vm, Geom(vm), u"Point", {std::move(x), std::move(y)}); }
Value New_Rectangle(Vm& vm, Value x, Value y, Value w, Value h) {
  return Construct_Named(vm, Geom(vm), u"Rectangle", {std::move(x), std::move(y), std::move(w), std::move(h)});
}
Value Sqrt(Vm& vm, const Value& v) { return Num(std::sqrt(vm.To_Number(v))); }

// x and y moved by (dx, dy) with +, as the player's scripts add.
void Offset(Vm& vm, const Call& call, const Value& dx, const Value& dy) {
  Put(vm, call, u"x", Add(vm, This(vm, call, u"x"), dx));
  Put(vm, call, u"y", Add(vm, This(vm, call, u"y"), dy));
}

// A method of two numbers (dx, dy) and its twin taking a point.
template <void (*step)(Vm&, const Call&, const Value&, const Value&)>
Value By_Numbers(Vm& vm, Call& call) {
  step(vm, call, call.arg(0), call.arg(1));
  return {};
}
template <void (*step)(Vm&, const Call&, const Value&, const Value&)>
Value By_Point(Vm& vm, Call& call) {
  step(vm, call, Get(vm, call.arg(0), u"x"), Get(vm, call.arg(0), u"y"));
  return {};
}

// --- Point ---

Value Point_Ctor(Vm& vm, Call& call) {
  if (call.count() == 0) {
    Put(vm, call, u"x", Num(0));
    Put(vm, call, u"y", Num(0));
  } else {
    Put(vm, call, u"x", call.arg(0));
    Put(vm, call, u"y", call.arg(1));
  }
  return {};
}

Value Point_Length(Vm& vm, Call& call) {
  const Value x = This(vm, call, u"x"), y = This(vm, call, u"y");
  return Sqrt(vm, Add(vm, Mul(vm, x, x), Mul(vm, y, y)));
}

Value Point_Add(Vm& vm, Call& call) {
  const Value& v = call.arg(0);
  return New_Point(vm, Add(vm, This(vm, call, u"x"), Get(vm, v, u"x")), Add(vm, This(vm, call, u"y"), Get(vm, v, u"y")));
}

Value Point_Subtract(Vm& vm, Call& call) {
  const Value& v = call.arg(0);
  return New_Point(vm, Sub(vm, This(vm, call, u"x"), Get(vm, v, u"x")), Sub(vm, This(vm, call, u"y"), Get(vm, v, u"y")));
}

Value Point_Clone(Vm& vm, Call& call) { return New_Point(vm, This(vm, call, u"x"), This(vm, call, u"y")); }

Value Point_Equals(Vm& vm, Call& call) {
  const Value& o = call.arg(0);
  if (vm.Strict_Equals(o, call.this_value)) return Value::Boolean(true);
  return And(
      vm, [&] { return Value::Boolean(vm.Instance_Of(o, vm.Get(Geom(vm), u"Point"))); },
      [&] { return Equal(vm, Get(vm, o, u"x"), This(vm, call, u"x")); },
      [&] { return Equal(vm, Get(vm, o, u"y"), This(vm, call, u"y")); });
}

Value Point_Normalize(Vm& vm, Call& call) {
  const Value length = vm.Get(call.this_value, u"length");
  if (vm.To_Boolean(Greater(vm, length, Num(0)))) {
    const Value f = Div(vm, call.arg(0), length);
    Put(vm, call, u"x", Mul(vm, This(vm, call, u"x"), f));
    Put(vm, call, u"y", Mul(vm, This(vm, call, u"y"), f));
  }
  return {};
}


Value Point_To_String(Vm& vm, Call& call) {
  return Concat(vm, {Str(u"(x="), This(vm, call, u"x"), Str(u", y="), This(vm, call, u"y"), Str(u")")});
}

Value Point_Distance(Vm& vm, Call& call) {
  const Value& a = call.arg(0);
  const Value& b = call.arg(1);
  const Value dx = Sub(vm, Get(vm, a, u"x"), Get(vm, b, u"x"));
  const Value dy = Sub(vm, Get(vm, a, u"y"), Get(vm, b, u"y"));
  return Sqrt(vm, Add(vm, Mul(vm, dx, dx), Mul(vm, dy, dy)));
}

Value Point_Interpolate(Vm& vm, Call& call) {
  const Value& a = call.arg(0);
  const Value& b = call.arg(1);
  const Value& f = call.arg(2);
  const auto mix = [&](Text_View n) {
    const Value bn = Get(vm, b, n);
    return Add(vm, bn, Mul(vm, Sub(vm, Get(vm, a, n), bn), f));
  };
  const Value x = mix(u"x");
  return New_Point(vm, x, mix(u"y"));
}

Value Point_Polar(Vm& vm, Call& call) {
  const double length = vm.To_Number(call.arg(0)), angle = vm.To_Number(call.arg(1));
  return New_Point(vm, Num(length * std::cos(angle)), Num(length * std::sin(angle)));
}

// --- Rectangle ---

Value Rect_Set_Empty(Vm& vm, Call& call) {
  for (const char16_t* n : {u"x", u"y", u"width", u"height"}) Put(vm, call, n, Num(0));
  return {};
}

Value Rect_Ctor(Vm& vm, Call& call) {
  if (call.count() == 0) return vm.Call_Method(call.this_value, u"setEmpty", {});
  Put(vm, call, u"x", call.arg(0));
  Put(vm, call, u"y", call.arg(1));
  Put(vm, call, u"width", call.arg(2));
  Put(vm, call, u"height", call.arg(3));
  return {};
}

Value Rect_Right(Vm& vm, Call& call) { return Add(vm, This(vm, call, u"x"), This(vm, call, u"width")); }
Value Rect_Bottom(Vm& vm, Call& call) { return Add(vm, This(vm, call, u"y"), This(vm, call, u"height")); }
Value Rect_Left(Vm& vm, Call& call) { return This(vm, call, u"x"); }
Value Rect_Top(Vm& vm, Call& call) { return This(vm, call, u"y"); }

Value Rect_Set_Left(Vm& vm, Call& call) {
  Put(vm, call, u"width", Add(vm, This(vm, call, u"width"), Sub(vm, This(vm, call, u"x"), call.arg(0))));
  Put(vm, call, u"x", call.arg(0));
  return {};
}
Value Rect_Set_Top(Vm& vm, Call& call) {
  Put(vm, call, u"height", Add(vm, This(vm, call, u"height"), Sub(vm, This(vm, call, u"y"), call.arg(0))));
  Put(vm, call, u"y", call.arg(0));
  return {};
}
Value Rect_Set_Right(Vm& vm, Call& call) {
  Put(vm, call, u"width", Sub(vm, call.arg(0), This(vm, call, u"x")));
  return {};
}
Value Rect_Set_Bottom(Vm& vm, Call& call) {
  Put(vm, call, u"height", Sub(vm, call.arg(0), This(vm, call, u"y")));
  return {};
}

Value Rect_Size(Vm& vm, Call& call) { return New_Point(vm, This(vm, call, u"width"), This(vm, call, u"height")); }
Value Rect_Set_Size(Vm& vm, Call& call) {
  Put(vm, call, u"width", Get(vm, call.arg(0), u"x"));
  Put(vm, call, u"height", Get(vm, call.arg(0), u"y"));
  return {};
}
Value Rect_Top_Left(Vm& vm, Call& call) { return New_Point(vm, This(vm, call, u"x"), This(vm, call, u"y")); }
Value Rect_Set_Top_Left(Vm& vm, Call& call) {
  const Value& p = call.arg(0);
  Put(vm, call, u"width", Add(vm, This(vm, call, u"width"), Sub(vm, This(vm, call, u"x"), Get(vm, p, u"x"))));
  Put(vm, call, u"height", Add(vm, This(vm, call, u"height"), Sub(vm, This(vm, call, u"y"), Get(vm, p, u"y"))));
  Put(vm, call, u"x", Get(vm, p, u"x"));
  Put(vm, call, u"y", Get(vm, p, u"y"));
  return {};
}
Value Rect_Bottom_Right(Vm& vm, Call& call) {
  return New_Point(vm, Rect_Right(vm, call), Rect_Bottom(vm, call));
}
Value Rect_Set_Bottom_Right(Vm& vm, Call& call) {
  const Value& p = call.arg(0);
  Put(vm, call, u"width", Sub(vm, Get(vm, p, u"x"), This(vm, call, u"x")));
  Put(vm, call, u"height", Sub(vm, Get(vm, p, u"y"), This(vm, call, u"y")));
  return {};
}

Value Rect_Clone(Vm& vm, Call& call) {
  return New_Rectangle(vm, This(vm, call, u"x"), This(vm, call, u"y"), This(vm, call, u"width"),
                       This(vm, call, u"height"));
}

Value Rect_Is_Empty(Vm& vm, Call& call) {
  const Value w = At_Most(vm, This(vm, call, u"width"), Num(0));
  if (vm.To_Boolean(w)) return w;
  return At_Most(vm, This(vm, call, u"height"), Num(0));
}

Value Contains(Vm& vm, const Call& call, const Value& x, const Value& y) {
  return And(
      vm, [&] { return At_Least(vm, x, This(vm, call, u"x")); }, [&] { return At_Least(vm, y, This(vm, call, u"y")); },
      [&] { return Less(vm, x, Add(vm, This(vm, call, u"x"), This(vm, call, u"width"))); },
      [&] { return Less(vm, y, Add(vm, This(vm, call, u"y"), This(vm, call, u"height"))); });
}

Value Rect_Contains(Vm& vm, Call& call) { return Contains(vm, call, call.arg(0), call.arg(1)); }
Value Rect_Contains_Point(Vm& vm, Call& call) {
  return Contains(vm, call, Get(vm, call.arg(0), u"x"), Get(vm, call.arg(0), u"y"));
}

Value Rect_Contains_Rectangle(Vm& vm, Call& call) {
  const Value& r = call.arg(0);
  return And(
      vm, [&] { return At_Least(vm, Get(vm, r, u"x"), This(vm, call, u"x")); },
      [&] { return At_Least(vm, Get(vm, r, u"y"), This(vm, call, u"y")); },
      [&] { return At_Most(vm, Add(vm, Get(vm, r, u"x"), Get(vm, r, u"width")), Rect_Right(vm, call)); },
      [&] { return At_Most(vm, Add(vm, Get(vm, r, u"y"), Get(vm, r, u"height")), Rect_Bottom(vm, call)); });
}

Value Rect_Equals(Vm& vm, Call& call) {
  const Value& r = call.arg(0);
  return And(
      vm, [&] { return Value::Boolean(vm.Instance_Of(r, vm.Get(Geom(vm), u"Rectangle"))); },
      [&] { return Equal(vm, Get(vm, r, u"x"), This(vm, call, u"x")); },
      [&] { return Equal(vm, Get(vm, r, u"y"), This(vm, call, u"y")); },
      [&] { return Equal(vm, Get(vm, r, u"width"), This(vm, call, u"width")); },
      [&] { return Equal(vm, Get(vm, r, u"height"), This(vm, call, u"height")); });
}

void Inflate(Vm& vm, const Call& call, const Value& dx, const Value& dy) {
  Put(vm, call, u"x", Sub(vm, This(vm, call, u"x"), dx));
  Put(vm, call, u"width", Add(vm, This(vm, call, u"width"), Mul(vm, Num(2), dx)));
  Put(vm, call, u"y", Sub(vm, This(vm, call, u"y"), dy));
  Put(vm, call, u"height", Add(vm, This(vm, call, u"height"), Mul(vm, Num(2), dy)));
}


// The edges of this rectangle and another, as numbers.
struct Edges {
  double left, top, right, bottom;
};
Edges Edges_Of(Vm& vm, const Value& r) {
  const double x = vm.To_Number(vm.Get(r, u"x")), y = vm.To_Number(vm.Get(r, u"y"));
  return {x, y, x + vm.To_Number(vm.Get(r, u"width")), y + vm.To_Number(vm.Get(r, u"height"))};
}
bool Empty(const Edges& e) { return !(e.right > e.left) || !(e.bottom > e.top); }

Value Rect_Intersection(Vm& vm, Call& call) {
  const Edges a = Edges_Of(vm, call.this_value), b = Edges_Of(vm, call.arg(0));
  const Edges i{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
  if (Empty(a) || Empty(b) || Empty(i)) return New_Rectangle(vm, Num(0), Num(0), Num(0), Num(0));
  return New_Rectangle(vm, Num(i.left), Num(i.top), Num(i.right - i.left), Num(i.bottom - i.top));
}

Value Rect_Intersects(Vm& vm, Call& call) {
  const Edges a = Edges_Of(vm, call.this_value), b = Edges_Of(vm, call.arg(0));
  const Edges i{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
  return Value::Boolean(!Empty(a) && !Empty(b) && !Empty(i));
}

Value Rect_Union(Vm& vm, Call& call) {
  const Edges a = Edges_Of(vm, call.this_value), b = Edges_Of(vm, call.arg(0));
  if (Empty(a)) return New_Rectangle(vm, Num(b.left), Num(b.top), Num(b.right - b.left), Num(b.bottom - b.top));
  if (Empty(b)) return Rect_Clone(vm, call);
  const Edges u{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
  return New_Rectangle(vm, Num(u.left), Num(u.top), Num(u.right - u.left), Num(u.bottom - u.top));
}

Value Rect_To_String(Vm& vm, Call& call) {
  return Concat(vm, {Str(u"(x="), This(vm, call, u"x"), Str(u", y="), This(vm, call, u"y"), Str(u", w="),
                     This(vm, call, u"width"), Str(u", h="), This(vm, call, u"height"), Str(u")")});
}

}  // namespace

void Install_Point_And_Rectangle(Vm& vm) {
  Object* geom = Flash_Package(vm, u"geom");
  const Class_Parts point = Library_Class(vm, geom, u"Point", Point_Ctor, nullptr, 0);
  Install_Scripted(vm, point.proto, 0,
                  {{u"add", Point_Add},
                   {u"clone", Point_Clone},
                   {u"equals", Point_Equals},
                   {u"normalize", Point_Normalize},
                   {u"offset", By_Numbers<Offset>},
                   {u"subtract", Point_Subtract},
                   {u"toString", Point_To_String}});
  Install_Accessors(vm, point.proto, {{u"length", Point_Length, nullptr, 0}});
  Install_Scripted(vm, point.ctor, 0,
                  {{u"distance", Point_Distance}, {u"interpolate", Point_Interpolate}, {u"polar", Point_Polar}});

  const Class_Parts rect = Library_Class(vm, geom, u"Rectangle", Rect_Ctor, nullptr, 0);
  Install_Scripted(vm, rect.proto, 0,
                  {{u"clone", Rect_Clone},
                   {u"contains", Rect_Contains},
                   {u"containsPoint", Rect_Contains_Point},
                   {u"containsRectangle", Rect_Contains_Rectangle},
                   {u"equals", Rect_Equals},
                   {u"inflate", By_Numbers<Inflate>},
                   {u"inflatePoint", By_Point<Inflate>},
                   {u"intersection", Rect_Intersection},
                   {u"intersects", Rect_Intersects},
                   {u"isEmpty", Rect_Is_Empty},
                   {u"offset", By_Numbers<Offset>},
                   {u"offsetPoint", By_Point<Offset>},
                   {u"setEmpty", Rect_Set_Empty},
                   {u"toString", Rect_To_String},
                   {u"union", Rect_Union}});
  Install_Accessors(vm, rect.proto,
                    {{u"left", Rect_Left, Rect_Set_Left, 0},
                     {u"right", Rect_Right, Rect_Set_Right, 0},
                     {u"top", Rect_Top, Rect_Set_Top, 0},
                     {u"bottom", Rect_Bottom, Rect_Set_Bottom, 0},
                     {u"size", Rect_Size, Rect_Set_Size, 0},
                     {u"topLeft", Rect_Top_Left, Rect_Set_Top_Left, 0},
                     {u"bottomRight", Rect_Bottom_Right, Rect_Set_Bottom_Right, 0}});
}

}  // namespace tivolda::flash::script
