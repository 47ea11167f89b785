// The ActionScript 1/2 machine: runs action lists (frame, button, clip and
// init actions) for one movie against a Script_Host, with its globals, its
// heap and its limits (a script time limit, 256 levels of calls by default).
//
// Hosts call Run for each action list in the order the player runs them,
// Call_Handler for events (onEnterFrame, onPress...), Run_Timers as time
// passes and Collect between frames. Action bytes are not copied: the spans
// given to Run must outlive the machine (they point into the movie).
//
// The rest of the interface is for the interpreter and the built-in classes:
// property access through prototypes, getters and clips, calls,
// conversions, object creation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "heap.hpp"
#include "host.hpp"
#include "object.hpp"
#include "value.hpp"

namespace tivolda::flash::script {

// An ActionScript throw travelling up through C++ frames.
struct Script_Exception {
  Value value;
};
// The limits stopped the scripts: nothing more of this action list runs.
struct Script_Abort {
  bool disable_movie = false;
};

// One call of a function: the callee, `this`, the arguments.
struct Call {
  Object* callee = nullptr;
  Value this_value;
  std::vector<Value> args;
  bool constructing = false;
  Object* super = nullptr;  // for calls through super: the next super
  bool method = true;       // called on an object (CallFunction's calls are not: they have no super)
  const Value& arg(std::size_t i) const;
  std::size_t count() const { return args.size(); }
  Object* this_object() const { return this_value.is_object() ? this_value.object() : nullptr; }
};

// The well-known objects the machine and the built-ins need.
struct Realm {
  Object* global = nullptr;
  Object* object_proto = nullptr;
  Object* function_proto = nullptr;
  Object* array_proto = nullptr;
  Object* string_proto = nullptr;
  Object* number_proto = nullptr;
  Object* boolean_proto = nullptr;
  Object* date_proto = nullptr;
  Object* error_proto = nullptr;
  Object* movieclip_proto = nullptr;
  Object* button_proto = nullptr;
  Object* textfield_proto = nullptr;
  Object* object_ctor = nullptr;
  Object* function_ctor = nullptr;
  Object* array_ctor = nullptr;
  Object* registered_classes = nullptr;  // Object.registerClass: linkage name to class
  Object* natives = nullptr;             // ASnative: built-ins by number
  // Called when a text field's object is made, with the prototype it takes
  // (TextField.prototype as it stands): the class puts its properties there.
  void (*text_field_made)(Vm& vm, Object* proto) = nullptr;
};

struct Frame;
class Vm;

// State a built-in class keeps beside the machine (loads under way, open
// shared objects...): traced with the roots, and stepped by Run_Timers.
class Vm_Service {
 public:
  virtual ~Vm_Service() = default;
  virtual void Trace(Tracer&) const {}
  // Time passed (Run_Timers, outside any script).
  virtual void Step(Vm&) {}
};

// The clip property a name stands for (`_x`, `_Alpha`...: any case).
std::optional<Clip_Property> Clip_Property_Named(Text_View name);

class Vm {
 public:
  struct Options {
    int version = 8;               // the root movie's SWF version
    int max_recursion = 256;       // ScriptLimits
    double time_limit_s = 15;      // ScriptLimits
    std::size_t max_objects = 4'000'000;
  };

  Vm(Script_Host& host, Options options);
  ~Vm();
  Vm(const Vm&) = delete;
  Vm& operator=(const Vm&) = delete;

  // --- the host's entry points ---
  // Runs an action list with `target` as its clip (and `this`).
  void Run(Span actions, Clip_Id target);
  // Calls the clip's method `name` (an event handler) if it has one; true if it did.
  bool Call_Handler(Clip_Id clip, Text_View name, std::vector<Value> args = {});
  // Whether the clip has such a handler (a function), without calling it.
  bool Has_Handler(Clip_Id clip, Text_View name);
  // Runs the setInterval/setTimeout callbacks that are due at the host's timer.
  void Run_Timers();
  // Every interval and timeout ends (the main movie was replaced).
  void Drop_Timers() { timers_.clear(); }
  // Frees what no root reaches (between frames).
  std::size_t Collect();
  // Calls object.name(args) from outside any script (an event of a
  // built-in object: onLoad, a listener's onKeyDown); true if it was a function.
  bool Call_Event(const Value& object, Text_View name, std::vector<Value> args = {});
  // Runs native work that may call scripts from outside any script, as the
  // entry points do: a throw or the limits end only this work.
  void Run_Guarded(const std::function<void()>& work);
  // The service of type T, made the first time it is asked for.
  template <class T>
  T& Service() {
    for (const auto& s : services_)
      if (auto* t = dynamic_cast<T*>(s.get())) return *t;
    services_.push_back(std::make_unique<T>());
    return static_cast<T&>(*services_.back());
  }
  // After recursion ran past the limit, the movie's scripts no longer run.
  bool disabled() const { return disabled_; }
  // The clip's script object (made when first asked for); nullptr for no clip.
  Object* Clip_Object(Clip_Id id);
  // The host removed a clip: its object no longer stands for it.
  void Clip_Removed(Clip_Id id);
  // A clip was made by a script (attachMovie, duplicateMovieClip) or placed
  // by a timeline: its registered class's constructor runs on it.
  void Clip_Made(Clip_Id id, const std::function<void()>& before_constructor = {});

  // --- for the interpreter and the built-ins ---
  Script_Host& host() { return host_; }
  Heap& heap() { return heap_; }
  const Realm& realm() const { return realm_; }
  Realm& realm() { return realm_; }
  int version() const { return options_.version; }
  const Options& options() const { return options_; }
  bool case_sensitive() const { return options_.version >= 7; }
  // Names compare so in this movie's version.
  bool Same_Text_Folded(Text_View a, Text_View b) const;

  Object* New_Object(Object* proto);
  Object* New_Object() { return New_Object(realm_.object_proto); }
  Object* New_Array(const std::vector<Value>& items = {});
  // Makes `a` an array of the items.
  Object* Fill_Array(Object* a, const std::vector<Value>& items);
  // A new object of a class of _global as it stands now (InitArray, InitObject).
  Object* New_Literal(Text_View class_name);
  Object* New_Function(Native_Function fn, int id = 0, Object* proto = nullptr);
  Object* New_Script_Function(std::shared_ptr<const Script_Code> code, const Frame& definer);
  // Sets __proto__ (and the constructor links new instances get).
  void Set_Proto(Object* o, Object* proto);
  // A function's own __proto__ and constructor.
  void Function_Links(Object* f, Object* proto);
  // The prototype a lookup goes on to; Linked_Proto: the one instanceof,
  // isPrototypeOf and for..in follow (the version bits differ).
  Object* Proto_Of(const Object* o) const;
  Object* Linked_Proto(const Object* o) const;

  // Property access. `this_value` is what getters see; name lookups follow
  // the version's case rule.
  Value Get(const Value& object, Text_View name);
  Value Get(Object* o, Text_View name) { return Get(Value::Of(o), name); }
  // Finds a property through the prototype chain; nullptr when none. `owner`
  // is where it was found; `depth`, how far up `o` already is. A chain past
  // the limit stops the scripts.
  Property* Lookup(Object* o, Text_View name, Object** owner = nullptr, int depth = 0);
  void Set(const Value& object, Text_View name, const Value& v);
  void Set(Object* o, Text_View name, const Value& v) { Set(Value::Of(o), name, v); }
  bool Delete(Object* o, Text_View name);
  // An array's new length: elements at and past it go.
  void Set_Array_Length(Object* a, std::uint32_t n);
  bool Has_Own(Object* o, Text_View name);
  // Names for for..in: own and inherited, enumerable, visible in this version, each once.
  std::vector<Shared_Text> Enumerable_Names(Object* o);
  // Defines a property as the built-ins do (hidden, etc.).
  void Define(Object* o, Text_View name, Value v, std::uint16_t flags = Dont_Enum);
  void Define_Method(Object* o, Text_View name, Native_Function fn, int id = 0, std::uint16_t flags = Dont_Enum);

  // Calls. Arguments are copied into the callee's frame.
  Value Call_Function(const Value& fn, const Value& this_value, std::vector<Value> args, Object* super = nullptr,
                      bool method = true);
  Value Call_Method(const Value& object, Text_View name, std::vector<Value> args);
  // `new fn(args)`.
  Value Construct(const Value& fn, std::vector<Value> args);
  [[noreturn]] void Throw(Value v);

  // Conversions of any value.
  enum class Hint : std::uint8_t { None, Number, String };
  Value To_Primitive(const Value& v, Hint hint = Hint::None);
  double To_Number(const Value& v);
  Text To_String(const Value& v);
  Shared_Text To_Shared_String(const Value& v);
  bool To_Boolean(const Value& v) const { return script::To_Boolean(v, version()); }
  Object* To_Object(const Value& v);
  // "object", "function", "movieclip"... as typeof gives.
  Text Type_Of(const Value& v);
  // Whether `o` has `proto` in its chain (instanceof, isPrototypeOf).
  bool Has_In_Chain(Object* o, Object* proto);
  bool Instance_Of(const Value& v, const Value& constructor);

  // Operators that several actions and built-ins share.
  Value Add(const Value& a, const Value& b);  // Add2
  bool Loose_Equals(const Value& a, const Value& b);  // Equals2
  Value Equality_Primitive(const Value& v);
  Value Value_Of_Once(const Value& v);
  bool Strict_Equals(const Value& a, const Value& b) const;
  // a < b: true, false, or undefined (NaN).
  Value Less_Than(const Value& a, const Value& b);

  // Clips: what a display object's id stands for as an object.
  Clip_Id Clip_Of(const Value& v);  // a live clip, or 0
  // The clip a clip object stands for now: its own, or (once removed) the
  // one that has its path; 0 when none.
  Clip_Id Live_Clip(Object* o);
  Value Clip_Property_Value(Clip_Id id, Clip_Property p);
  void Set_Clip_Property(Clip_Id id, Clip_Property p, const Value& v);
  Text Target_Of(Clip_Id id, bool slash = false);
  // removeMovieClip and RemoveSprite: only clips at the depths scripts
  // give (0..1048575) go, never a movie's root.
  void Remove_Clip(Clip_Id id);
  Clip_Id Root_Of(Clip_Id id);
  // Resolves a target path (`_root.a.b`, `../x`, `/a/b`, `_level1`) from `base`.
  Value Resolve_Path(Frame* frame, Text_View path, Object* base);

  // Output of trace().
  void Trace_Line(const Text& line);

  // The frame that runs now (nullptr outside scripts).
  Frame* current_frame() { return frame_; }
  // Keeps values alive while native code holds them across calls.
  class Root_Scope {
   public:
    Root_Scope(Vm& vm, std::vector<Value>& values);
    ~Root_Scope();
    Root_Scope(const Root_Scope&) = delete;
    Root_Scope& operator=(const Root_Scope&) = delete;

   private:
    Vm& vm_;
  };

  // Timers of setInterval/setTimeout.
  struct Timer {
    int id = 0;
    double interval_ms = 0, due_ms = 0;
    Value object;  // the object whose method is called, or the function
    Value function;
    Shared_Text method;
    std::vector<Value> args;
    bool repeat = true;
  };
  int Add_Timer(Timer t);
  void Remove_Timer(int id);

  // A NaN made now is a value of its own: equal only to its copies.
  Value Fresh(Value v);

  // Random numbers of Math.random/random(): a fixed sequence from the host's seed (a Mersenne
  // twister). Next_Random draws 32 bits; Next_Random_Fraction draws two of them for a number in [0, 1).
  std::uint32_t Next_Random();
  double Next_Random_Fraction();

  // --- used by the interpreter ---
  void Enter(Frame& f);
  void Leave(Frame& f);
  void Check_Limits();
  void Maybe_Collect();
  std::vector<Value>& stack() { return stack_; }
  int native_depth = 0;

 private:
  friend class Interpreter;
  friend class Root_Scope;
  void Trace_Roots(Tracer& t);
  Value Call_Script(Object* fn, Call& call);
  Value Call_Native(Native_Function fn, Call& call);
  Value Get_From_Clip(Object* clip_object, Clip_Id id, Text_View name, bool& found);
  bool Set_On_Clip(Object* clip_object, Text_View name, const Value& v);
  Value Call_Getter(Object* getter, const Value& this_value);
  // valueOf/toString of an object (of super: for the object its method runs for).
  Value Call_Conversion(const Value& fn, const Value& v);
  template <class Body>
  void Top_Level(Body&& body);

  Script_Host& host_;
  Options options_;
  Heap heap_;
  Realm realm_;
  std::vector<Value> stack_;
  Frame* frame_ = nullptr;
  int depth_ = 0;
  bool disabled_ = false;
  double run_started_ms_ = 0;
  std::uint64_t steps_ = 0;
  std::vector<std::vector<Value>*> native_roots_;
  std::unordered_map<Clip_Id, Object*> clips_;
  std::vector<Timer> timers_;
  int next_timer_ = 1;
  std::vector<std::uint32_t> random_state_;  // the twister's 624 words, made at the first draw
  std::size_t random_next_ = 0;
  std::vector<Value> pending_;  // exceptions held while finally blocks run
  std::uint64_t nan_serial_ = 0;
  std::vector<std::unique_ptr<Vm_Service>> services_;  // after heap_: gone before the objects
};

}  // namespace tivolda::flash::script
