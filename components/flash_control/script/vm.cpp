// The machine's objects, properties, calls and conversions.
#include "vm.hpp"

#include <chrono>
#include <cstring>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "builtins/builtins.hpp"
#include "frame.hpp"
#include "interpreter.hpp"
#include "variables.hpp"

namespace tivolda::flash::script {

namespace {

constexpr int kChainLimit = 256;  // prototype chains longer than this are cut (cycles)
// Levels of native calls allowed past the recursion limit before the list stops.
constexpr int kNativeSlack = 16;

double Wall_Ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool Is_Array_Index(Text_View name, std::uint32_t& index) {
  if (name.empty() || name.size() > 10) return false;
  if (name.size() > 1 && name[0] == '0') return false;
  std::uint64_t v = 0;
  for (char16_t c : name) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v >= 0xFFFFFFFFull) return false;
  index = static_cast<std::uint32_t>(v);
  return true;
}

}  // namespace

const Value& Call::arg(std::size_t i) const {
  static const Value undefined;
  return i < args.size() ? args[i] : undefined;
}

Vm::Vm(Script_Host& host, Options options)
    : host_(host), options_(options), heap_(options.version >= 7, options.max_objects) {
  if (options_.max_recursion <= 0) options_.max_recursion = 256;
  if (options_.time_limit_s <= 0) options_.time_limit_s = 15;
  Install_Builtins(*this);
}

Vm::~Vm() = default;

// --- objects ---

Object* Vm::New_Object(Object* proto) {
  Object* o = heap_.Make(Object::Kind::Object);
  if (proto) o->Put(u"__proto__", Value::Of(proto), Dont_Enum | Dont_Delete);
  return o;
}

Object* Vm::New_Array(const std::vector<Value>& items) {
  Object* a = New_Object(realm_.array_proto);
  return Fill_Array(a, items);
}

Object* Vm::Fill_Array(Object* a, const std::vector<Value>& items) {
  a->set_kind(Object::Kind::Array);
  a->Put(u"length", Value::Number(0), Dont_Enum | Dont_Delete);
  for (std::size_t i = 0; i < items.size(); ++i) a->Put(Number_To_String(static_cast<double>(i)), items[i]);
  Set_Array_Length(a, static_cast<std::uint32_t>(items.size()));
  return a;
}

Object* Vm::New_Literal(Text_View class_name) {
  // An object or array literal: the class as _global has it now, its prototype
  // and a constructor link of its own.
  const Value ctor = Get(Value::Of(realm_.global), class_name);
  const Value proto = ctor.is_object() ? Get(ctor, u"prototype") : Value{};
  Object* o = New_Object(proto.is_object() ? proto.object() : nullptr);
  if (ctor.is_object()) o->Put(u"constructor", ctor, Dont_Enum | Dont_Delete);
  return o;
}

Object* Vm::New_Function(Native_Function fn, int id, Object* proto) {
  Object* f = heap_.Make(Object::Kind::Function);
  Function_Links(f, proto ? proto : realm_.function_proto);
  auto data = std::make_unique<Function_Data>();
  data->native = fn;
  data->native_id = id;
  f->set_function(std::move(data));
  return f;
}

void Vm::Function_Links(Object* f, Object* proto) {
  // Every function: its __proto__ (from version 6) and its constructor, Function.
  if (proto) f->Put(u"__proto__", Value::Of(proto), Dont_Enum | Dont_Delete | Only_From_6);
  if (realm_.function_ctor) f->Put(u"constructor", Value::Of(realm_.function_ctor), Dont_Enum | Dont_Delete);
}

Object* Vm::New_Script_Function(std::shared_ptr<const Script_Code> code, const Frame& definer) {
  Object* f = heap_.Make(Object::Kind::Function);
  Function_Links(f, realm_.function_proto);
  auto data = std::make_unique<Function_Data>();
  data->code = std::move(code);
  // A function's timeline is where its actions belong, whatever SetTarget says.
  data->target = definer.function ? definer.target : definer.original_target;
  if (!data->target) data->target = definer.target;
  // Before version 6 a function keeps none of the With blocks it was defined in.
  if (definer.function || data->code->version >= 6) data->scope = definer.scope;
  if (!definer.function && data->target) data->scope.insert(data->scope.begin(), data->target);
  f->set_function(std::move(data));
  // Its prototype, with the constructor link back.
  Object* proto = New_Object();
  proto->Put(u"constructor", Value::Of(f), Dont_Enum | Dont_Delete);
  f->Put(u"prototype", Value::Of(proto), Dont_Enum | Dont_Delete);
  return f;
}

void Vm::Set_Proto(Object* o, Object* proto) { o->Put(u"__proto__", Value::Of(proto), Dont_Enum | Dont_Delete); }

Object* Vm::Proto_Of(const Object* o) const {
  const Property* p = o->Find(u"__proto__");
  if (!p || p->accessor || !p->value.is_object()) return nullptr;
  if (!Looks_Up_In(p->flags, version())) return nullptr;
  return p->value.object();
}

Object* Vm::Linked_Proto(const Object* o) const {
  const Property* p = o->Find(u"__proto__");
  if (!p || p->accessor || !p->value.is_object()) return nullptr;
  if (!Links_In(p->flags, version())) return nullptr;
  return p->value.object();
}

void Vm::Define(Object* o, Text_View name, Value v, std::uint16_t flags) { o->Put(name, std::move(v), flags); }

void Vm::Define_Method(Object* o, Text_View name, Native_Function fn, int id, std::uint16_t flags) {
  o->Put(name, Value::Of(New_Function(fn, id)), flags);
}

// --- properties ---

Property* Vm::Lookup(Object* o, Text_View name, Object** owner, int depth) {
  for (; o && depth <= kChainLimit; ++depth) {
    Property* p = o->Find(name);
    if (p && Visible_In(p->flags, version())) {
      if (owner) *owner = o;
      return p;
    }
    o = Proto_Of(o);
  }
  // A chain longer than the limit (or a cycle) stops the scripts, as Adobe's player does.
  if (o && frame_) throw Script_Abort{};
  return nullptr;
}

Value Vm::Call_Getter(Object* getter, const Value& this_value) {
  return Call_Function(Value::Of(getter), this_value, {});
}

Value Vm::Get(const Value& object, Text_View name) {
  switch (object.type()) {
    case Type::Undefined:
    case Type::Null: return {};
    case Type::String:
      if (Equal_Folded(name, u"length") && (case_sensitive() ? name == u"length" : true))
        return Value::Number(static_cast<double>(object.string().size()));
      [[fallthrough]];
    case Type::Boolean:
    case Type::Number: {
      Object* proto = object.is_string() ? realm_.string_proto
                      : object.is_number() ? realm_.number_proto
                                           : realm_.boolean_proto;
      // A primitive's __proto__ is its class's prototype.
      if (case_sensitive() ? name == u"__proto__" : Same_Text_Folded(name, u"__proto__")) return Value::Of(proto);
      if (version() >= 6 && (case_sensitive() ? name == u"__constructor__" : Same_Text_Folded(name, u"__constructor__"))) {
        const Property* c = proto->Find(u"constructor");
        return c && !c->accessor ? c->value : Value{};
      }
      Property* p = Lookup(proto, name);
      if (!p) return {};
      if (p->accessor) return p->getter ? Call_Getter(p->getter, object) : Value{};
      return p->value;
    }
    case Type::Object: break;
  }
  Object* o = object.object();
  if (o->kind() == Object::Kind::Clip) {
    bool found = false;
    Value v = Get_From_Clip(o, o->clip(), name, found);
    if (found) return v;
  } else if (o->kind() == Object::Kind::Super) {
    Object* start = o->super_base ? Proto_Of(o->super_base) : nullptr;
    Property* p = start ? Lookup(start, name) : nullptr;
    if (!p) return {};
    if (p->accessor) return p->getter ? Call_Getter(p->getter, Value::Of(o->super_this)) : Value{};
    return p->value;
  }
  if ((o->kind() == Object::Kind::Array || o->kind() == Object::Kind::Arguments) && Same_Text_Folded(name, u"length")) {
    const Property* p = o->Find(u"length");
    if (!p) return Value::Number(o->length);
  }
  Property* p = Lookup(o, name);
  if (!p) {
    // Values a built-in's data answers without a property (Sound.duration).
    if (Native_Data* d = o->native())
      if (auto v = d->Virtual_Property(*this, name)) return *v;
    // __resolve: the object's catch-all for missing properties (whatever its version bits).
    if (!Same_Text_Folded(name, u"__resolve")) {
      Property* r = nullptr;
      Object* at = o;
      for (int depth = 0; at && !r && depth < kChainLimit; ++depth, at = Proto_Of(at)) r = at->Find(u"__resolve");
      if (r && !r->accessor && r->value.is_object() && r->value.object()->callable())
        return Call_Function(r->value, object, {Value::String(Text(name))});
    }
    return {};
  }
  if (p->accessor) return p->getter ? Call_Getter(p->getter, object) : Value{};
  return p->value;
}

bool Vm::Same_Text_Folded(Text_View a, Text_View b) const {
  return case_sensitive() ? a == b : Equal_Folded(a, b);
}

void Vm::Set(const Value& object, Text_View name, const Value& v) {
  if (!object.is_object()) return;
  Object* o = object.object();
  if (o->kind() == Object::Kind::Clip) {
    if (Set_On_Clip(o, name, v)) return;
    // A reference to a removed clip sets on the clip that has its path now.
    if (const Clip_Id id = Live_Clip(o)) o = Clip_Object(id);
  } else if (o->kind() == Object::Kind::Super) {
    o = o->super_this;
    if (!o) return;
  }
  const bool array = o->kind() == Object::Kind::Array || o->kind() == Object::Kind::Arguments;
  if (array && Same_Text_Folded(name, u"length")) {
    Property* p = o->Find(u"length");
    if (!p || (!p->accessor && !(p->flags & Read_Only))) {
      // The elements follow the length as a number; the property keeps what was given.
      const std::int32_t len = To_Int32(To_Number(v));
      Set_Array_Length(o, len > 0 ? static_cast<std::uint32_t>(len) : 0);
      if ((p = o->Find(u"length"))) p->value = v;
      return;
    }
  }
  Property* own = o->Find(name);
  // Version 6 writes a property of version 7 and leaves it hidden; other hidden ones are made anew.
  if (own && version() == 6 && (own->flags & Only_From_7) && !own->accessor) {
    if (!(own->flags & Read_Only)) own->value = v;
    return;
  }
  if (own && !Visible_In(own->flags, version())) own = nullptr;
  if (own) {
    if (own->accessor) {
      if (own->setter) Call_Function(Value::Of(own->setter), Value::Of(o), {v});
      return;
    }
    if (own->flags & Read_Only) return;
  } else {
    Object* owner = nullptr;
    Property* inherited = Lookup(Proto_Of(o), name, &owner, 1);
    if (inherited && inherited->accessor) {
      if (inherited->setter) Call_Function(Value::Of(inherited->setter), Value::Of(o), {v});
      return;
    }
  }
  Value stored = v;
  if (Object::Watch* w = o->Find_Watch(name); w && w->callback && !w->running) {
    const Value old = own ? own->value : Value{};
    w->running = true;
    Value callback = Value::Of(w->callback);
    Value user = w->user_data;
    Shared_Text wname = w->name;
    try {
      stored = Call_Function(callback, Value::Of(o), {Value::String(Text(name)), old, v, user});
    } catch (...) {
      if (Object::Watch* again = o->Find_Watch(name)) again->running = false;
      throw;
    }
    if (Object::Watch* again = o->Find_Watch(name)) again->running = false;
    own = o->Find(name);
    if (own && (own->accessor || (own->flags & Read_Only))) return;
  }
  if (own) {
    own->value = stored;
  } else {
    o->Put(name, stored);
  }
  if (array) {
    std::uint32_t index;
    if (Is_Array_Index(name, index) && index >= o->length) {
      Set_Array_Length(o, index + 1);
    } else if (name.size() > 1 && name.size() < 11 && name[0] == '-' && name[1] != '0') {
      // A length set below zero grows by negative indices too.
      Property* p = o->Find(u"length");
      double n = 0;
      for (std::size_t k = 1; k < name.size(); ++k) {
        if (name[k] < '0' || name[k] > '9') return;
        n = n * 10 + (name[k] - '0');
      }
      if (p && !p->accessor && p->value.is_number() && -n >= p->value.number()) p->value = Value::Number(1 - n);
    }
  }
}

void Vm::Set_Array_Length(Object* a, std::uint32_t n) {
  if (n < a->length) {
    std::vector<Text> doomed;
    for (const auto& s : a->slots()) {
      std::uint32_t index;
      if (Is_Array_Index(*s.name, index) && index >= n) doomed.push_back(*s.name);
    }
    for (const auto& name : doomed) a->Remove(name);
  }
  a->length = n;
  // The length as a property too, as scripts list it.
  if (Property* p = a->Find(u"length"); p && !p->accessor) p->value = Value::Number(n);
}

bool Vm::Delete(Object* o, Text_View name) {
  if (!o) return false;
  if (o->kind() == Object::Kind::Super) o = o->super_this;
  if (!o) return false;
  Property* p = o->Find(name);
  if (!p || !Visible_In(p->flags, version())) return false;
  if (p->flags & Dont_Delete) return false;
  o->Remove(name);
  return true;
}

bool Vm::Has_Own(Object* o, Text_View name) {
  if (!o) return false;
  const Property* p = o->Find(name);
  return p && Exists_In(p->flags, version());
}

std::vector<Shared_Text> Vm::Enumerable_Names(Object* o) {
  std::vector<Shared_Text> out;
  std::unordered_set<Text> seen;
  auto first_time = [&](Text_View n) { return seen.insert(case_sensitive() ? Text(n) : Fold_Case(n)).second; };
  if (o && o->kind() == Object::Kind::Clip) {
    if (const Clip_Id id = Live_Clip(o)) {
      for (Clip_Id child : host_.Children(id)) {
        Text n = host_.Name(child);
        if (!n.empty() && first_time(n)) out.push_back(std::make_shared<const Text>(std::move(n)));
      }
      o = Clip_Object(id);
    }
  }
  for (int depth = 0; o && depth < kChainLimit; ++depth) {
    for (const auto& slot : o->slots()) {
      // A hidden property still hides the same name further up the chain.
      if (!first_time(*slot.name)) continue;
      // Properties of later versions are listed still (reading them gives undefined).
      if (slot.prop.flags & Dont_Enum) continue;
      out.push_back(slot.name);
    }
    o = Linked_Proto(o);
  }
  return out;
}

// --- calls ---

Value Vm::Call_Function(const Value& fn, const Value& this_value, std::vector<Value> args, Object* super,
                        bool method) {
  if (fn.is_object() && fn.object()->kind() == Object::Kind::Super) {
    // super(): the constructor of the class above, on the same object.
    Object* s = fn.object();
    if (!s->super_base) return {};
    const Value ctor = Get(Value::Of(s->super_base), u"__constructor__");
    // A built-in constructor makes the object its own, as new would.
    if (ctor.is_object() && ctor.object()->callable() && !ctor.object()->function()->code &&
        !ctor.object()->function()->construct) {
      Call call;
      call.callee = ctor.object();
      call.this_value = Value::Of(s->super_this);
      call.args = std::move(args);
      call.super = Proto_Of(s->super_base);
      call.constructing = true;
      return Call_Native(ctor.object()->function()->native, call);
    }
    return Call_Function(ctor, Value::Of(s->super_this), std::move(args), Proto_Of(s->super_base));
  }
  if (!fn.is_object() || !fn.object()->callable()) return {};
  Object* f = fn.object();
  Call call;
  call.callee = f;
  call.this_value = this_value;
  call.args = std::move(args);
  call.super = super;
  call.method = method;
  const Function_Data* data = f->function();
  if (data->code) return Call_Script(f, call);
  return Call_Native(data->native, call);
}

Value Vm::Call_Native(Native_Function fn, Call& call) {
  // Natives count towards the recursion limit too (a toString that converts itself).
  if (depth_ >= options_.max_recursion + kNativeSlack) throw Script_Abort{true};
  Root_Scope hold_args(*this, call.args);
  std::vector<Value> hold{call.this_value, Value::Of(call.callee)};
  Root_Scope hold_rest(*this, hold);
  ++native_depth;
  ++depth_;
  struct Leave_Native {
    Vm& vm;
    ~Leave_Native() {
      --vm.native_depth;
      --vm.depth_;
    }
  } leave{*this};
  return fn(*this, call);
}

Value Vm::Call_Method(const Value& object, Text_View name, std::vector<Value> args) {
  const Value fn = Get(object, name);
  Value self = object;
  if (!object.is_object() && !object.is_nullish()) self = Value::Of(To_Object(object));
  return Call_Function(fn, self, std::move(args));
}

Value Vm::Construct(const Value& fn, std::vector<Value> args) {
  if (!fn.is_object() || !fn.object()->callable()) return {};
  Object* f = fn.object();
  const Function_Data* data = f->function();
  if (data->construct) {
    Call call;
    call.callee = f;
    call.args = std::move(args);
    call.constructing = true;
    return Call_Native(data->construct, call);
  }
  const Value proto = Get(fn, u"prototype");
  // A constructor without a prototype makes an object without one.
  Object* o = New_Object(proto.is_object() ? proto.object() : nullptr);
  o->Put(u"__constructor__", fn, Dont_Enum | (version() < 6 ? Only_From_6 : 0));
  if (version() < 7) o->Put(u"constructor", fn, Dont_Enum);
  std::vector<Value> hold{Value::Of(o)};
  Root_Scope keep(*this, hold);
  Call call;
  call.callee = f;
  call.this_value = Value::Of(o);
  call.args = std::move(args);
  call.constructing = true;
  if (data->code) {
    Call_Script(f, call);
  } else {
    // A native constructor may give an object of its own.
    const Value made = Call_Native(data->native, call);
    if (made.is_object()) return made;
  }
  return Value::Of(o);
}

void Vm::Throw(Value v) { throw Script_Exception{std::move(v)}; }

Value Vm::Call_Script(Object* fn, Call& call) {
  const Function_Data& data = *fn->function();
  const Script_Code& code = *data.code;
  if (depth_ >= options_.max_recursion) throw Script_Abort{true};
  Frame f;
  f.code = code.body;
  f.version = code.version;
  f.pool = code.pool;
  f.function = true;
  f.constructing = call.constructing;
  f.callee = fn;
  f.this_value = call.this_value;
  f.scope = data.scope;
  f.target = data.target;
  f.original_target = data.target;
  if (f.target && f.target->kind() == Object::Kind::Clip && !Live_Clip(f.target)) {
    // The clip the function was defined in is gone: its path may name a new one.
    if (Frame* caller = frame_) {
      if (caller->target) f.target = caller->target;
    }
  }
  // A DefineFunction2 function with no register count has four, as other functions do.
  f.registers.resize(code.function2 && code.register_count ? code.register_count : 4);
  Object* activation = heap_.Make(Object::Kind::Activation);
  f.activation = activation;
  f.scope.push_back(activation);
  f.stack_base = stack_.size();
  Enter(f);
  struct Leave_Frame {
    Vm& vm;
    Frame& f;
    ~Leave_Frame() { vm.Leave(f); }
  } leave{*this, f};

  // arguments
  const bool want_arguments = !(code.flags & Suppress_Arguments) || !code.function2;
  Object* arguments = nullptr;
  if (want_arguments || (code.flags & Preload_Arguments)) {
    arguments = New_Array(call.args);
    arguments->set_kind(Object::Kind::Arguments);
    arguments->Put(u"callee", Value::Of(fn), Dont_Enum | Dont_Delete);
    Object* caller_fn = frame_ && frame_->caller ? frame_->caller->callee : nullptr;
    arguments->Put(u"caller", caller_fn ? Value::Of(caller_fn) : Value::Null(), Dont_Enum | Dont_Delete);
    if (realm_.array_ctor) arguments->Put(u"constructor", Value::Of(realm_.array_ctor), Dont_Enum | Dont_Delete);
    f.arguments = arguments;
  }
  // super
  Object* super = nullptr;
  const bool want_super = code.function2 ? !(code.flags & Suppress_Super) || (code.flags & Preload_Super) : true;
  if (want_super && version() >= 6 && (call.method || call.constructing)) {
    super = heap_.Make(Object::Kind::Super);
    super->super_this = call.this_object();
    if (call.super) {
      super->super_base = call.super;
    } else if (Object* self = call.this_object()) {
      super->super_base = call.constructing ? Proto_Of(self) : Proto_Of(self);
    }
    f.super = super;
  }
  if (code.function2) {
    std::size_t r = 1;
    auto preload = [&](std::uint16_t flag, const Value& v) {
      if (!(code.flags & flag)) return;
      // Suppressing `this` wins over preloading it (preloaded arguments stay).
      if (flag == Preload_This && (code.flags & Suppress_This)) return;
      if (r < f.registers.size()) f.registers[r] = v;
      ++r;
    };
    preload(Preload_This, call.this_value);
    preload(Preload_Arguments, Value::Of(arguments));
    preload(Preload_Super, Value::Of(super));
    const Clip_Id target_clip = f.target ? Live_Clip(f.target) : 0;
    if (code.flags & Preload_Root) preload(Preload_Root, Value::Of(Clip_Object(Root_Of(target_clip))));
    if (code.flags & Preload_Parent) {
      const Clip_Id parent = target_clip ? host_.Parent(target_clip) : 0;
      preload(Preload_Parent, parent ? Value::Of(Clip_Object(parent)) : Value{});
    }
    preload(Preload_Global, Value::Of(realm_.global));
    if (!(code.flags & Suppress_Arguments) && !(code.flags & Preload_Arguments))
      activation->Put(u"arguments", Value::Of(arguments), Dont_Enum);
    if (!(code.flags & Suppress_Super) && !(code.flags & Preload_Super) && super)
      activation->Put(u"super", Value::Of(super), Dont_Enum);
    if (!(code.flags & Suppress_This) && !(code.flags & Preload_This))
      activation->Put(u"this", call.this_value, Dont_Enum);
    for (std::size_t i = 0; i < code.params.size(); ++i) {
      const auto& p = code.params[i];
      const Value& v = call.arg(i);
      if (p.reg != 0) {
        if (p.reg < f.registers.size()) f.registers[p.reg] = v;
      } else {
        activation->Put(p.name, v);
      }
    }
  } else {
    activation->Put(u"arguments", Value::Of(arguments), Dont_Enum);
    if (super) activation->Put(u"super", Value::Of(super), Dont_Enum);
    activation->Put(u"this", call.this_value, Dont_Enum);
    for (std::size_t i = 0; i < code.params.size(); ++i) activation->Put(code.params[i].name, call.arg(i));
  }
  Interpreter run(*this, f);
  Value result = run.Run();
  stack_.resize(f.stack_base);
  return result;
}

// --- conversions ---

Value Vm::Call_Conversion(const Value& fn, const Value& v) {
  // On super: the method above, for the object the method runs for.
  Object* o = v.object();
  if (o->kind() == Object::Kind::Super && o->super_this)
    return Call_Function(fn, Value::Of(o->super_this), {}, o->super_base ? Proto_Of(o->super_base) : nullptr);
  return Call_Function(fn, v, {});
}

Value Vm::To_Primitive(const Value& v, Hint hint) {
  if (!v.is_object()) return v;
  Object* o = v.object();
  if (o->kind() == Object::Kind::Clip) {
    if (hint == Hint::Number) return Value::Number(std::numeric_limits<double>::quiet_NaN());
    const Clip_Id id = Live_Clip(o);
    return Value::String(id ? Target_Of(id) : Text());
  }
  if (hint == Hint::None && o->kind() == Object::Kind::Date && version() >= 6) hint = Hint::String;
  // A String object as text is its own text, whatever its toString says.
  if (hint == Hint::String && o->kind() == Object::Kind::String && o->primitive().is_string()) return o->primitive();
  // super is of its object's type here, and a function for no object.
  const bool function_like = o->kind() == Object::Kind::Super ? !o->super_this || o->super_this->callable() : o->callable();
  const Value failed = Value::String(function_like ? u"[type Function]" : u"[type Object]");
  if (depth_ >= options_.max_recursion) return failed;
  // Numbers ask valueOf only, texts toString only, the rest valueOf then toString.
  Text_View order[2] = {u"valueOf", u"toString"};
  std::size_t count = 2;
  if (hint == Hint::Number) count = 1;
  if (hint == Hint::String) order[0] = u"toString", count = 1;
  bool any = false;
  for (std::size_t k = 0; k < count; ++k) {
    const Value fn = Get(v, order[k]);
    if (!fn.is_object() || !fn.object()->callable()) continue;
    any = true;
    const Value r = Call_Conversion(fn, v);
    // As text only a text counts; a clip given back stands for its path.
    if (hint == Hint::String && !r.is_string()) return failed;
    if (!r.is_object()) return r;
    if (r.object()->kind() == Object::Kind::Clip) return To_Primitive(r, hint);
  }
  if (hint == Hint::Number) return any ? Value::Number(std::numeric_limits<double>::quiet_NaN()) : Value{};
  // As text, an object without a toString that gives one is its type; otherwise
  // neither method is undefined, methods that give objects the type.
  if (hint == Hint::String) return failed;
  return any ? failed : Value{};
}

double Vm::To_Number(const Value& v) {
  if (!v.is_object()) return script::To_Number(v, version());
  const Value p = To_Primitive(v, Hint::Number);
  if (p.is_object()) return std::numeric_limits<double>::quiet_NaN();
  return script::To_Number(p, version());
}

Text Vm::To_String(const Value& v) {
  if (!v.is_object()) return script::To_String(v, version());
  return script::To_String(To_Primitive(v, Hint::String), version());
}

Shared_Text Vm::To_Shared_String(const Value& v) {
  if (v.is_string()) return v.shared_string();
  return std::make_shared<const Text>(To_String(v));
}

Object* Vm::To_Object(const Value& v) {
  switch (v.type()) {
    case Type::Undefined:
    case Type::Null: return nullptr;
    case Type::Object: return v.object();
    case Type::Boolean:
    case Type::Number:
    case Type::String: {
      Object* proto = v.is_string() ? realm_.string_proto : v.is_number() ? realm_.number_proto : realm_.boolean_proto;
      Object* o = New_Object(proto);
      o->set_kind(v.is_string() ? Object::Kind::String : v.is_number() ? Object::Kind::Number : Object::Kind::Boolean);
      o->set_primitive(v);
      // From version 6 the object is as its class's new makes it.
      if (version() >= 6) {
        const Property* c = proto->Find(u"constructor");
        if (c && !c->accessor && c->value.is_object()) {
          o->Put(u"__constructor__", c->value, Dont_Enum);
          if (version() < 7) o->Put(u"constructor", c->value, Dont_Enum);
        }
      }
      if (v.is_string()) o->Put(u"length", Value::Number(static_cast<double>(v.string().size())), Dont_Enum | Dont_Delete);
      return o;
    }
  }
  return nullptr;
}

Text Vm::Type_Of(const Value& v) {
  switch (v.type()) {
    case Type::Undefined: return u"undefined";
    case Type::Null: return u"null";
    case Type::Boolean: return u"boolean";
    case Type::Number: return u"number";
    case Type::String: return u"string";
    case Type::Object: break;
  }
  Object* o = v.object();
  if (o->kind() == Object::Kind::Clip) {
    const Clip_Id id = Live_Clip(o);
    if (id && host_.Kind(id) != Clip_Kind::Movie_Clip) return u"object";
    return u"movieclip";
  }
  if (o->callable()) return u"function";
  return u"object";
}

bool Vm::Has_In_Chain(Object* o, Object* proto) {
  if (!o || !proto) return false;
  o = Linked_Proto(o);
  for (int depth = 0; o && depth < kChainLimit; ++depth) {
    if (o == proto) return true;
    o = Linked_Proto(o);
  }
  return false;
}

bool Vm::Instance_Of(const Value& v, const Value& constructor) {
  if (!v.is_object() || !constructor.is_object()) return false;
  const Value proto = Get(constructor, u"prototype");
  if (!proto.is_object()) return false;
  Object* o = v.object();
  if (Has_In_Chain(o, proto.object())) return true;
  // Interfaces an AS2 class implements (ImplementsOp) count too.
  for (int depth = 0; o && depth < kChainLimit; ++depth) {
    Object* p = Linked_Proto(o);
    if (!p) break;
    for (Object* ctor : p->interfaces) {
      const Value ip = Get(Value::Of(ctor), u"prototype");
      if (ip.is_object() && (ip.object() == proto.object() || Has_In_Chain(ip.object(), proto.object()))) return true;
    }
    o = p;
  }
  return false;
}

// --- operators ---

Value Vm::Add(const Value& a, const Value& b) {
  // valueOf alone (a date's toString), the right side before the left:
  // without one the side is undefined; a clip asks nothing. A side whose
  // method gave an object is converted again from itself, as text or as a
  // number by what the other side is.
  const auto primitive = [&](const Value& v) {
    if (!v.is_object() || v.object()->kind() == Object::Kind::Clip) return v;
    const bool date = v.object()->kind() == Object::Kind::Date && version() >= 6;
    const Value fn = Get(v, date ? u"toString" : u"valueOf");
    if (!fn.is_object() || !fn.object()->callable()) return Value{};
    if (depth_ >= options_.max_recursion) return v;
    const Value r = Call_Conversion(fn, v);
    return r.is_object() && r.object()->kind() != Object::Kind::Clip ? v : r;
  };
  const Value pb = primitive(b);
  const Value pa = primitive(a);
  if (pa.is_string() || pb.is_string()) {
    Text s = To_String(pa);
    s += To_String(pb);
    return Value::String(std::move(s));
  }
  const double x = To_Number(pa);
  return Value::Number(x + To_Number(pb));
}

namespace {

// NaNs are equal when they are one value (the same computation, copied).
bool Same_Number(double x, double y) {
  if (std::isnan(x) && std::isnan(y)) {
    std::uint64_t bx, by;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    // Only a NaN that went through the stack has an identity (its payload).
    return bx == by && (bx & 0x0007FFFFFFFFFFFFull) != 0;
  }
  return x == y;
}

}  // namespace

bool Vm::Strict_Equals(const Value& a, const Value& b) const {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Type::Undefined:
    case Type::Null: return true;
    case Type::Boolean: return a.boolean() == b.boolean();
    case Type::Number: return Same_Number(a.number(), b.number());
    case Type::String: return a.string() == b.string();
    case Type::Object: return a.object() == b.object();
  }
  return false;
}

Value Vm::Value_Of_Once(const Value& v) {
  const Value fn = Get(v, u"valueOf");
  if (!fn.is_object() || !fn.object()->callable()) return {};
  return Call_Function(fn, v, {});
}

Value Vm::Equality_Primitive(const Value& v) {
  // valueOf alone: what it gives, or undefined without one.
  const Value fn = Get(v, u"valueOf");
  if (!fn.is_object() || !fn.object()->callable()) return {};
  const Value r = Call_Function(fn, v, {});
  // Version 5 asks a second time when it got an object.
  if (version() <= 5 && r.is_object() && r.object()->kind() != Object::Kind::Clip) return Call_Function(fn, v, {});
  return r;
}

namespace {
// Two objects are equal when they are one; in version 5 also two function objects of one
// numbered native (ASnative gives a new object at each call).
bool Same_Object(const Object* a, const Object* b, int version) {
  if (a == b) return true;
  if (version > 5) return false;
  const Function_Data* fa = a->function();
  const Function_Data* fb = b->function();
  return fa && fb && !fa->code && !fb->code && fa->native_id >= 1000 && fa->native_id == fb->native_id;
}
}  // namespace

bool Vm::Loose_Equals(const Value& a, const Value& b) {
  const bool clip_a = a.is_object() && a.object()->kind() == Object::Kind::Clip;
  const bool clip_b = b.is_object() && b.object()->kind() == Object::Kind::Clip;
  if (clip_a || clip_b) {
    if (!(clip_a && clip_b)) {
      // A clip equals only a clip; an object may give one through valueOf.
      const Value& other = clip_a ? b : a;
      if (!other.is_object()) return false;
      const Value p = Equality_Primitive(other);
      if (!p.is_object() || p.object()->kind() != Object::Kind::Clip) return false;
      return clip_a ? Loose_Equals(a, p) : Loose_Equals(p, b);
    }
    const Clip_Id x = Live_Clip(a.object()), y = Live_Clip(b.object());
    return x == y && (x != 0 || a.object() == b.object());
  }
  if (version() <= 5 && (a.is_object() || b.is_object())) {
    // Version 5 converts the right side first; two objects are then the same one or not.
    Value pb = b;
    if (b.is_object()) {
      if (a.is_object()) {
        pb = Value_Of_Once(b);
        if (pb.is_object()) {
          Value_Of_Once(a);
          return Same_Object(a.object(), b.object(), version());
        }
      } else {
        pb = Equality_Primitive(b);
      }
    }
    const Value pa = a.is_object() ? Equality_Primitive(a) : a;
    if (pa.is_object() || pb.is_object()) return false;
    return Loose_Equals(pa, pb);
  }
  if (a.is_object() && b.is_object()) return Same_Object(a.object(), b.object(), version());
  if (a.type() == b.type()) return Strict_Equals(a, b);
  if (a.is_nullish() && b.is_nullish()) return true;
  if (a.is_object() || b.is_object()) {
    const Value pa = a.is_object() ? Equality_Primitive(a) : a;
    const Value pb = b.is_object() ? Equality_Primitive(b) : b;
    if (pa.is_object() || pb.is_object()) return false;
    return Loose_Equals(pa, pb);
  }
  if (a.is_nullish() || b.is_nullish()) return false;
  // Different primitive types: as numbers.
  return Same_Number(script::To_Number(a, version()), script::To_Number(b, version()));
}

Value Vm::Less_Than(const Value& a, const Value& b) {
  const Value pa = To_Primitive(a, Hint::Number);
  const Value pb = To_Primitive(b, Hint::Number);
  if (pa.is_string() && pb.is_string()) return Value::Boolean(pa.string() < pb.string());
  const double x = script::To_Number(pa, version());
  const double y = script::To_Number(pb, version());
  if (std::isnan(x) || std::isnan(y)) return {};
  return Value::Boolean(x < y);
}

// --- clips ---

Object* Vm::Clip_Object(Clip_Id id) {
  if (!id) return nullptr;
  const auto it = clips_.find(id);
  if (it != clips_.end()) return it->second;
  Object* o = New_Object(nullptr);
  o->set_kind(Object::Kind::Clip);
  o->set_clip(id);
  o->set_clip_path(Target_Of(id));
  Object* proto = realm_.movieclip_proto;
  switch (host_.Kind(id)) {
    case Clip_Kind::Button: proto = realm_.button_proto; break;
    case Clip_Kind::Text_Field: {
      // TextField.prototype as it stands now, its properties put there.
      const Value ctor = realm_.global->Find(u"TextField") ? realm_.global->Find(u"TextField")->value : Value{};
      const Value now = ctor.is_object() && ctor.object()->Find(u"prototype") ? ctor.object()->Find(u"prototype")->value
                                                                              : Value{};
      proto = now.is_object() ? now.object() : realm_.textfield_proto;
      if (realm_.text_field_made) realm_.text_field_made(*this, proto);
      break;
    }
    case Clip_Kind::Other: proto = realm_.object_proto; break;
    case Clip_Kind::Movie_Clip: break;
  }
  if (proto) Set_Proto(o, proto);
  clips_.emplace(id, o);
  return o;
}

void Vm::Clip_Made(Clip_Id id, const std::function<void()>& before_constructor) {
  Object* o = Clip_Object(id);
  if (!o) return;
  // A registered class gives its prototype now, before the clip's construct
  // event; its constructor runs after that.
  const Value cls = Registered_Class(*this, host_.Export_Name(id));
  if (cls.is_object()) {
    const Value p = Get(cls, u"prototype");
    if (p.is_object()) Set_Proto(o, p.object());
  }
  if (before_constructor) before_constructor();
  if (!cls.is_object() || !cls.object()->callable() || !host_.Exists(id)) return;
  o->Put(u"__constructor__", cls, Dont_Enum);
  std::vector<Value> hold{cls};
  Root_Scope keep(*this, hold);
  Call_Function(cls, Value::Of(o), {});
}

void Vm::Clip_Removed(Clip_Id id) {
  const auto it = clips_.find(id);
  if (it == clips_.end()) return;
  it->second->set_clip_path(Target_Of(id));
  clips_.erase(it);
}

Clip_Id Vm::Live_Clip(Object* o) {
  if (!o || o->kind() != Object::Kind::Clip) return 0;
  if (host_.Exists(o->clip())) return o->clip();
  // A removed clip's reference finds the clip that now has its path.
  if (o->clip_path().empty()) return 0;
  const Value v = Resolve_Path(nullptr, o->clip_path(), nullptr);
  if (v.is_object() && v.object() != o && v.object()->kind() == Object::Kind::Clip &&
      host_.Exists(v.object()->clip()))
    return v.object()->clip();
  return 0;
}

Clip_Id Vm::Clip_Of(const Value& v) { return v.is_object() ? Live_Clip(v.object()) : 0; }

void Vm::Remove_Clip(Clip_Id id) {
  const std::int32_t depth = host_.Depth(id);
  if (depth >= 0 && depth < 1048576 && host_.Parent(id)) host_.Remove(id);
}

Clip_Id Vm::Root_Of(Clip_Id id) {
  for (int guard = 0; id && guard < 10000; ++guard) {
    // From version 7 a clip with _lockroot set is the _root of everything inside it.
    if (const Property* lock = version() >= 7 ? Clip_Object(id)->Find(u"_lockroot") : nullptr;
        lock && !lock->accessor && To_Boolean(lock->value))
      return id;
    const Clip_Id p = host_.Parent(id);
    if (!p) return id;
    id = p;
  }
  return id ? id : host_.Level(0);
}

Text Vm::Target_Of(Clip_Id id, bool slash) {
  std::vector<Text> names;
  Clip_Id level_root = id;
  for (int guard = 0; level_root && guard < 10000; ++guard) {
    const Clip_Id p = host_.Parent(level_root);
    if (!p) break;
    names.push_back(host_.Name(level_root));
    level_root = p;
  }
  const int level = host_.Level_Number(level_root).value_or(0);
  Text out;
  if (slash) {
    if (level != 0) out = u"_level" + Number_To_String(level);
    for (auto it = names.rbegin(); it != names.rend(); ++it) out += u"/" + *it;
    if (out.empty()) out = u"/";
    return out;
  }
  out = u"_level" + Number_To_String(level);
  for (auto it = names.rbegin(); it != names.rend(); ++it) out += u"." + *it;
  return out;
}

Value Vm::Resolve_Path(Frame* frame, Text_View path, Object* base) {
  return script::Resolve_Path(*this, frame, path, base);
}

std::optional<Clip_Property> Clip_Property_Named(Text_View name) {
  static const char* const names[] = {
#define TIVOLDA_AVM1_PROP_NAME(id, text) text,
      TIVOLDA_AVM1_CLIP_PROPERTIES(TIVOLDA_AVM1_PROP_NAME)
#undef TIVOLDA_AVM1_PROP_NAME
  };
  if (name.size() < 2 || name[0] != '_') return std::nullopt;
  for (std::size_t i = 0; i < static_cast<std::size_t>(Clip_Property::Count); ++i) {
    const std::string_view n = names[i];
    if (n.size() != name.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < n.size() && same; ++k) {
      char16_t c = name[k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
      same = c == static_cast<char16_t>(n[k]);
    }
    if (same) return static_cast<Clip_Property>(i);
  }
  return std::nullopt;
}

Value Vm::Clip_Property_Value(Clip_Id id, Clip_Property p) {
  switch (p) {
    case Clip_Property::Target: return Value::String(Target_Of(id, true));
    case Clip_Property::Name: return Value::String(host_.Name(id));
    case Clip_Property::Focus_Rect: {
      // A root's is the player's (a number in version 5); another clip's has one from version 6, null unset.
      const bool root = host_.Parent(id) == 0;
      if (!root && version() <= 5) return {};
      const Host_Value hv = host_.Get_Property(id, p);
      const bool* b = std::get_if<bool>(&hv);
      if (!b) return root ? Value{} : Value::Null();
      return root && version() <= 5 ? Value::Number(*b ? 1 : 0) : Value::Boolean(*b);
    }
    default: break;
  }
  const Host_Value hv = host_.Get_Property(id, p);
  if (const auto* d = std::get_if<double>(&hv)) {
    if (p == Clip_Property::Visible) return Value::Boolean(*d != 0);
    return Value::Number(*d);
  }
  if (const auto* b = std::get_if<bool>(&hv)) return Value::Boolean(*b);
  if (const auto* s = std::get_if<std::u16string>(&hv)) return Value::String(*s);
  return {};
}

Value Vm::Get_From_Clip(Object* clip_object, Clip_Id, Text_View name, bool& found) {
  found = true;
  const Clip_Id id = Live_Clip(clip_object);
  if (id && !name.empty() && name[0] == '_') {
    // A clip's own properties (addProperty) come before its children, and
    // its children before the properties of the player of the same name.
    Object* self = Clip_Object(id);
    if (Property* own = self->Find(name); own && Visible_In(own->flags, version())) {
      if (own->accessor) return own->getter ? Call_Getter(own->getter, Value::Of(self)) : Value{};
      return own->value;
    }
    if (const Clip_Id child = host_.Child(id, name, case_sensitive())) return Value::Of(Clip_Object(child));
  }
  if (id) {
    if (const auto p = Clip_Property_Named(name)) return Clip_Property_Value(id, *p);
    if (Equal_Folded(name, u"_parent")) {
      const Clip_Id parent = host_.Parent(id);
      return parent ? Value::Of(Clip_Object(parent)) : Value{};
    }
    if (Equal_Folded(name, u"_root")) return Value::Of(Clip_Object(Root_Of(id)));
    if (Equal_Folded(name, u"_global") && version() >= 6) return Value::Of(realm_.global);
    if (name.size() > 6 && Equal_Folded(name.substr(0, 6), u"_level")) {
      bool digits = true;
      for (char16_t c : name.substr(6)) digits = digits && c >= '0' && c <= '9';
      if (digits) {
        const Clip_Id l = host_.Level(static_cast<int>(String_To_Number(name.substr(6), 7)));
        return l ? Value::Of(Clip_Object(l)) : Value{};
      }
    }
  }
  Object* target = id ? Clip_Object(id) : clip_object;
  if (Property* own = target->Find(name); own && Visible_In(own->flags, version())) {
    if (own->accessor) return own->getter ? Call_Getter(own->getter, Value::Of(target)) : Value{};
    return own->value;
  }
  if (id) {
    if (const Clip_Id child = host_.Child(id, name, case_sensitive())) return Value::Of(Clip_Object(child));
    if (auto field = host_.Get_Field(id, name)) {
      if (const auto* d = std::get_if<double>(&*field)) return Value::Number(*d);
      if (const auto* b = std::get_if<bool>(&*field)) return Value::Boolean(*b);
      if (const auto* s = std::get_if<std::u16string>(&*field)) return Value::String(*s);
      return {};
    }
  }
  if (Object* proto = Proto_Of(target)) {
    Property* p = Lookup(proto, name);
    if (p) {
      if (p->accessor) return p->getter ? Call_Getter(p->getter, Value::Of(target)) : Value{};
      return p->value;
    }
  }
  found = true;
  return {};
}

bool Vm::Set_On_Clip(Object* clip_object, Text_View name, const Value& v) {
  const Clip_Id id = Live_Clip(clip_object);
  if (!id) return false;
  if (const auto p = Clip_Property_Named(name)) {
    Set_Clip_Property(id, *p, v);
    return true;
  }
  // A field of the host's own (a text field's text...) takes the value as it converts.
  if (!host_.Get_Field(id, name)) return false;
  const Host_Value hv = v.is_string()    ? Host_Value(v.string())
                        : v.is_boolean() ? Host_Value(v.boolean())
                        : v.is_number()  ? Host_Value(v.number())
                                         : Host_Value(To_String(v));
  return host_.Set_Field(id, name, hv);
}

void Vm::Set_Clip_Property(Clip_Id id, Clip_Property p, const Value& v) {
  switch (p) {
    case Clip_Property::Name: host_.Set_Name(id, To_String(v)); return;
    case Clip_Property::Quality: host_.Set_Property(id, p, Host_Value(To_String(v))); return;
    case Clip_Property::Target:
    case Clip_Property::Url:
    case Clip_Property::Drop_Target:
    case Clip_Property::Total_Frames:
    case Clip_Property::Frames_Loaded:
    case Clip_Property::Current_Frame:
    case Clip_Property::X_Mouse:
    case Clip_Property::Y_Mouse: return;  // read-only
    case Clip_Property::Visible: host_.Set_Property(id, p, Host_Value(To_Boolean(v))); return;
    case Clip_Property::Focus_Rect: {
      // The player's takes a number (nothing, null and NaN leave it); a clip's a boolean, or null.
      if (host_.Parent(id) == 0) {
        if (v.is_nullish()) return;
        const double d = To_Number(v);
        if (!std::isnan(d)) host_.Set_Property(id, p, Host_Value(d != 0));
      } else if (version() >= 6) {
        host_.Set_Property(id, p, v.is_nullish() ? Host_Value() : Host_Value(To_Boolean(v)));
      }
      return;
    }
    default: break;
  }
  const double d = To_Number(v);
  if (std::isnan(d)) return;  // NaN leaves a property as it was
  host_.Set_Property(id, p, Host_Value(d));
}

// --- roots, limits, timers ---

Vm::Root_Scope::Root_Scope(Vm& vm, std::vector<Value>& values) : vm_(vm) { vm.native_roots_.push_back(&values); }
Vm::Root_Scope::~Root_Scope() { vm_.native_roots_.pop_back(); }

void Vm::Trace_Roots(Tracer& t) {
  t.Visit(realm_.global);
  for (Object* o : {realm_.object_proto, realm_.function_proto, realm_.array_proto, realm_.string_proto,
                    realm_.number_proto, realm_.boolean_proto, realm_.date_proto, realm_.error_proto,
                    realm_.movieclip_proto, realm_.button_proto, realm_.textfield_proto, realm_.object_ctor,
                    realm_.function_ctor, realm_.array_ctor, realm_.registered_classes, realm_.natives})
    t.Visit(o);
  for (const Value& v : stack_) t.Visit(v);
  for (const Frame* f = frame_; f; f = f->caller) {
    for (const Value& v : f->registers) t.Visit(v);
    for (Object* o : f->scope) t.Visit(o);
    t.Visit(f->target);
    t.Visit(f->original_target);
    t.Visit(f->this_value);
    t.Visit(f->activation);
    t.Visit(f->callee);
    t.Visit(f->super);
    t.Visit(f->arguments);
    for (const Value& v : f->held) t.Visit(v);
  }
  for (const auto* values : native_roots_)
    for (const Value& v : *values) t.Visit(v);
  for (const auto& [id, o] : clips_)
    if (host_.Exists(id)) t.Visit(o);
  for (const auto& timer : timers_) {
    t.Visit(timer.object);
    t.Visit(timer.function);
    for (const Value& v : timer.args) t.Visit(v);
  }
  for (const Value& v : pending_) t.Visit(v);
  for (const auto& s : services_) s->Trace(t);
}

std::size_t Vm::Collect() {
  // A clip's object that goes leaves the table of clips with it.
  return heap_.Collect([this](Tracer& t) { Trace_Roots(t); },
                       [this](const Object& o) {
                         if (o.kind() != Object::Kind::Clip) return;
                         const auto it = clips_.find(o.clip());
                         if (it != clips_.end() && it->second == &o) clips_.erase(it);
                       });
}

void Vm::Maybe_Collect() {
  if (native_depth > 0) {
    if (heap_.Full()) throw Script_Abort{false};
    return;
  }
  if (!heap_.Wants_Collection() && !heap_.Full()) return;
  Collect();
  if (heap_.Full()) throw Script_Abort{false};
}

void Vm::Enter(Frame& f) {
  if (!frame_) {
    run_started_ms_ = Wall_Ms();
    steps_ = 0;
  }
  f.caller = frame_;
  frame_ = &f;
  if (f.function) ++depth_;
}

void Vm::Leave(Frame& f) {
  frame_ = f.caller;
  if (f.function) --depth_;
}

void Vm::Check_Limits() {
  if ((++steps_ & 0xFFF) != 0) return;
  if (Wall_Ms() - run_started_ms_ > options_.time_limit_s * 1000.0) throw Script_Abort{false};
}

int Vm::Add_Timer(Timer t) {
  t.id = next_timer_++;
  if (t.interval_ms < 0 || std::isnan(t.interval_ms)) t.interval_ms = 0;
  t.due_ms = host_.Timer_Ms() + t.interval_ms;
  timers_.push_back(std::move(t));
  return timers_.back().id;
}

void Vm::Remove_Timer(int id) {
  for (auto it = timers_.begin(); it != timers_.end(); ++it)
    if (it->id == id) {
      timers_.erase(it);
      return;
    }
}

void Vm::Run_Timers() {
  if (disabled_) return;
  const double now = host_.Timer_Ms();
  // Each due timer once per call, in order of their due times.
  std::vector<int> due;
  for (const auto& t : timers_)
    if (t.due_ms <= now) due.push_back(t.id);
  for (int id : due) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
    if (it == timers_.end()) continue;
    Timer t = *it;
    if (t.repeat) {
      it->due_ms = now + std::max(t.interval_ms, 1.0);
    } else {
      timers_.erase(it);
    }
    std::vector<Value> hold{t.object, t.function};
    for (const auto& a : t.args) hold.push_back(a);
    Root_Scope keep(*this, hold);
    Top_Level([&] {
      if (t.method) Call_Method(t.object, *t.method, t.args);
      else Call_Function(t.function, Value::Null(), t.args);
    });
  }
  // Services may add services while they step.
  for (std::size_t i = 0; i < services_.size() && !disabled_; ++i) services_[i]->Step(*this);
}

Value Vm::Fresh(Value v) {
  if (!v.is_number() || !std::isnan(v.number())) return v;
  std::uint64_t bits;
  const double n = v.number();
  std::memcpy(&bits, &n, sizeof bits);
  // NaNs computed afresh carry no payload; give each its own.
  if ((bits & 0x0007FFFFFFFFFFFFull) != 0) return v;
  bits = 0x7FF8000000000000ull | ((++nan_serial_) & 0x0007FFFFFFFFFFFFull);
  double tagged;
  std::memcpy(&tagged, &bits, sizeof tagged);
  return Value::Number(tagged);
}

std::uint32_t Vm::Next_Random() {
  constexpr std::size_t kWords = 624;
  constexpr std::size_t kShift = 397;
  auto& mt = random_state_;
  if (mt.empty()) {
    mt.resize(kWords);
    mt[0] = host_.Random_Seed();
    for (std::size_t i = 1; i < kWords; ++i)
      mt[i] = 1812433253u * (mt[i - 1] ^ (mt[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    random_next_ = kWords;
  }
  if (random_next_ >= kWords) {
    for (std::size_t k = 0; k < kWords; ++k) {
      const std::uint32_t y = (mt[k] & 0x80000000u) | (mt[(k + 1) % kWords] & 0x7FFFFFFFu);
      mt[k] = mt[(k + kShift) % kWords] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
    }
    random_next_ = 0;
  }
  std::uint32_t y = mt[random_next_++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

double Vm::Next_Random_Fraction() {
  // The first draw is the lower half.
  const double low = Next_Random();
  const double high = Next_Random();
  return (high + low / 4294967296.0) / 4294967296.0;
}

void Vm::Trace_Line(const Text& line) { host_.Trace(To_Utf8(line)); }

// --- entry points ---

template <class Body>
void Vm::Top_Level(Body&& body) {
  if (disabled_) return;
  try {
    body();
  } catch (const Script_Exception&) {
    // An uncaught throw ends the action list.
  } catch (const Script_Abort& a) {
    if (a.disable_movie) disabled_ = true;
  }
  if (!frame_) {
    stack_.clear();
    pending_.clear();
  }
}

void Vm::Run(Span actions, Clip_Id target) {
  Top_Level([&] {
    Frame f;
    f.code = actions;
    f.version = options_.version;
    f.registers.resize(4);
    f.target = f.original_target = Clip_Object(target);
    f.this_value = Value::Of(f.target);
    f.stack_base = stack_.size();
    Enter(f);
    struct Leave_Frame {
      Vm& vm;
      Frame& f;
      ~Leave_Frame() {
        vm.Leave(f);
        vm.stack_.resize(std::min(vm.stack_.size(), f.stack_base));
      }
    } leave{*this, f};
    Interpreter run(*this, f);
    run.Run();
  });
}

bool Vm::Has_Handler(Clip_Id clip, Text_View name) {
  Object* o = clips_.count(clip) ? clips_[clip] : nullptr;
  if (!o) return false;
  // A plain look (no getters run): the clip's own property or its prototypes'.
  const Property* p = Lookup(o, name);
  return p && !p->accessor && p->value.is_object() && p->value.object()->callable();
}

bool Vm::Call_Handler(Clip_Id clip, Text_View name, std::vector<Value> args) {
  if (disabled_) return false;
  Object* o = Clip_Object(clip);
  if (!o) return false;
  bool called = false;
  Top_Level([&] {
    const Value fn = Get(Value::Of(o), name);
    if (!fn.is_object() || !fn.object()->callable()) return;
    called = true;
    std::vector<Value> hold{fn};
    Root_Scope keep(*this, hold);
    Call_Function(fn, Value::Of(o), std::move(args));
  });
  return called;
}

void Vm::Run_Guarded(const std::function<void()>& work) { Top_Level(work); }

bool Vm::Call_Event(const Value& object, Text_View name, std::vector<Value> args) {
  if (disabled_ || !object.is_object()) return false;
  bool called = false;
  Top_Level([&] {
    const Value fn = Get(object, name);
    if (!fn.is_object() || !fn.object()->callable()) return;
    called = true;
    std::vector<Value> hold{fn, object};
    Root_Scope keep(*this, hold);
    Call_Function(fn, object, std::move(args));
  });
  return called;
}

}  // namespace tivolda::flash::script
