// Objects: named properties in the order they were made, each with the
// flags ASSetPropFlags sets (DontEnum, DontDelete, ReadOnly and the version
// bits that hide a property from movies of other versions), values or
// getter/setter pairs (addProperty), watchers (watch). Before version 7
// names compare without ASCII case. An object may be callable (a function
// made by DefineFunction/DefineFunction2, or a native one), stand for a
// display object of the host, wrap a primitive, or carry native data.
//
// Objects are owned by the Heap; everything else refers to them by pointer
// and the collector frees those that no root reaches. Lookups through
// prototypes, getters and the host's clips are the machine's (Vm); this
// file keeps the storage.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "actions.hpp"
#include "host.hpp"
#include "value.hpp"

namespace tivolda::flash::script {

class Vm;
class Heap;
struct Call;

enum Property_Flag : std::uint16_t {
  Dont_Enum = 0x0001,
  Dont_Delete = 0x0002,
  Read_Only = 0x0004,
  Only_From_6 = 0x0080,
  Not_In_6 = 0x0100,
  Only_From_7 = 0x0400,
  Only_From_8 = 0x1000,
  Only_From_9 = 0x2000,
  Version_Flags = Only_From_6 | Not_In_6 | Only_From_7 | Only_From_8 | Only_From_9,
};

// Whether a property with these flags can be read in a movie of this version.
bool Visible_In(std::uint16_t flags, int version);
// Whether it is there at all (listed, owned): a property of a later version
// is, unreadable; one hidden from version 6 is not, in 6.
bool Exists_In(std::uint16_t flags, int version);
// Whether a __proto__ with these flags links its object to the prototype,
// for instanceof, isPrototypeOf and for..in: from version 6 only the bit of
// the next version unlinks it. Lookups of properties: from version 7 no bit does.
bool Links_In(std::uint16_t flags, int version);
bool Looks_Up_In(std::uint16_t flags, int version);

// Visits the objects a thing refers to (the collector's marking).
class Tracer {
 public:
  virtual ~Tracer() = default;
  void Visit(Object* o) {
    if (o) Mark(o);
  }
  void Visit(const Value& v) {
    if (v.is_object()) Mark(v.object());
  }

 protected:
  virtual void Mark(Object* o) = 0;
};

struct Property {
  Value value;
  Object* getter = nullptr;  // addProperty: both set, or this is a value
  Object* setter = nullptr;
  bool accessor = false;
  std::uint16_t flags = 0;
};

// Data of built-in classes kept beside the properties (a Date's time is a
// primitive; a Color's target, a sound's channel... are native data).
class Native_Data {
 public:
  virtual ~Native_Data() = default;
  virtual void Trace(Tracer&) const {}
  // A value read like a property the object does not have (none: not one of the data's).
  virtual std::optional<Value> Virtual_Property(Vm&, Text_View /*name*/) { return std::nullopt; }
};

using Native_Function = Value (*)(Vm&, Call&);

// The code of a function defined by DefineFunction or DefineFunction2.
struct Script_Code {
  Text name;
  Span body;
  int version = 0;
  bool function2 = false;
  std::uint8_t register_count = 0;
  std::uint16_t flags = 0;
  struct Param {
    std::uint8_t reg = 0;
    Text name;
  };
  std::vector<Param> params;
  std::shared_ptr<const std::vector<Shared_Text>> pool;  // the constant pool at definition
};

struct Function_Data {
  Native_Function native = nullptr;
  // Called for `new` instead of native, when set: makes the object itself.
  Native_Function construct = nullptr;
  std::shared_ptr<const Script_Code> code;
  std::vector<Object*> scope;  // closure: the scope chain at definition, outermost first
  Object* target = nullptr;    // the clip the function was defined on
  int native_id = 0;           // for natives sharing one C++ function
};

class Object {
 public:
  enum class Kind : std::uint8_t {
    Object, Function, Array, Boolean, Number, String, Date, Clip, Super, Arguments, Error, Activation
  };

  Object(Kind kind, bool case_sensitive) : kind_(kind), case_sensitive_(case_sensitive) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  Kind kind() const { return kind_; }
  void set_kind(Kind k) { kind_ = k; }
  bool callable() const { return function_ != nullptr; }
  Function_Data* function() { return function_.get(); }
  const Function_Data* function() const { return function_.get(); }
  void set_function(std::unique_ptr<Function_Data> f) { function_ = std::move(f); }

  // Primitive of Boolean, Number, String wrappers; the time of a Date.
  const Value& primitive() const { return primitive_; }
  void set_primitive(Value v) { primitive_ = std::move(v); }

  // A display object of the host (Kind::Clip); the path it had when made.
  Clip_Id clip() const { return clip_; }
  void set_clip(Clip_Id id) { clip_ = id; }
  const Text& clip_path() const { return clip_path_; }
  void set_clip_path(Text p) { clip_path_ = std::move(p); }

  Native_Data* native() const { return native_.get(); }
  void set_native(std::unique_ptr<Native_Data> d) { native_ = std::move(d); }

  // Super: the object calls go to, and the prototype lookups start above.
  Object* super_this = nullptr;
  Object* super_base = nullptr;

  // The interfaces a class's prototype implements (ImplementsOp).
  std::vector<Object*> interfaces;

  // Array length (Kind::Array and Arguments); elements are properties "0".."n".
  std::uint32_t length = 0;

  // --- property storage, in order of creation ---
  struct Slot {
    Shared_Text name;
    Property prop;
  };
  Property* Find(Text_View name);
  const Property* Find(Text_View name) const;
  // The stored spelling of a name (before version 7 the first spelling made).
  const Slot* Find_Slot(Text_View name) const;
  // Makes or replaces a value property.
  Property& Put(Text_View name, Value v, std::uint16_t flags = 0);
  Property& Put(const Shared_Text& name, Value v, std::uint16_t flags = 0);
  bool Remove(Text_View name);
  const std::vector<Slot>& slots() const { return slots_; }
  std::vector<Slot>& slots() { return slots_; }
  bool case_sensitive() const { return case_sensitive_; }
  bool Same_Name(Text_View a, Text_View b) const { return case_sensitive_ ? a == b : Equal_Folded(a, b); }

  // watch(): a callback per property name.
  struct Watch {
    Shared_Text name;
    Object* callback = nullptr;
    Value user_data;
    bool running = false;
  };
  std::vector<Watch>& watches() { return watches_; }
  Watch* Find_Watch(Text_View name);

  void Trace(Tracer& t) const;

  // Collector's mark.
  bool marked = false;

 private:
  std::size_t Index_Of(Text_View name) const;
  void Reindex();

  Kind kind_;
  bool case_sensitive_;
  Value primitive_;
  Clip_Id clip_ = 0;
  Text clip_path_;
  std::unique_ptr<Function_Data> function_;
  std::unique_ptr<Native_Data> native_;
  std::vector<Slot> slots_;
  struct Hash {
    bool fold;
    std::size_t operator()(Text_View s) const;
  };
  struct Equal {
    bool fold;
    bool operator()(Text_View a, Text_View b) const { return fold ? Equal_Folded(a, b) : a == b; }
  };
  std::unique_ptr<std::unordered_map<Text_View, std::size_t, Hash, Equal>> index_;
  std::vector<Watch> watches_;
};

}  // namespace tivolda::flash::script
