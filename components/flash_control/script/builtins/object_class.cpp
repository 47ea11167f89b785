// Object: the constructor, Object.registerClass and the prototype's methods
// (addProperty, watch/unwatch, hasOwnProperty, isPropertyEnumerable,
// isPrototypeOf, toString, toLocaleString, valueOf).
#include "builtins.hpp"

namespace tivolda::flash::script {

namespace {

Value Object_Ctor(Vm& vm, Call& call) {
  const Value& v = call.arg(0);
  if (v.is_object()) return v;
  if (call.count() > 0 && !v.is_nullish()) return Value::Of(vm.To_Object(v));
  if (call.constructing) return call.this_value;
  // Object() as a function: an object of nothing, not even a prototype.
  return Value::Of(vm.New_Object(nullptr));
}

Value To_String(Vm&, Call& call) {
  Object* self = call.this_object();
  return Value::Ascii(self && self->callable() ? "[type Function]" : "[object Object]");
}

Value Value_Of(Vm&, Call& call) { return call.this_value; }

Value Has_Own_Property(Vm& vm, Call& call) {
  Object* o = call.this_object();
  if (!o || call.count() == 0) return Value::Boolean(false);
  if (o->kind() == Object::Kind::Clip)
    if (const Clip_Id id = vm.Live_Clip(o)) o = vm.Clip_Object(id);
  // A property hidden from version 6 is not owned in any version, as far as this asks.
  const Property* p = o->Find(Arg_String(vm, call, 0));
  return Value::Boolean(p && !(p->flags & Not_In_6));
}

Value Is_Property_Enumerable(Vm& vm, Call& call) {
  Object* o = call.this_object();
  if (!o) return Value::Boolean(false);
  const Property* p = o->Find(Arg_String(vm, call, 0));
  return Value::Boolean(p && Visible_In(p->flags, vm.version()) && !(p->flags & Dont_Enum));
}

Value Is_Prototype_Of(Vm& vm, Call& call) {
  Object* self = call.this_object();
  const Value& v = call.arg(0);
  if (!self || !v.is_object()) return Value::Boolean(false);
  return Value::Boolean(vm.Has_In_Chain(v.object(), self));
}

Value Add_Property(Vm& vm, Call& call) {
  Object* o = call.this_object();
  if (!o || call.count() < 3) return Value::Boolean(false);
  const Text name = Arg_String(vm, call, 0);
  const Value& getter = call.arg(1);
  const Value& setter = call.arg(2);
  if (name.empty()) return Value::Boolean(false);
  if (!getter.is_object() || !getter.object()->callable()) return Value::Boolean(false);
  if (!setter.is_null() && !(setter.is_object() && setter.object()->callable())) return Value::Boolean(false);
  if (o->kind() == Object::Kind::Clip)
    if (const Clip_Id id = vm.Live_Clip(o)) o = vm.Clip_Object(id);
  std::uint16_t flags = 0;
  if (const Property* old = o->Find(name)) flags = old->flags & ~Read_Only;
  Property& p = o->Put(name, Value{}, flags);
  p.accessor = true;
  p.getter = getter.object();
  p.setter = setter.is_object() ? setter.object() : nullptr;
  return Value::Boolean(true);
}

Value Watch(Vm& vm, Call& call) {
  Object* o = call.this_object();
  if (!o || call.count() < 2) return Value::Boolean(false);
  const Value& callback = call.arg(1);
  if (!callback.is_object() || !callback.object()->callable()) return Value::Boolean(false);
  const Text name = Arg_String(vm, call, 0);
  if (Object::Watch* w = o->Find_Watch(name)) {
    w->callback = callback.object();
    w->user_data = call.arg(2);
  } else {
    o->watches().push_back({std::make_shared<const Text>(name), callback.object(), call.arg(2), false});
  }
  return Value::Boolean(true);
}

Value Unwatch(Vm& vm, Call& call) {
  Object* o = call.this_object();
  if (!o || call.count() < 1) return Value::Boolean(false);
  const Text name = Arg_String(vm, call, 0);
  auto& ws = o->watches();
  for (auto it = ws.begin(); it != ws.end(); ++it)
    if (o->Same_Name(*it->name, name)) {
      ws.erase(it);
      return Value::Boolean(true);
    }
  return Value::Boolean(false);
}

Value Register_Class(Vm& vm, Call& call) {
  if (call.count() < 2) return Value::Boolean(false);
  vm.realm().registered_classes->Put(Arg_String(vm, call, 0), call.arg(1));
  return Value::Boolean(true);
}

}  // namespace

void Install_Object_Class(Vm& vm) {
  Realm& r = vm.realm();
  const std::uint16_t constant = Dont_Enum | Dont_Delete | Read_Only;
  Object* ctor = Make_Class(vm, Object_Ctor, r.object_proto, u"Object", Dont_Enum, constant);
  r.object_ctor = ctor;
  Install(vm, ctor, {{u"registerClass", Register_Class, constant | Only_From_6}});
  // The ids are ASnative(101, n)'s.
  const std::uint16_t six = Dont_Enum | Dont_Delete | Only_From_6;
  const std::uint16_t all = Dont_Enum | Dont_Delete;
  Install(vm, r.object_proto,
          {{u"addProperty", Add_Property, six, Native_Id(101, 2)},
           {u"hasOwnProperty", Has_Own_Property, six, Native_Id(101, 5)},
           {u"isPropertyEnumerable", Is_Property_Enumerable, six, Native_Id(101, 7)},
           {u"isPrototypeOf", Is_Prototype_Of, six, Native_Id(101, 6)},
           {u"toLocaleString", To_String, all},
           {u"toString", To_String, all, Native_Id(101, 4)},
           {u"unwatch", Unwatch, six, Native_Id(101, 1)},
           {u"valueOf", Value_Of, all, Native_Id(101, 3)},
           {u"watch", Watch, six, Native_Id(101, 0)}});
  // toLocaleString has a prototype of its own.
  Give_Prototype(vm, r.object_proto->Find(u"toLocaleString")->value.object());
}

// The class a linkage name was registered with (Object.registerClass), if any.
Value Registered_Class(Vm& vm, Text_View linkage_name) {
  const Property* c = vm.realm().registered_classes->Find(linkage_name);
  return c ? c->value : Value{};
}

}  // namespace tivolda::flash::script
