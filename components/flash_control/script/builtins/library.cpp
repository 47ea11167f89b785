// The library classes' shared helpers: packages, classes, accessors and the
// operators of ActionScript.
#include "library.hpp"

#include <cmath>

namespace tivolda::flash::script {

// Finds or creates flash.<name>. A property that exists but holds no object counts as absent and
// is replaced. The version flag sits on the outer "flash" object alone; the package itself gets no
// flags.
Object* Flash_Package(Vm& vm, Text_View name) {
  Object* global = vm.realm().global;
  Object* flash = nullptr;
  if (Property* p = global->Find(u"flash"); p && p->value.is_object()) {
    flash = p->value.object();
  } else {
    flash = vm.New_Object();
    global->Put(u"flash", Value::Of(flash), Dont_Enum | Only_From_8);
  }
  if (Property* p = flash->Find(name); p && p->value.is_object()) return p->value.object();
  Object* package = vm.New_Object();
  flash->Put(name, Value::Of(package), 0);
  return package;
}

// Returns constructor and prototype together so the caller can install members on the prototype. A
// null base means the prototype inherits from Object's.
Class_Parts Library_Class(Vm& vm, Object* home, Text_View name, Native_Function ctor, Object* base,
                          std::uint16_t flags) {
  Object* proto = vm.New_Object(base ? base : vm.realm().object_proto);
  Object* f = Make_Class(vm, ctor, proto, {});
  home->Put(name, Value::Of(f), flags);
  return {f, proto};
}

// Builds an instance without running the constructor's code. If the constructor's "prototype" is
// not an object, Object's prototype is used.
Object* Instance_Without_Constructor(Vm& vm, Object* ctor) {
  const Value proto = vm.Get(Value::Of(ctor), u"prototype");
  Object* o = vm.New_Object(proto.is_object() ? proto.object() : vm.realm().object_proto);
  o->Put(u"__constructor__", Value::Of(ctor), Dont_Enum | (vm.version() < 6 ? Only_From_6 : 0));
  return o;
}

// Gives the array its own "constructor" property, hidden from enumeration and protected from
// deletion.
Object* Player_Array(Vm& vm) {
  Object* a = vm.New_Array();
  a->Put(u"constructor", Value::Of(vm.realm().array_ctor), Dont_Enum | Dont_Delete);
  return a;
}

void Install_Flagged(Vm& vm, Object* o, std::uint16_t flags, std::initializer_list<Builtin> table) {
  for (const Builtin& b : table) {
    vm.Define_Method(o, b.name, b.fn, b.id, flags);
    // Registers the very function object just defined, so a lookup by number reaches the same
    // native. Ids below 1000 are not registered.
    if (b.id >= 1000) vm.realm().natives->Put(Number_To_String(b.id), o->Find(b.name)->value);
  }
}

// Gives a number to a function that need not have a public name; a null function is skipped.
void Number_Native(Vm& vm, int table, int index, Object* fn) {
  if (fn) vm.realm().natives->Put(Number_To_String(Native_Id(table, index)), Value::Of(fn));
}

// Names that are missing or hold no object are passed over.
void Give_Prototypes(Vm& vm, Object* o, std::initializer_list<Text_View> names) {
  for (Text_View n : names)
    if (Property* p = o->Find(n); p && p->value.is_object()) Give_Prototype(vm, p->value.object());
}

// Differs from Install_Flagged in that each function gets a prototype of its own, and none is
// entered in the table of numbered natives.
void Install_Scripted(Vm& vm, Object* o, std::uint16_t flags, std::initializer_list<Builtin> table) {
  for (const Builtin& b : table) {
    Object* fn = vm.New_Function(b.fn, b.id);
    Give_Prototype(vm, fn);
    o->Put(b.name, Value::Of(fn), flags);
  }
}

void Install_Accessors(Vm& vm, Object* o, std::initializer_list<Accessor> table) {
  for (const Accessor& a : table) {
    Object* getter = vm.New_Function(a.get);
    Object* setter = a.set ? vm.New_Function(a.set) : nullptr;
    // The value stays empty, as reads and writes go through the getter and setter; a null setter
    // means there is none.
    Property& p = o->Put(a.name, Value{}, a.flags);
    p.accessor = true;
    p.getter = getter;
    p.setter = setter;
  }
}

// The class is looked up at call time, so whatever the package holds under that name now is what
// gets constructed.
Value Construct_Named(Vm& vm, Object* home, Text_View name, std::vector<Value> args) {
  return vm.Construct(vm.Get(home, name), std::move(args));
}

namespace as {

Value Add(Vm& vm, const Value& a, const Value& b) { return vm.Add(a, b); }
Value Sub(Vm& vm, const Value& a, const Value& b) {
  // Separate initialisers fix the order of conversion, left operand first; inside a single
  // expression C++ would leave it open.
  const double x = vm.To_Number(a), y = vm.To_Number(b);
  return Value::Number(x - y);
}
Value Mul(Vm& vm, const Value& a, const Value& b) {
  const double x = vm.To_Number(a), y = vm.To_Number(b);
  return Value::Number(x * y);
}
Value Div(Vm& vm, const Value& a, const Value& b) {
  const double x = vm.To_Number(a), y = vm.To_Number(b);
  return Value::Number(x / y);
}
Value Less(Vm& vm, const Value& a, const Value& b) { return vm.Less_Than(a, b); }
// Swaps the operands, as a > b is b < a.
Value Greater(Vm& vm, const Value& a, const Value& b) { return vm.Less_Than(b, a); }
// The negation of a < b, so a comparison whose answer converts to false yields true here.
Value At_Least(Vm& vm, const Value& a, const Value& b) { return Value::Boolean(!vm.To_Boolean(vm.Less_Than(a, b))); }
Value At_Most(Vm& vm, const Value& a, const Value& b) { return Value::Boolean(!vm.To_Boolean(vm.Less_Than(b, a))); }
Value Equal(Vm& vm, const Value& a, const Value& b) { return Value::Boolean(vm.Loose_Equals(a, b)); }

// Adds from left to right, so 1, 2, "a" is (1 + 2) + "a", or "3a". The first part is taken as it
// is, because adding it to the initial undefined would alter it; an empty list gives undefined.
Value Concat(Vm& vm, std::initializer_list<Value> parts) {
  Value out;
  bool first = true;
  for (const Value& p : parts) {
    out = first ? p : vm.Add(out, p);
    first = false;
  }
  return out;
}

}  // namespace as

}  // namespace tivolda::flash::script
