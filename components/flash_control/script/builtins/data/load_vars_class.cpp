// LoadVars: name=value pairs read from a file beside the movie (decode,
// load, sendAndLoad), written back as a query (toString). As in Adobe's
// player the natives work on any object (loaded, _bytesLoaded and
// _bytesTotal are its own hidden properties), and onData, onLoad,
// toString, getBytesLoaded/Total and addRequestHeader are ActionScript
// methods a script may replace.
#include "../library.hpp"
#include "file_loading.hpp"

namespace tivolda::flash::script {

namespace {

using namespace as;

// name=value&name=value, each part unescaped; parts without a name are passed over.
Value Decode(Vm& vm, Call& call) {
  if (call.count() == 0) return Value::Boolean(false);
  const Value& target = call.this_value;
  if (!target.is_object()) return {};
  const Text s = Arg_String(vm, call, 0);
  const Value unescape = vm.Get(Value::Of(vm.realm().global), u"unescape");
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t end = s.find(u'&', start);
    if (end == Text::npos) end = s.size();
    const Text part = s.substr(start, end - start);
    const std::size_t eq = part.find(u'=');
    const Text name = part.substr(0, eq);
    const Text value = eq == Text::npos ? Text() : part.substr(eq + 1);
    if (!name.empty()) {
      const Value n = vm.Call_Function(unescape, Value::Null(), {Value::String(name)});
      const Value v = vm.Call_Function(unescape, Value::Null(), {Value::String(value)});
      vm.Set(target, vm.To_String(n), v);
    }
    start = end + 1;
  }
  return {};
}

// toString: escape(name) "=" escape(value) joined with "&", as for..in gives them.
Value To_String(Vm& vm, Call& call) {
  Object* o = call.this_object();
  if (!o) return {};
  const Value escape = vm.Get(Value::Of(vm.realm().global), u"escape");
  Object* parts = vm.New_Array();
  const auto names = vm.Enumerable_Names(o);
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    const Value v = vm.Get(call.this_value, **it);
    if (v.is_object() && v.object()->callable()) continue;
    const Value n = vm.Call_Function(escape, Value::Null(), {Value::String(**it)});
    const Value e = vm.Call_Function(escape, Value::Null(), {v});
    vm.Call_Method(Value::Of(parts), u"push", {Concat(vm, {n, Str(u"="), e})});
  }
  return vm.Call_Method(Value::Of(parts), u"join", {Str(u"&")});
}

void Loaded(Vm& vm, const Value& owner, const Load_Result& r) {
  if (r.text) {
    Set_Hidden(vm, owner, u"_bytesLoaded", Num(r.bytes));
    Set_Hidden(vm, owner, u"_bytesTotal", Num(r.bytes));
  }
  vm.Call_Event(owner, u"onData", {r.text ? Value::String(*r.text) : Value{}});
}

// load(url) / sendAndLoad(url, target[, method]): into this or the target.
Value Load(Vm& vm, Call& call) {
  const bool send = Native_Id(call) == Native_Id(301, 2);
  const Value target = send ? call.arg(1) : call.this_value;
  if (!target.is_object() || call.count() < (send ? 2u : 1u)) return Value::Boolean(false);
  Set_Hidden(vm, target, u"_bytesLoaded", Num(0));
  Set_Hidden(vm, target, u"_bytesTotal", Value{});
  Set_Hidden(vm, target, u"loaded", Value::Boolean(false));
  Start_Load(vm, target, Arg_String(vm, call, 0), Loaded);
  return Value::Boolean(true);
}

Value Send(Vm&, Call&) { return Value::Boolean(false); }  // nothing leaves the player

Value On_Data(Vm& vm, Call& call) {
  Answer_Loaded_Data(vm, call.this_value, call.arg(0), u"decode");
  return {};
}

Value On_Load(Vm&, Call&) { return {}; }
Value Bytes_Loaded(Vm& vm, Call& call) { return vm.Get(call.this_value, u"_bytesLoaded"); }
Value Bytes_Total(Vm& vm, Call& call) { return vm.Get(call.this_value, u"_bytesTotal"); }

Value Ctor(Vm&, Call&) { return {}; }

void Variables_Loaded(Vm& vm, const Value& owner, const Load_Result& r) {
  const Clip_Id id = vm.Clip_Of(owner);
  if (!id || !r.text) return;
  vm.Call_Function(Value::Of(vm.New_Function(Decode)), owner, {Value::String(*r.text)});
  vm.Call_Handler(id, u"onData");
}

}  // namespace

void Load_Variables(Vm& vm, Clip_Id target, Text_View address) {
  if (Object* clip = vm.Clip_Object(target)) Start_Load(vm, Value::Of(clip), address, Variables_Loaded);
}

void Install_Load_Vars_Class(Vm& vm) {
  const Class_Parts c = Library_Class(vm, vm.realm().global, u"LoadVars", Ctor, nullptr, Dont_Enum);
  constexpr std::uint16_t kHidden = Dont_Enum | Dont_Delete | Only_From_6;
  Install_Flagged(vm, c.proto, kHidden,
                  {{u"decode", Decode, kHidden, Native_Id(301, 3)},
                   {u"load", Load, kHidden, Native_Id(301, 0)},
                   {u"send", Send, kHidden, Native_Id(301, 1)},
                   {u"sendAndLoad", Load, kHidden, Native_Id(301, 2)}});
  Install_Scripted(vm, c.proto, kHidden,
                   {{u"addRequestHeader", Add_Request_Header},
                    {u"getBytesLoaded", Bytes_Loaded},
                    {u"getBytesTotal", Bytes_Total},
                    {u"onData", On_Data},
                    {u"onLoad", On_Load},
                    {u"toString", To_String}});
  c.proto->Put(u"contentType", Value::String(Text(u"application/x-www-form-urlencoded")), kHidden);
}

}  // namespace tivolda::flash::script
