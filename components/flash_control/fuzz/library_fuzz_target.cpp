// Fuzz target: any bytes as what a movie's library reads from outside: the
// first byte picks XML (parsed into a document, walked, cloned and written
// back), a shared object's file, a name=value query (LoadVars.decode) or a
// file address (the folder rule), the rest is the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "builtins/data/file_loading.hpp"
#include "builtins/data/shared_object_file.hpp"
#include "fake_host.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tivolda::flash::script;
  if (size < 1) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // One machine per version, kept: making the built-ins costs more than an input.
  static testing::Fake_Host host;
  static Vm machines[4] = {Vm(host, {8}), Vm(host, {7}), Vm(host, {6}), Vm(host, {5})};
  Vm& vm = machines[data[0] >> 6];
  struct Collect_After {
    Vm& vm;
    ~Collect_After() { vm.Collect(); }
  } collect{vm};
  const Value global = Value::Of(vm.realm().global);
  std::vector<Value> held;
  Vm::Root_Scope keep(vm, held);
  switch (data[0] & 3) {
    case 0: {
      const Value doc = vm.Construct(vm.Get(global, u"XML"), {});
      held.push_back(doc);
      vm.Set(doc, u"ignoreWhite", Value::Boolean(data[0] & 4));
      vm.Call_Method(doc, u"parseXML", {Value::String(From_Utf8(bytes))});
      const Value copy = vm.Call_Method(vm.Get(doc, u"firstChild"), u"cloneNode", {Value::Boolean(true)});
      held.push_back(copy);
      vm.Call_Method(doc, u"appendChild", {copy});
      vm.To_String(doc);
      vm.To_String(vm.Get(vm.Get(copy, u"lastChild"), u"namespaceURI"));
      break;
    }
    case 1:
      if (auto v = Decode_Shared_Data(vm, "TSO1\n" + bytes)) Encode_Shared_Data(v->object());
      break;
    case 2: {
      const Value lv = vm.Construct(vm.Get(global, u"LoadVars"), {});
      held.push_back(lv);
      vm.Call_Method(lv, u"decode", {Value::String(From_Utf8(bytes))});
      vm.Call_Method(lv, u"toString", {});
      break;
    }
    default:
      Movie_File("/movies/game", From_Utf8(bytes));
      break;
  }
  return 0;
}
