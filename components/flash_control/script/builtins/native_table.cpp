// ASnative(group, index): the player's numbered natives, as movies and
// the player's own scripts reach them. One table names each by where the
// machine keeps it (taken when the built-ins are installed, so a script
// that replaces the property does not change what ASnative gives) or by
// its native; numbers not in the table give undefined.
#include "data/xml_parser.hpp"
#include "library.hpp"

namespace tivolda::flash::script {

namespace {

struct Numbered {
  int group, index;
  std::u16string_view path;  // from _global, by dots (#set: an accessor's setter); empty: `native`
  Native_Function native = nullptr;
};

Value Xml_Escape_Native(Vm& vm, Call& call) {
  if (call.count() == 0) return {};
  return Value::String(Xml_Escape(Arg_String(vm, call, 0)));
}

const Numbered kNatives[] = {
    {100, 0, u"escape"},
    {100, 1, u"unescape"},
    {100, 5, {}, Xml_Escape_Native},
    {101, 5, u"Object.prototype.hasOwnProperty"},
    {252, 1, u"Array.prototype.push"},
    {301, 0, u"LoadVars.prototype.load"},
    {301, 1, u"LoadVars.prototype.send"},
    {301, 2, u"LoadVars.prototype.sendAndLoad"},
    {301, 3, u"LoadVars.prototype.decode"},
    {11, 0, {}, nullptr},
    {666, 2, u"Stage.scaleMode#set"},
};

struct Native_Service : Vm_Service {
  std::vector<Object*> functions;  // per kNatives entry, or nullptr
  void Trace(Tracer& t) const override {
    for (Object* f : functions) t.Visit(f);
  }
};

Object* Along(Object* o, std::u16string_view path) {
  while (o && !path.empty()) {
    const std::size_t dot = path.find(u'.');
    std::u16string_view name = path.substr(0, dot);
    const std::size_t hash = name.find(u'#');
    const Property* p = o->Find(name.substr(0, hash));
    if (p && p->accessor) o = hash == std::u16string_view::npos ? p->getter : p->setter;
    else o = p && p->value.is_object() ? p->value.object() : nullptr;
    path = dot == std::u16string_view::npos ? std::u16string_view() : path.substr(dot + 1);
  }
  return o;
}

Value As_Native(Vm& vm, Call& call) {
  if (call.count() < 2) return {};
  const int group = Arg_Int(vm, call, 0), index = Arg_Int(vm, call, 1);
  const auto& functions = vm.Service<Native_Service>().functions;
  for (std::size_t i = 0; i < std::size(kNatives) && i < functions.size(); ++i)
    if (kNatives[i].group == group && kNatives[i].index == index && functions[i]) return Value::Of(functions[i]);
  return {};
}

}  // namespace

void Install_Native_Table(Vm& vm) {
  auto& functions = vm.Service<Native_Service>().functions;
  for (const Numbered& n : kNatives) {
    Native_Function fn = n.native;
    if (n.group == 11 && n.index == 0) fn = Capabilities_Query();
    functions.push_back(n.path.empty() ? (fn ? vm.New_Function(fn) : nullptr) : Along(vm.realm().global, n.path));
  }
  vm.realm().global->Put(u"ASnative", Value::Of(vm.New_Function(As_Native)), Dont_Enum | Dont_Delete);
}

}  // namespace tivolda::flash::script
