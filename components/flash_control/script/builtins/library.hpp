// What the player's library classes share (flash.geom, flash.filters,
// flash.display, XML, LoadVars, SharedObject, Key, Stage...): their
// packages under _global.flash, classes with accessor properties, the
// prototype objects Adobe's player gives the methods it writes in
// ActionScript, native data of a class, and the operators of ActionScript
// those methods are made of (so valueOf, getters and the version's
// conversions run as they do in Adobe's player).
#pragma once

#include <initializer_list>
#include <memory>

#include "builtins.hpp"

namespace tivolda::flash::script {

// _global.flash.<name> (made on first use; `flash` itself is hidden before version 8).
Object* Flash_Package(Vm& vm, Text_View name);

// A class named `name` on `home`: its constructor and a prototype whose
// __proto__ is `base` (Object.prototype when null).
struct Class_Parts {
  Object* ctor = nullptr;
  Object* proto = nullptr;
};
Class_Parts Library_Class(Vm& vm, Object* home, Text_View name, Native_Function ctor, Object* base = nullptr,
                          std::uint16_t flags = Dont_Enum);

// An object made as `new ctor` would make it (its prototype, a hidden
// __constructor__) without running the constructor: the prototype of a
// class built on another.
Object* Instance_Without_Constructor(Vm& vm, Object* ctor);

// An array the player makes itself (a broadcaster's listeners, a node's
// children): it carries its constructor, hidden and permanent.
Object* Player_Array(Vm& vm);

// Methods with flags of their own.
void Install_Flagged(Vm& vm, Object* o, std::uint16_t flags, std::initializer_list<Builtin> table);

// The methods Adobe's player writes in ActionScript carry a prototype
// object, as every script function does.
void Give_Prototypes(Vm& vm, Object* o, std::initializer_list<Text_View> names);
// Install_Flagged for such methods.
void Install_Scripted(Vm& vm, Object* o, std::uint16_t flags, std::initializer_list<Builtin> table);

// Properties read and written through native getters and setters (setter
// null: read-only).
struct Accessor {
  std::u16string_view name;
  Native_Function get;
  Native_Function set = nullptr;
  std::uint16_t flags = Dont_Enum | Dont_Delete;
};
void Install_Accessors(Vm& vm, Object* o, std::initializer_list<Accessor> table);

// The native data of type T an object carries, or nullptr.
template <class T>
T* Native_Of(Object* o) {
  return o ? dynamic_cast<T*>(o->native()) : nullptr;
}
template <class T>
T* Native_Of(const Value& v) {
  return v.is_object() ? Native_Of<T>(v.object()) : nullptr;
}
template <class T>
T* This_Native(const Call& call) {
  return Native_Of<T>(call.this_object());
}

// The id of the function a native is called as (it picks the variant).
inline int Native_Id(const Call& call) {
  return call.callee && call.callee->function() ? call.callee->function()->native_id : 0;
}

// new <ctor>(args): ctor found by name on `home`.
Value Construct_Named(Vm& vm, Object* home, Text_View name, std::vector<Value> args);

// Gives ASnative(table, index) the function (or a setter's: an accessor's setter object).
void Number_Native(Vm& vm, int table, int index, Object* fn);

// ActionScript's operators on values, as the player's own scripts use them.
namespace as {
Value Add(Vm& vm, const Value& a, const Value& b);  // +
Value Sub(Vm& vm, const Value& a, const Value& b);  // -
Value Mul(Vm& vm, const Value& a, const Value& b);  // *
Value Div(Vm& vm, const Value& a, const Value& b);  // /
Value Less(Vm& vm, const Value& a, const Value& b);     // <  (undefined when NaN)
Value Greater(Vm& vm, const Value& a, const Value& b);  // >
Value At_Least(Vm& vm, const Value& a, const Value& b);  // >= (not <)
Value At_Most(Vm& vm, const Value& a, const Value& b);   // <= (not >)
Value Equal(Vm& vm, const Value& a, const Value& b);     // ==
// a && b && ...: each operand made in turn; the first that converts to false, or the last.
template <class... Operand>
Value And(Vm& vm, Operand&&... operands) {
  Value last;
  bool done = false;
  const auto step = [&](auto&& make) {
    if (done) return;
    last = make();
    done = !vm.To_Boolean(last);
  };
  (step(operands), ...);
  return last;
}
// "text" + v + "text" + v ...: joined with + from the left.
Value Concat(Vm& vm, std::initializer_list<Value> parts);
inline Value Str(std::u16string_view s) { return Value::String(Text(s)); }
inline Value Num(double d) { return Value::Number(d); }
}  // namespace as

}  // namespace tivolda::flash::script
