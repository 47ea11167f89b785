// Color: a clip's colour transform through the host, in the units of the
// Color class (multipliers in percent, offsets in colour steps). The clip
// is found from the object's `target` each call (a clip or a path), so a
// Color follows the clip that has that name now. Multipliers are kept as
// the player keeps them, in 1/256 steps cut toward zero.
#include <cmath>

#include "../library.hpp"

namespace tivolda::flash::script {

namespace {

using namespace as;

constexpr std::uint16_t kLocked = Dont_Enum | Dont_Delete | Read_Only;

Clip_Id Target(Vm& vm, const Call& call) {
  const Value t = vm.Get(call.this_value, u"target");
  if (t.is_string()) return vm.Clip_Of(vm.Resolve_Path(vm.current_frame(), t.string(), nullptr));
  return vm.Clip_Of(t);
}

std::int32_t Fixed(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<std::int32_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

Value Ctor(Vm&, Call& call) {
  Object* o = call.this_object();
  if (!o || o->kind() == Object::Kind::Clip) return {};
  o->Put(u"target", call.arg(0), kLocked);
  for (const char16_t* name : {u"__constructor__", u"constructor", u"__proto__"})
    if (Property* p = o->Find(name)) p->flags |= kLocked;
  return {};
}

Value Get_Rgb(Vm& vm, Call& call) {
  const Clip_Id id = Target(vm, call);
  if (!id) return {};
  const Color_Transform c = vm.host().Clip_Color(id).value_or(Color_Transform{});
  const auto bits = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
  return Num(static_cast<std::int32_t>(bits(c.add[0]) << 16 | bits(c.add[1]) << 8 | bits(c.add[2])));
}

Value Set_Rgb(Vm& vm, Call& call) {
  const Clip_Id id = Target(vm, call);
  if (!id || call.count() == 0) return {};
  const std::uint32_t rgb = To_Uint32(Arg_Number(vm, call, 0));
  Color_Transform c = vm.host().Clip_Color(id).value_or(Color_Transform{});
  for (int i = 0; i < 3; ++i) {
    c.mult[i] = 0;
    c.add[i] = static_cast<std::int32_t>((rgb >> (16 - 8 * i)) & 0xFF);
  }
  vm.host().Set_Clip_Color(id, c);
  return {};
}

constexpr const char16_t* kMult[4] = {u"ra", u"ga", u"ba", u"aa"};
constexpr const char16_t* kAdd[4] = {u"rb", u"gb", u"bb", u"ab"};

Value Get_Transform(Vm& vm, Call& call) {
  const Clip_Id id = Target(vm, call);
  if (!id) return {};
  const Color_Transform c = vm.host().Clip_Color(id).value_or(Color_Transform{});
  Object* o = vm.New_Object();
  for (int i = 0; i < 4; ++i) {
    o->Put(kMult[i], Num(c.mult[i] * 100.0 / 256.0));
    o->Put(kAdd[i], Num(c.add[i]));
  }
  return Value::Of(o);
}

Value Set_Transform(Vm& vm, Call& call) {
  const Clip_Id id = Target(vm, call);
  const Value& t = call.arg(0);
  if (!id || !t.is_object()) return {};
  Color_Transform c = vm.host().Clip_Color(id).value_or(Color_Transform{});
  for (int i = 0; i < 4; ++i) {
    if (vm.Has_Own(t.object(), kMult[i]) || vm.Lookup(t.object(), kMult[i]))
      c.mult[i] = Fixed(vm.To_Number(vm.Get(t, kMult[i])) * 256.0 / 100.0);
    if (vm.Has_Own(t.object(), kAdd[i]) || vm.Lookup(t.object(), kAdd[i]))
      c.add[i] = Fixed(vm.To_Number(vm.Get(t, kAdd[i])));
  }
  vm.host().Set_Clip_Color(id, c);
  return {};
}

}  // namespace

void Install_Color_Class(Vm& vm) {
  const Class_Parts c = Library_Class(vm, vm.realm().global, u"Color", Ctor, nullptr);
  Install_Flagged(vm, c.proto, kLocked,
                  {{u"getRGB", Get_Rgb}, {u"getTransform", Get_Transform}, {u"setRGB", Set_Rgb},
                   {u"setTransform", Set_Transform}});
  for (auto& slot : c.proto->slots()) slot.prop.flags |= kLocked;
}

}  // namespace tivolda::flash::script
