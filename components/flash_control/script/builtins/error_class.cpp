// Error: a message and a name, thrown by scripts.
#include "builtins.hpp"

namespace tivolda::flash::script {

namespace {

Value Error_Ctor(Vm& vm, Call& call) {
  Object* o = call.constructing ? call.this_object() : vm.New_Object(vm.realm().error_proto);
  if (!o) return {};
  if (call.count() > 0 && !call.arg(0).is_undefined()) o->Put(u"message", call.arg(0));
  return call.constructing ? Value{} : Value::Of(o);
}

Value To_String(Vm& vm, Call& call) { return Value::String(vm.To_String(vm.Get(call.this_value, u"message"))); }

}  // namespace

void Install_Error_Class(Vm& vm) {
  Realm& r = vm.realm();
  r.error_proto = vm.New_Object();
  Make_Class(vm, Error_Ctor, r.error_proto, u"Error");
  r.error_proto->Put(u"message", Value::Ascii("Error"));
  r.error_proto->Put(u"name", Value::Ascii("Error"));
  Install(vm, r.error_proto, {{u"toString", To_String, 0}});
  Give_Prototype(vm, r.error_proto->Find(u"toString")->value.object());
}

}  // namespace tivolda::flash::script
