// Function: the constructor and Function.prototype.call / apply.
#include "builtins.hpp"

namespace tivolda::flash::script {

namespace {

Value Function_Ctor(Vm& vm, Call& call) {
  if (call.constructing) return call.this_value;
  return Value::Of(vm.New_Object());
}

Value This_Or_Null(const Call& call) {
  const Value& t = call.arg(0);
  return t.is_undefined() ? Value::Null() : t;
}

Value Call_Method(Vm& vm, Call& call) {
  std::vector<Value> args;
  if (call.args.size() > 1) args.assign(call.args.begin() + 1, call.args.end());
  return vm.Call_Function(call.this_value, This_Or_Null(call), std::move(args));
}

Value Apply(Vm& vm, Call& call) {
  std::vector<Value> args;
  const Value& list = call.arg(1);
  if (list.is_object()) {
    const double n = vm.To_Number(vm.Get(list, u"length"));
    const std::uint32_t count = n > 0 ? static_cast<std::uint32_t>(std::min(n, 65535.0)) : 0;
    for (std::uint32_t i = 0; i < count; ++i) args.push_back(vm.Get(list, Number_To_String(i)));
  }
  return vm.Call_Function(call.this_value, This_Or_Null(call), std::move(args));
}

}  // namespace

void Install_Function_Class(Vm& vm) {
  Realm& r = vm.realm();
  r.function_ctor = Make_Class(vm, Function_Ctor, r.function_proto, u"Function", Dont_Enum | Only_From_6);
  // Function is its own constructor.
  r.function_ctor->Put(u"constructor", Value::Of(r.function_ctor), Dont_Enum | Dont_Delete);
  Install(vm, r.function_proto,
          {{u"apply", Apply, Dont_Enum | Dont_Delete | Only_From_6},
           {u"call", Call_Method, Dont_Enum | Dont_Delete | Only_From_6}});
}

}  // namespace tivolda::flash::script
