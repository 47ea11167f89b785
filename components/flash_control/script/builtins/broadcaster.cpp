// AsBroadcaster: initialize(object) gives an object _listeners and the
// addListener / removeListener / broadcastMessage methods.
#include "builtins.hpp"

namespace tivolda::flash::script {

namespace {

// Each operation looks up _listeners on its this object afresh, so the functions work on whatever
// object initialize prepared and hold no state of their own. Adding and removing go through the
// list's own push and splice, called by name. Broadcasting walks a copy of the list, so handlers
// may change the list while it runs.
Object* Listeners(Vm& vm, const Call& call) {
  const Value v = vm.Get(call.this_value, u"_listeners");
  return v.is_object() ? v.object() : nullptr;
}

std::vector<Value> Items(Vm& vm, Object* list) {
  std::vector<Value> out;
  const double n = vm.To_Number(vm.Get(list, u"length"));
  // A NaN, zero or negative length gives no items, and at most 1000000 are read however large the
  // property says the list is.
  for (std::uint32_t i = 0; n > 0 && i < static_cast<std::uint32_t>(std::min(n, 1e6)); ++i)
    out.push_back(vm.Get(list, Number_To_String(i)));
  return out;
}

Value Remove_Listener(Vm& vm, Call& call) {
  Object* list = Listeners(vm, call);
  if (!list) return Value::Boolean(false);
  std::vector<Value> items = Items(vm, list);
  Vm::Root_Scope keep(vm, items);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Strict equality means an object matches only itself. The first match is removed and the
    // search ends.
    if (vm.Strict_Equals(items[i], call.arg(0))) {
      vm.Call_Method(Value::Of(list), u"splice", {Value::Number(static_cast<double>(i)), Value::Number(1)});
      return Value::Boolean(true);
    }
  }
  return Value::Boolean(false);
}

Value Add_Listener(Vm& vm, Call& call) {
  Object* list = Listeners(vm, call);
  if (!list) return Value::Boolean(true);
  // Removing first keeps a listener from being listed twice and moves it to the end: adding b to
  // [a, b, c] gives [a, c, b].
  Remove_Listener(vm, call);
  vm.Call_Method(Value::Of(list), u"push", {call.arg(0)});
  return Value::Boolean(true);
}


Value Initialize(Vm& vm, Call& call) {
  const Value& target = call.arg(0);
  if (!target.is_object()) return {};
  // The functions are copied from the object initialize was called on. If this is no object, the
  // three names are set to undefined.
  Object* self = call.this_object();
  for (const char16_t* name : {u"addListener", u"removeListener", u"broadcastMessage"})
    vm.Set(target, name, self ? vm.Get(Value::Of(self), name) : Value{});
  // The list is always new, so initializing an object again drops its earlier listeners.
  vm.Set(target, u"_listeners", Value::Of(vm.New_Array()));
  Object* o = target.object();
  for (const char16_t* name : {u"addListener", u"removeListener", u"broadcastMessage", u"_listeners"})
    if (Property* p = o->Find(name)) p->flags |= Dont_Enum;
  return {};
}

Value Broadcaster_Ctor(Vm&, Call&) { return {}; }

}  // namespace

Value Broadcast_Message(Vm& vm, Call& call) {
  Object* list = Listeners(vm, call);
  if (!list || call.count() == 0) return {};
  const Text name = Arg_String(vm, call, 0);
  // A listener removed by an earlier handler is still called in this round, and one added waits
  // for the next broadcast.
  std::vector<Value> items = Items(vm, list);
  Vm::Root_Scope keep(vm, items);
  // The message name is left out. The count check above guarantees that it is there to skip.
  std::vector<Value> args(call.args.begin() + 1, call.args.end());
  for (const Value& listener : items) vm.Call_Method(listener, name, args);
  return items.empty() ? Value{} : Value::Boolean(true);
}

void Install_Broadcaster(Vm& vm) {
  Object* proto = vm.New_Object();
  Object* ctor = Make_Class(vm, Broadcaster_Ctor, proto, u"AsBroadcaster");
  // Movies before version 6 do not see the class's functions.
  const std::uint16_t flags = Dont_Enum | Dont_Delete | Only_From_6;
  // The functions go on the constructor and not on proto, because initialize reads them from its
  // this object.
  Install(vm, ctor,
          {{u"addListener", Add_Listener, flags},
           {u"broadcastMessage", Broadcast_Message, flags},
           {u"initialize", Initialize, flags},
           {u"removeListener", Remove_Listener, flags}});
}

}  // namespace tivolda::flash::script
