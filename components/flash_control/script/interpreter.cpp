// Every action of ActionScript 1 and 2.
#include "interpreter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "variables.hpp"

namespace tivolda::flash::script {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Bounds how many values one action pops. The count comes off the script's stack as a number, so a
// count of 1e9 must not turn into a vector of that size.
constexpr std::size_t kMaxArgs = 65535;
constexpr int kMaxBlocks = 64;  // With and Try blocks nested in one list
// A return in a finally block that a throw entered leaves the throw pending, its value lost: the
// next try block to finish then goes to its catch block with undefined.
thread_local bool g_throw_left = false;

// random(n): a draw of 32 bits taken modulo n, drawn again below the remainder that would favour
// the low numbers.
double Random_Below(Vm& vm, double max) {
  // A bound that does not fit 32 bits is scaled from a fraction instead, and the modulo method is
  // not used for it.
  if (max > 4294967295.0) return std::floor(max * vm.Next_Random_Fraction());
  const auto n = static_cast<std::uint32_t>(max);
  // For n = 10, 2^32 mod 10 is 6, so draws 0 to 5 are thrown away. The 4294967290 draws left are a
  // multiple of 10, and each remainder comes up equally often.
  const std::uint32_t uneven = static_cast<std::uint32_t>((std::uint64_t{1} << 32) % n);
  std::uint32_t x = vm.Next_Random();
  while (x < uneven) x = vm.Next_Random();
  return static_cast<double>(x % n);
}

// Keeps a frame's scope chain at its size across a block.
struct Scope_Guard {
  Frame& f;
  std::size_t size;
  ~Scope_Guard() {
    if (f.scope.size() > size) f.scope.resize(size);
  }
};

bool Starts_With_Folded(const Text& s, Text_View prefix) {
  return s.size() >= prefix.size() && Equal_Folded(Text_View(s).substr(0, prefix.size()), prefix);
}

}  // namespace

// Only a Return action gives a value. Running off the end, an End action and a jump out of the
// code all give undefined, and a script exception passes through to the caller.
Value Interpreter::Run() {
  Outcome o = Execute(0, f_.code.size);
  return o.flow == Flow::Return ? o.value : Value{};
}

// The stack is shared by all frames of the vm, and stack_base marks where this frame's part
// begins. Popping at the base gives undefined and leaves the caller's values alone, so actions
// need not check for underflow.
Value Interpreter::Pop() {
  auto& s = vm_.stack();
  if (s.size() <= f_.stack_base) return {};
  Value v = std::move(s.back());
  s.pop_back();
  return v;
}

// On an empty frame an undefined value is pushed first, so the reference names a slot of this
// frame and not the caller's top value.
Value& Interpreter::Top() {
  auto& s = vm_.stack();
  if (s.size() <= f_.stack_base) s.emplace_back();
  return s.back();
}

// The result is in popping order: element 0 was on top of the stack, that is, pushed last. A count
// that is NaN, zero or negative gives no values, and a fraction is cut off, so 2.9 takes two.
std::vector<Value> Interpreter::Pop_Args(double count, bool pad) {
  std::vector<Value> args;
  if (!(count > 0)) return args;
  // A call's count past what the stack holds takes only what it holds.
  const auto& s = vm_.stack();
  const std::size_t held = s.size() > f_.stack_base ? s.size() - f_.stack_base : 0;
  // With pad, missing values are filled in by Pop as undefined: a count of 5 with 3 values held
  // gives five, the last two undefined. Without pad it gives three, so a called function does not
  // see arguments that were never pushed.
  const double most = pad ? static_cast<double>(kMaxArgs) : static_cast<double>(std::min(held, kMaxArgs));
  const auto n = static_cast<std::size_t>(std::min<double>(count, most));
  args.reserve(n);
  for (std::size_t i = 0; i < n; ++i) args.push_back(Pop());
  return args;
}

// Strings in the code are UTF-8 from version 6 and single bytes before it. Every name or literal
// read from operands has to pass through here, or names above ASCII would not match between
// actions.
Text Interpreter::Text_Of(std::string_view bytes) const {
  return f_.version >= 6 ? From_Utf8(bytes) : From_Bytes(bytes);
}

// The older comparison and logic actions answer 1 or 0 before version 5. Later ones such as
// Equals2 and Strict_Equals push a Boolean directly and do not come through here.
Value Interpreter::Bool(bool b) const {
  if (f_.version < 5) return Value::Number(b ? 1 : 0);
  return Value::Boolean(b);
}

// The target is looked up again for every action, since an earlier action in the same list may
// have removed the clip. Callers test the id and do nothing when there is none.
Clip_Id Interpreter::Target_Clip() { return vm_.Live_Clip(f_.target); }

// Finds the clip that an operand names, either as an object or as a path. An object that is no
// live clip gives null and is not tried as a path.
Object* Interpreter::Clip_At(const Value& target) {
  if (target.is_object()) {
    return vm_.Live_Clip(target.object()) ? target.object() : nullptr;
  }
  const Text path = vm_.To_String(target);
  // An empty path means the current target, which is handed back without a check that it is still
  // live. Callers therefore pass the result through Live_Clip before using it.
  if (path.empty()) return f_.target;
  const Value v = Resolve_Path(vm_, &f_, path, nullptr);
  if (!v.is_object() || !vm_.Live_Clip(v.object())) return nullptr;
  return v.object();
}

// Items go on the stack in the order they are written, so the last one ends on top.
bool Interpreter::Push(Span operands) {
  Push_Reader r(operands);
  while (auto item = r.Next()) {
    switch (item->kind) {
      case Push_Item::Kind::String: Push_Value(Value::String(Text_Of(item->text))); break;
      case Push_Item::Kind::Float:
      case Push_Item::Kind::Double:
      case Push_Item::Kind::Integer: Push_Value(Value::Number(item->number)); break;
      case Push_Item::Kind::Null: Push_Value(Value::Null()); break;
      case Push_Item::Kind::Undefined: Push_Value({}); break;
      case Push_Item::Kind::Register:
        // A register or constant index out of range still pushes a value, undefined, so that the
        // actions after it find their operands at the expected depth.
        Push_Value(item->index < f_.registers.size() ? f_.registers[item->index] : Value{});
        break;
      case Push_Item::Kind::Boolean: Push_Value(Value::Boolean(item->boolean)); break;
      case Push_Item::Kind::Constant:
        if (f_.pool && item->index < f_.pool->size()) Push_Value(Value::String((*f_.pool)[item->index]));
        else Push_Value({});
        break;
    }
  }
  return true;
}

// The stack holds, from the top, the name, the argument count and then the arguments, the first
// argument uppermost.
void Interpreter::Call_Function_Action() {
  const Value name_value = Pop();
  const double count = Num(Pop());
  std::vector<Value> args = Pop_Args(count, false);
  Value fn;
  Value self;
  // A function value in the name's place is called as it is, with this undefined.
  if (name_value.is_object()) {
    fn = name_value;
  } else {
    const Text name = vm_.To_String(name_value);
    fn = Get_Variable(vm_, f_, name);
    // `this` is the object the name was found on (a timeline, with object, locals).
    if (!Is_Path(name)) {
      // The chain is walked from the innermost scope outwards and the first holder wins. With a
      // with block around the call, an object that has the name becomes this before any timeline
      // does.
      for (auto it = f_.scope.rbegin(); it != f_.scope.rend(); ++it) {
        if (Has_Property(vm_, *it, name)) {
          self = Value::Of(*it);  // an activation too: a local function's this is its locals
          break;
        }
      }
      // Outside a function the target timeline is tried last. Inside a function this stays
      // undefined when no scope holds the name.
      if (self.is_undefined() && !f_.function && f_.target && Has_Property(vm_, f_.target, name))
        self = Value::Of(f_.target);
    }
  }
  // The operands have left the stack by now, so the frame names them in held for as long as the
  // call runs. The other actions that call into script follow the same pattern of setting held,
  // calling and clearing it.
  f_.held = {fn, self};
  Push_Value(vm_.Call_Function(fn, self, std::move(args), nullptr, false));
  f_.held.clear();
}

// The stack holds, from the top, the method name, the object, the argument count and the
// arguments. Three things are worked out from them: the function, its this, and the object from
// which a super inside the function starts.
void Interpreter::Call_Method_Action() {
  const Value name_value = Pop();
  Value object = Pop();
  const double count = Num(Pop());
  std::vector<Value> args = Pop_Args(count, false);
  // A name that converts to no text (undefined, "", an object giving "") calls the object itself.
  const Text name = name_value.is_undefined() ? Text() : vm_.To_String(name_value);
  Value fn, self;
  Object* super_base = nullptr;
  if (name.empty()) {
    // The object itself is the function; on super, the constructor above.
    fn = object;
    if (object.is_object() && object.object()->kind() == Object::Kind::Super) {
      Object* s = object.object();
      // A call of super() runs the constructor that Extends stored as __constructor__, with this
      // still the object being built. The callee gets a super base one step further up, so that
      // its own super() reaches the next constructor and not the same one again.
      fn = s->super_base ? vm_.Get(Value::Of(s->super_base), u"__constructor__") : Value{};
      self = Value::Of(s->super_this);
      super_base = s->super_base ? vm_.Proto_Of(s->super_base) : nullptr;
    }
  } else {
    if (object.is_object() && object.object()->kind() == Object::Kind::Super) {
      // From version 7 the method's own super goes on from where it was found,
      // and at least one step up; before, one step up.
      Object* s = object.object();
      fn = vm_.Get(object, name);
      // A method called through super works on the original object, not on the super object
      // itself.
      self = Value::Of(s->super_this);
      Object* start = s->super_base ? vm_.Proto_Of(s->super_base) : nullptr;
      Object* owner = nullptr;
      if (start) vm_.Lookup(start, name, &owner);
      super_base = start;
      if (owner && owner != start && vm_.version() >= 7)
        for (Object* at = start; at && at != owner; at = vm_.Proto_Of(at))
          if (vm_.Proto_Of(at) == owner) {
            super_base = at;
            break;
          }
    } else {
      fn = vm_.Get(object, name);
      self = object;
      // The method was looked up on the plain value, but it gets the value's object form as this.
      // For "abc".f() that is an object made from the text. Null and undefined stay as they are.
      if (!object.is_object() && !object.is_nullish()) self = Value::Of(vm_.To_Object(object));
      // From version 7 a method found up the chain has the super above the object that holds it.
      if (vm_.version() >= 7 && object.is_object() && object.object()->kind() != Object::Kind::Clip) {
        // A method held by the object itself leaves super_base null. Only one found further up the
        // chain names its holder, since super must then start above that holder and not above the
        // object.
        Object* owner = nullptr;
        vm_.Lookup(object.object(), name, &owner);
        if (owner && owner != object.object()) super_base = owner;
      }
    }
  }
  f_.held = {fn, self, object};
  Push_Value(vm_.Call_Function(fn, self, std::move(args), super_base));
  f_.held.clear();
}

// The name is always turned into text and looked up as a variable, so it may be a path.
// New_Method_Action is the form that takes the constructor from an object's member.
void Interpreter::New_Object_Action() {
  const Text name = vm_.To_String(Pop());
  const double count = Num(Pop());
  std::vector<Value> args = Pop_Args(count, false);
  const Value ctor = Get_Variable(vm_, f_, name);
  f_.held = {ctor};
  Push_Value(vm_.Construct(ctor, std::move(args)));
  f_.held.clear();
}

void Interpreter::New_Method_Action() {
  const Value name_value = Pop();
  const Value object = Pop();
  const double count = Num(Pop());
  std::vector<Value> args = Pop_Args(count, false);
  // A name that converts to no text (undefined, "", an object giving "") news the object itself.
  const Text name = name_value.is_undefined() ? Text() : vm_.To_String(name_value);
  // An empty name makes the object operand itself the constructor; otherwise the constructor is
  // read from the object's member.
  const Value ctor = name.empty() ? object : vm_.Get(object, name);
  f_.held = {ctor, object};
  Push_Value(vm_.Construct(ctor, std::move(args)));
  f_.held.clear();
}

// Builds a function from the operands and the bytes that follow them. pc is the caller's next
// position and is moved past the body, which must not run as part of the surrounding list.
// Operands that cannot be read end the list, because the length of the body is then unknown.
void Interpreter::Define_Function(const Action& a, bool two, std::size_t& pc) {
  const auto ops = two ? Read_Function2(a.operands) : Read_Function(a.operands);
  if (!ops) {
    pc = f_.code.size;
    return;
  }
  auto code = std::make_shared<Script_Code>();
  code->name = Text_Of(ops->name);
  code->version = f_.version;
  code->function2 = two;
  code->register_count = ops->register_count;
  code->flags = ops->flags;
  for (const auto& p : ops->params) code->params.push_back({p.reg, Text_Of(p.name)});
  // The function keeps the constant pool in force where it is defined. A later Constant_Pool
  // action replaces the frame's pointer and leaves this pool unchanged, so the function's constant
  // indexes stay right.
  code->pool = f_.pool;
  const std::size_t begin = a.next;
  // A body said to run past the code is cut at its end: with 100 bytes of code, a body at 90 with
  // size 50 ends at 100.
  const std::size_t end = std::min(f_.code.size, begin + ops->code_size);
  // The body is a view into the surrounding code, not a copy, so those bytes must stay in place
  // for as long as the function can be called.
  code->body = Span{f_.code.data + begin, end - begin};
  pc = end;
  Object* fn = vm_.New_Script_Function(std::move(code), f_);
  // The code was moved into the new function, so the name is read back from there.
  const Text& name = fn->function()->code->name;
  // A function without a name is a value for the next action to use. A named one becomes a local
  // variable and pushes nothing, so the two forms leave the stack at different heights.
  if (name.empty()) {
    Push_Value(Value::Of(fn));
  } else {
    const Value v = Value::Of(fn);
    Define_Local(vm_, f_, name, &v);
  }
}

// Serves both URL actions and picks one of several host calls. The order of the tests matters:
// fscommand goes first whatever the flags say, loading variables comes before loading a movie, and
// only what is left over goes to the host as an ordinary link.
void Interpreter::Get_Url(const Text& url, const Text& target, std::uint8_t flags) {
  auto& host = vm_.host();
  // The low two bits choose the method, and the value 3 is taken as 2 so that the cast stays
  // within the methods used.
  const auto method = static_cast<Url_Method>(std::min<int>(flags & 3, 2));
  if (Starts_With_Folded(url, u"fscommand:")) {
    // The prefix is 10 characters long, so "FSCommand:quit" hands over "quit" as the command and
    // the target as its argument.
    host.Fs_Command(Text_View(url).substr(10), target);
    return;
  }
  int level = -1;
  // _levelN names a level in any case before version 7, as written from it
  // (a load into "_LEVEL1" then goes nowhere).
  const bool level_named = Starts_With_Folded(target, u"_level");
  if (level_named && vm_.version() >= 7 && Text_View(target).substr(0, 6) != u"_level") return;
  if (level_named) {
    // "_level12" gives level 12. "_level" alone or "_level1a" leaves level at -1, and the text is
    // then treated like any other target name.
    bool digits = target.size() > 6;
    for (std::size_t i = 6; i < target.size(); ++i) digits = digits && target[i] >= '0' && target[i] <= '9';
    if (digits) level = static_cast<int>(String_To_Number(Text_View(target).substr(6), 7));
  }
  const bool load_variables = flags & 0x80;
  const bool load_target = flags & 0x40;
  if (load_variables) {
    // Variables go to the clip at the named level, or else to the clip the target path leads to.
    // When neither gives a live clip, nothing is loaded.
    Object* clip = level >= 0 ? vm_.Clip_Object(host.Level(level)) : Clip_At(Value::String(target));
    if (const Clip_Id id = vm_.Live_Clip(clip)) host.Load_Variables(id, url, method);
    return;
  }
  // A level target loads a movie even when the load-target flag is not set. An empty URL unloads
  // the level instead.
  if (level >= 0) {
    if (url.empty()) host.Unload_Level(level);
    else host.Load_Movie_Level(level, url, method);
    return;
  }
  if (load_target) {
    // With the load-target flag a path that leads to no clip does nothing. It does not fall
    // through to the ordinary link below.
    Object* clip = Clip_At(Value::String(target));
    if (const Clip_Id id = vm_.Live_Clip(clip)) {
      if (url.empty()) host.Unload_Movie(id);
      else host.Load_Movie(id, url, method);
    }
    return;
  }
  host.Get_Url(url, target, method);
}

// The frame may be a number, a numeric text or a label, and a text may carry a clip path before a
// colon. The bias is added to numbers only; a label already names its frame.
void Interpreter::Goto_Frame2(const Value& frame, bool play, std::uint16_t bias) {
  Clip_Id clip = Target_Clip();
  auto& host = vm_.host();
  if (frame.is_string()) {
    Text_View s = frame.string();
    // The last colon splits the text, so "a:b:5" is frame "5" of the clip at "a:b". The clip then
    // replaces the current target, even when the path leads nowhere.
    const std::size_t colon = s.rfind(u':');
    if (colon != Text_View::npos) {
      Object* o = Clip_At(Value::String(Text(s.substr(0, colon))));
      clip = vm_.Live_Clip(o);
      s = s.substr(colon + 1);
    }
    if (!clip) return;
    // A text that reads as a number is never tried as a label: with a bias of 10, "3" goes to
    // frame 13. A text that is neither a number nor a known label does nothing.
    const double n = String_To_Number(s, 7);
    if (!std::isnan(n)) {
      if (n + bias >= 1) host.Goto_Frame(clip, static_cast<std::uint32_t>(n) + bias, play);
      return;
    }
    if (const auto f = host.Frame_Of_Label(clip, s)) host.Goto_Frame(clip, *f, play);
    return;
  }
  if (!clip) return;
  // Frames count from 1, so a sum below 1 is ignored. The upper bound keeps the cast to 32 bits in
  // range.
  const double n = std::floor(Num(frame));
  if (std::isnan(n) || n + bias < 1) return;
  host.Goto_Frame(clip, static_cast<std::uint32_t>(std::min(n + bias, 4294967295.0)), play);
}

void Interpreter::Set_Target(const Value& target) {
  // Anything but a clip sets the target back to the actions' own clip.
  Value v = target;
  if (!target.is_object()) {
    const Text path = vm_.To_String(target);
    // An empty path resolves to undefined, which the last line turns into the original target.
    // That is how a script ends a block of actions aimed at another clip.
    v = path.empty() ? Value{} : Resolve_Path(vm_, &f_, path, f_.original_target);
  }
  f_.target = vm_.Clip_Of(v) ? v.object() : f_.original_target;
}

// Runs the actions of a frame on the spot, without moving the playhead. The frame is named in the
// same ways as for Goto_Frame2, but there is no bias.
void Interpreter::Call_Frame(const Value& frame) {
  Clip_Id clip = Target_Clip();
  Value frame_value = frame;
  if (frame.is_string()) {
    const Text& s = frame.string();
    const std::size_t colon = s.rfind(u':');
    if (colon != Text::npos) {
      clip = vm_.Live_Clip(Clip_At(Value::String(s.substr(0, colon))));
      frame_value = Value::String(s.substr(colon + 1));
    }
  }
  if (!clip) return;
  auto& host = vm_.host();
  std::uint32_t number = 0;
  if (frame_value.is_string()) {
    const double n = String_To_Number(frame_value.string(), 7);
    if (!std::isnan(n)) {
      // Frame numbers start at 1. Anything lower is ignored here and is not looked up as a label.
      if (n < 1) return;
      number = static_cast<std::uint32_t>(n);
    } else if (const auto f = host.Frame_Of_Label(clip, frame_value.string())) {
      number = *f;
    } else {
      return;
    }
  } else {
    const double n = std::floor(Num(frame_value));
    if (std::isnan(n) || n < 1) return;
    number = static_cast<std::uint32_t>(std::min(n, 4294967295.0));
  }
  // Each action list of the frame gets a fresh Frame, so registers, constant pool and target do
  // not carry over from one list to the next or back to the caller. The version is the caller's.
  for (const Span& actions : host.Frame_Actions(clip, number)) {
    Frame inner;
    inner.code = actions;
    inner.version = f_.version;
    inner.registers.resize(4);
    inner.target = inner.original_target = vm_.Clip_Object(clip);
    inner.this_value = Value::Of(inner.target);
    // The base is the present height of the stack, which keeps the called actions from popping
    // values that the calling list still needs.
    inner.stack_base = vm_.stack().size();
    vm_.Enter(inner);
    // Undoes Enter and drops whatever the actions left on the stack, also when they throw. The min
    // is there because resize would otherwise add values to a stack already below the base.
    struct Leave {
      Vm& vm;
      Frame& f;
      ~Leave() {
        vm.Leave(f);
        vm.stack().resize(std::min(vm.stack().size(), f.stack_base));
      }
    } leave{vm_, inner};
    Interpreter(vm_, inner).Run();
  }
}

// The null goes on first and so lies beneath the names: a loop in the script pops names until it
// meets the null. Without an object the null is still pushed, and the loop ends at once.
void Interpreter::Enumerate(Object* o) {
  Push_Value(Value::Null());
  if (!o) return;
  for (const auto& name : vm_.Enumerable_Names(o)) Push_Value(Value::String(name));
}

void Interpreter::Implements() {
  const Value ctor = Pop();
  const double count = Num(Pop());
  // The interfaces are popped before the constructor is checked, so the stack comes out right even
  // when there is nothing to do.
  std::vector<Value> interfaces = Pop_Args(count);
  if (!ctor.is_object()) return;
  const Value proto = vm_.Get(ctor, u"prototype");
  if (!proto.is_object()) return;
  auto& list = proto.object()->interfaces;
  // The list belongs to the prototype object and is replaced, not added to: a second use for the
  // same class drops the interfaces of the first.
  list.clear();
  for (const Value& i : interfaces)
    if (i.is_object()) list.push_back(i.object());
}

// Gives the subclass a new prototype whose chain leads to the superclass's prototype. The old
// prototype object is no longer the one in use, so methods have to be added after this action.
void Interpreter::Extends() {
  const Value super_class = Pop();
  const Value sub_class = Pop();
  if (!sub_class.is_object() || !super_class.is_object()) return;
  const Value super_proto = vm_.Get(super_class, u"prototype");
  Object* proto = vm_.New_Object(super_proto.is_object() ? super_proto.object() : nullptr);
  // When the superclass has no prototype object, the chain of the new one is cut here.
  if (!super_proto.is_object()) proto->Remove(u"__proto__");
  // Call_Method_Action reads this property to find the constructor for super(). Dont_Enum keeps it
  // out of enumeration.
  proto->Put(u"__constructor__", super_class, Dont_Enum);
  vm_.Set(sub_class, u"prototype", Value::Of(proto));
}

// The four edges are on the stack only when the constrain value is true, so they are popped only
// then. They come off in the reverse of the order x_min, y_min, x_max, y_max.
void Interpreter::Start_Drag() {
  const Value target = Pop();
  const bool lock = vm_.To_Boolean(Pop());
  const bool constrain = vm_.To_Boolean(Pop());
  std::optional<Host_Rect> rect;
  if (constrain) {
    Host_Rect r;
    r.y_max = Num(Pop());
    r.x_max = Num(Pop());
    r.y_min = Num(Pop());
    r.x_min = Num(Pop());
    rect = r;
  }
  if (const Clip_Id id = vm_.Live_Clip(Clip_At(target))) vm_.host().Start_Drag(id, lock, rect);
}

// Runs the actions from start to end and says how it stopped. End means the range was finished,
// Return carries a value, and Exit means that pc left the range, with pc telling the caller where
// to go on. With and Try run their blocks by calling this again.
Interpreter::Outcome Interpreter::Execute(std::size_t start, std::size_t end) {
  // The check comes before the count goes up, so a refused block leaves the count as it was. The
  // list itself and 64 blocks inside it can be open at once.
  if (blocks_ > kMaxBlocks) throw Script_Abort{false};
  ++blocks_;
  struct Close {
    int& n;
    ~Close() { --n; }
  } close{blocks_};
  std::size_t pc = start;
  auto& host = vm_.host();
  while (true) {
    if (pc == end) return {Flow::End, pc, {}};
    // Take a block from 40 to 60. A jump to 60 finishes it, a jump to 45 stays inside, and a jump
    // to 80 leaves with Exit and pc 80, where the enclosing range goes on if 80 lies within it. If
    // not, that range exits in turn.
    if (pc < start || pc > end) return {Flow::Exit, pc, {}};
    const auto a = Decode_Action(f_.code, pc);
    // An action that cannot be decoded ends the whole list: the position handed back is the end of
    // the code, so enclosing ranges have nothing left to run.
    if (!a) return {Flow::Exit, f_.code.size, {}};
    vm_.Check_Limits();
    vm_.Maybe_Collect();
    // This starts as the following action. Jumps, function definitions, waits, With and Try move
    // it, and the loop takes it over at the bottom.
    std::size_t next = a->next;
    // A branch: to next + offset; before the start of the code is the end.
    const auto branch = [&](std::int16_t offset) {
      // Offsets count from the action after the branch: with that action at 30, -10 leads to 20
      // and -40 to the end of the code. The sum is made in signed 64 bits so that a negative one
      // can be seen.
      const auto target = static_cast<std::int64_t>(a->next) + offset;
      return target < 0 || target > static_cast<std::int64_t>(f_.code.size) ? f_.code.size
                                                                               : static_cast<std::size_t>(target);
    };
    switch (static_cast<Op>(a->code)) {
      // Inside a With or Try block this finishes only the block, and the enclosing list goes on
      // after it.
      case Op::End: return {Flow::End, pc, {}};
      case Op::Next_Frame:
        if (const Clip_Id c = Target_Clip()) {
          const Value current = vm_.Clip_Property_Value(c, Clip_Property::Current_Frame);
          const Value total = vm_.Clip_Property_Value(c, Clip_Property::Total_Frames);
          const double n = vm_.To_Number(current) + 1;
          // On the last frame the clip stops and does not wrap: at frame 10 of 10, n is 11 and no
          // frame is entered.
          if (n <= vm_.To_Number(total)) host.Goto_Frame(c, static_cast<std::uint32_t>(n), false);
          else host.Stop(c);
        }
        break;
      case Op::Prev_Frame:
        if (const Clip_Id c = Target_Clip()) {
          const double n = vm_.To_Number(vm_.Clip_Property_Value(c, Clip_Property::Current_Frame)) - 1;
          if (n >= 1) host.Goto_Frame(c, static_cast<std::uint32_t>(n), false);
          else host.Stop(c);
        }
        break;
      case Op::Play:
        if (const Clip_Id c = Target_Clip()) host.Play(c);
        break;
      case Op::Stop:
        if (const Clip_Id c = Target_Clip()) host.Stop(c);
        break;
      case Op::Stop_Sounds: host.Stop_All_Sounds(); break;
      case Op::Toggle_Quality:
      case Op::Strict_Mode: break;
      case Op::Add: {
        // The right operand is on top and comes off first. Both declarators stand in one
        // declaration, which evaluates them from left to right; as arguments of one call their
        // order would not be fixed.
        const double b = Num(Pop()), x = Num(Pop());
        Push_Value(Value::Number(x + b));
        break;
      }
      case Op::Subtract: {
        const double b = Num(Pop()), x = Num(Pop());
        Push_Value(Value::Number(x - b));
        break;
      }
      case Op::Multiply: {
        const double b = Num(Pop()), x = Num(Pop());
        Push_Value(Value::Number(x * b));
        break;
      }
      case Op::Divide: {
        const double b = Num(Pop()), x = Num(Pop());
        // Before version 5 a division by zero gives the text "#ERROR#", not a number. From then on
        // it gives an infinity, or NaN for 0 / 0.
        if (b == 0 && f_.version < 5) Push_Value(Value::Ascii("#ERROR#"));
        // Before version 8 a zero divisor's sign is not looked at.
        else Push_Value(Value::Number(x / (b == 0 && f_.version < 8 ? 0.0 : b)));
        break;
      }
      case Op::Modulo: {
        const double b = Num(Pop()), x = Num(Pop());
        // The sign follows the dividend, so -7 modulo 3 is -1, and a zero divisor gives NaN.
        Push_Value(Value::Number(std::fmod(x, b)));
        break;
      }
      case Op::Equals: {
        const double b = Num(Pop()), x = Num(Pop());
        Push_Value(Bool(x == b));
        break;
      }
      case Op::Less: {
        const double b = Num(Pop()), x = Num(Pop());
        Push_Value(Bool(x < b));
        break;
      }
      case Op::And: {
        // Both operands are popped and converted every time. A script that wants the second one
        // skipped has to branch around it.
        const bool b = vm_.To_Boolean(Pop()), x = vm_.To_Boolean(Pop());
        Push_Value(Bool(x && b));
        break;
      }
      case Op::Or: {
        const bool b = vm_.To_Boolean(Pop()), x = vm_.To_Boolean(Pop());
        Push_Value(Bool(x || b));
        break;
      }
      case Op::Not: Push_Value(Bool(!vm_.To_Boolean(Pop()))); break;
      case Op::String_Equals: {
        const Text b = vm_.To_String(Pop()), x = vm_.To_String(Pop());
        Push_Value(Bool(x == b));
        break;
      }
      case Op::String_Less: {
        const Text b = vm_.To_String(Pop()), x = vm_.To_String(Pop());
        Push_Value(Bool(x < b));
        break;
      }
      case Op::String_Greater: {
        const Text b = vm_.To_String(Pop()), x = vm_.To_String(Pop());
        Push_Value(Bool(x > b));
        break;
      }
      case Op::String_Length:
      case Op::MB_String_Length:
        Push_Value(Value::Number(static_cast<double>(vm_.To_String(Pop()).size())));
        break;
      case Op::String_Extract:
      case Op::MB_String_Extract: {
        // Positions count from 1: for "hello", index 2 and count 3 give "ell". An index below 1 is
        // taken as 1, a negative count takes the rest of the text, and an index past the end gives
        // an empty text.
        const double count = To_Int32(Num(Pop()));
        const double index = To_Int32(Num(Pop()));
        const Text s = vm_.To_String(Pop());
        double from = index - 1;
        if (from < 0) from = 0;
        if (from >= static_cast<double>(s.size())) {
          Push_Value(Value::String(Text()));
          break;
        }
        double n = count;
        if (n < 0) n = static_cast<double>(s.size());
        Push_Value(Value::String(s.substr(static_cast<std::size_t>(from),
                                          static_cast<std::size_t>(std::min(n, static_cast<double>(s.size()))))));
        break;
      }
      case Op::String_Add: {
        const Text b = vm_.To_String(Pop());
        Text x = vm_.To_String(Pop());
        x += b;
        Push_Value(Value::String(std::move(x)));
        break;
      }
      case Op::Pop: Pop(); break;
      case Op::To_Integer: Push_Value(Value::Number(To_Int32(Num(Pop())))); break;
      case Op::Get_Variable: {
        const Value name = Pop();
        Push_Value(Get_Variable(vm_, f_, vm_.To_String(name)));
        break;
      }
      case Op::Set_Variable: {
        Value v = Pop();
        const Text name = vm_.To_String(Pop());
        f_.held = {v};
        Set_Variable(vm_, f_, name, v);
        f_.held.clear();
        break;
      }
      case Op::Set_Target2: Set_Target(Pop()); break;
      case Op::Get_Property: {
        const double index = Num(Pop());
        Object* clip = Clip_At(Pop());
        const Clip_Id id = vm_.Live_Clip(clip);
        // The range test guards the cast to the enumeration. NaN needs its own test, as both
        // comparisons are false for it. A valid index with a fraction is cut, so 1.7 reads
        // property 1.
        if (!id || std::isnan(index) || index < 0 || index >= static_cast<double>(Clip_Property::Count)) {
          Push_Value({});
        } else {
          Push_Value(vm_.Clip_Property_Value(id, static_cast<Clip_Property>(static_cast<int>(index))));
        }
        break;
      }
      case Op::Set_Property: {
        const Value v = Pop();
        const double index = Num(Pop());
        Object* clip = Clip_At(Pop());
        const Clip_Id id = vm_.Live_Clip(clip);
        if (id && !std::isnan(index) && index >= 0 && index < static_cast<double>(Clip_Property::Count))
          vm_.Set_Clip_Property(id, static_cast<Clip_Property>(static_cast<int>(index)), v);
        break;
      }
      case Op::Clone_Sprite: {
        const double depth = Num(Pop());
        const Text name = vm_.To_String(Pop());
        Object* source = Clip_At(Pop());
        // The depth operand is lowered by 16384 before the copy is made, so 16385 becomes depth 1.
        // Clip_Made is called only for a copy that Construct_Now did not take care of.
        if (const Clip_Id id = vm_.Live_Clip(source))
          if (const Clip_Id made = host.Duplicate(id, name, static_cast<std::int32_t>(To_Int32(depth - 16384))))
            if (!host.Construct_Now(made)) vm_.Clip_Made(made);
        break;
      }
      case Op::Remove_Sprite:
        if (const Clip_Id id = vm_.Live_Clip(Clip_At(Pop()))) vm_.Remove_Clip(id);
        break;
      case Op::Trace: {
        const Value v = Pop();
        // Undefined is written out as a word here and is not left to To_String.
        vm_.Trace_Line(v.is_undefined() ? Text(u"undefined") : vm_.To_String(v));
        break;
      }
      case Op::Start_Drag: Start_Drag(); break;
      case Op::End_Drag: host.Stop_Drag(); break;
      case Op::Throw: vm_.Throw(Pop());
      case Op::Cast_Op: {
        // The object is on top and the constructor beneath it, the reverse of Instance_Of. A
        // failed cast gives null.
        const Value object = Pop();
        const Value ctor = Pop();
        Push_Value(vm_.Instance_Of(object, ctor) ? object : Value::Null());
        break;
      }
      case Op::Implements_Op: Implements(); break;
      case Op::FS_Command2: {
        const double count = Num(Pop());
        // The arguments are taken off and undefined is pushed as the result, so the stack stays in
        // step although no command is run.
        Pop_Args(count);
        Push_Value({});
        break;
      }
      case Op::Random_Number: {
        const double max = std::floor(Num(Pop()));
        // Written as a negation so that NaN also lands here. It keeps zero and negative bounds out
        // of Random_Below.
        if (!(max >= 1)) {
          Push_Value(Value::Number(0));
        } else {
          Push_Value(Value::Number(Random_Below(vm_, max)));
        }
        break;
      }
      case Op::Char_To_Ascii:
      case Op::MB_Char_To_Ascii: {
        const Text s = vm_.To_String(Pop());
        Push_Value(Value::Number(s.empty() ? 0 : s[0]));
        break;
      }
      case Op::Ascii_To_Char:
      case Op::MB_Ascii_To_Char: {
        // Before version 6 texts are bytes: chr() gives the code's low byte,
        // mbchr() a wide code's two bytes (a zero low byte ends it).
        const bool multi_byte = static_cast<Op>(a->code) == Op::MB_Ascii_To_Char;
        // Before version 6, chr(0x141) keeps only 0x41 and gives "A". From version 6 the code
        // keeps 16 bits, and code 0 gives an empty text.
        const std::uint32_t mask = !multi_byte && f_.version < 6 ? 0xFF : 0xFFFF;
        const std::uint32_t value = To_Uint32(Num(Pop()));
        const auto code = static_cast<char16_t>(value & mask);
        Text text = code ? Text(1, code) : Text();
        // The value 0x8140 becomes the two characters 0x81 and 0x40, while 0x8100 gives only 0x81.
        if (multi_byte && f_.version < 6 && value > 0xFF) {
          text.clear();
          if (code >> 8) text += static_cast<char16_t>(code >> 8);
          if ((code >> 8) && (code & 0xFF)) text += static_cast<char16_t>(code & 0xFF);
        }
        Push_Value(Value::String(std::move(text)));
        break;
      }
      case Op::Get_Time: Push_Value(Value::Number(std::floor(host.Timer_Ms()))); break;
      case Op::Delete: {
        const Text name = vm_.To_String(Pop());
        const Value object = Pop();
        Push_Value(Value::Boolean(object.is_object() && vm_.Delete(object.object(), name)));
        break;
      }
      case Op::Delete2: {
        const Text name = vm_.To_String(Pop());
        Push_Value(Value::Boolean(Delete_Variable(vm_, f_, name)));
        break;
      }
      case Op::Define_Local: {
        const Value v = Pop();
        const Text name = vm_.To_String(Pop());
        f_.held = {v};
        Define_Local(vm_, f_, name, &v);
        f_.held.clear();
        break;
      }
      case Op::Define_Local2: Define_Local(vm_, f_, vm_.To_String(Pop()), nullptr); break;
      case Op::Call_Function: Call_Function_Action(); break;
      case Op::Call_Method: Call_Method_Action(); break;
      case Op::Return: return {Flow::Return, pc, Pop()};
      case Op::New_Object: New_Object_Action(); break;
      case Op::New_Method: New_Method_Action(); break;
      case Op::Init_Array: {
        const double count = Num(Pop());
        std::vector<Value> items = Pop_Args(count);
        Push_Value(Value::Of(vm_.Fill_Array(vm_.New_Literal(u"Array"), items)));
        break;
      }
      case Op::Init_Object: {
        // Pairs of value and name, the last pushed first; made in the order pushed.
        const double count = Num(Pop());
        // Pop_Args gives the pairs back to front. After pushing "a", 1, "b", 2 the items are 2,
        // "b", 1, "a"; the loop starts at the far end, sets a first and then b, and a repeated
        // name ends with the value pushed last.
        std::vector<Value> items = Pop_Args(count * 2);
        Vm::Root_Scope keep(vm_, items);
        Object* o = vm_.New_Literal(u"Object");
        Push_Value(Value::Of(o));
        for (std::size_t k = items.size() / 2; k-- > 0;)
          vm_.Set(o, vm_.To_String(items[2 * k + 1]), items[2 * k]);
        break;
      }
      case Op::Type_Of: Push_Value(Value::String(vm_.Type_Of(Pop()))); break;
      case Op::Target_Path: {
        const Value v = Pop();
        const Clip_Id id = vm_.Clip_Of(v);
        Push_Value(id ? Value::String(vm_.Target_Of(id)) : Value{});
        break;
      }
      case Op::Enumerate: {
        const Text name = vm_.To_String(Pop());
        const Value v = Get_Variable(vm_, f_, name);
        Enumerate(v.is_object() ? v.object() : nullptr);
        break;
      }
      case Op::Enumerate2: {
        const Value v = Pop();
        Enumerate(v.is_object() ? v.object() : nullptr);
        break;
      }
      case Op::Add2: {
        // The operands stay on the stack while valueOf/toString run.
        auto& s = vm_.stack();
        // With fewer than two values Pop supplies undefined for what is missing, so the direct
        // indexing below is used only when both slots belong to this frame.
        if (s.size() < f_.stack_base + 2) {
          const Value b = Pop(), x = Pop();
          Push_Value(vm_.Add(x, b));
          break;
        }
        // Copies: valueOf may grow the stack and move what it holds.
        const Value x = s[s.size() - 2], y = s[s.size() - 1];
        Value r = vm_.Add(x, y);
        Pop();
        Pop();
        Push_Value(std::move(r));
        break;
      }
      case Op::Less2: {
        const Value b = Pop(), x = Pop();
        f_.held = {x, b};
        Push_Value(vm_.Less_Than(x, b));
        f_.held.clear();
        break;
      }
      case Op::Greater: {
        const Value b = Pop(), x = Pop();
        f_.held = {x, b};
        // x > b is worked out as b < x, so for 5 > 3 the call is Less_Than(3, 5).
        Push_Value(vm_.Less_Than(b, x));
        f_.held.clear();
        break;
      }
      case Op::Equals2: {
        const Value b = Pop(), x = Pop();
        f_.held = {x, b};
        Push_Value(Value::Boolean(vm_.Loose_Equals(x, b)));
        f_.held.clear();
        break;
      }
      case Op::Strict_Equals: {
        const Value b = Pop(), x = Pop();
        Push_Value(Value::Boolean(vm_.Strict_Equals(x, b)));
        break;
      }
      case Op::To_Number: {
        Value& t = Top();
        t = Value::Number(vm_.To_Number(t));
        break;
      }
      case Op::To_String: {
        Value& t = Top();
        t = Value::String(vm_.To_String(t));
        break;
      }
      case Op::Push_Duplicate: {
        // The value is copied before the push, which may move the stack's storage.
        const Value t = Top();
        Push_Value(t);
        break;
      }
      case Op::Stack_Swap: {
        Value b = Pop(), x = Pop();
        Push_Value(std::move(b));
        Push_Value(std::move(x));
        break;
      }
      case Op::Get_Member: {
        const Value name = Pop();
        const Value object = Pop();
        f_.held = {object};
        Push_Value(vm_.Get(object, vm_.To_String(name)));
        f_.held.clear();
        break;
      }
      case Op::Set_Member: {
        const Value v = Pop();
        const Value name = Pop();
        const Value object = Pop();
        f_.held = {object, v};
        vm_.Set(object, vm_.To_String(name), v);
        f_.held.clear();
        break;
      }
      case Op::Increment: {
        Value& t = Top();
        t = Value::Number(vm_.To_Number(t) + 1);
        break;
      }
      case Op::Decrement: {
        Value& t = Top();
        t = Value::Number(vm_.To_Number(t) - 1);
        break;
      }
      case Op::Instance_Of: {
        const Value ctor = Pop();
        const Value object = Pop();
        Push_Value(Value::Boolean(vm_.Instance_Of(object, ctor)));
        break;
      }
      case Op::Bit_And: {
        const std::int32_t b = To_Int32(Num(Pop())), x = To_Int32(Num(Pop()));
        Push_Value(Value::Number(x & b));
        break;
      }
      case Op::Bit_Or: {
        const std::int32_t b = To_Int32(Num(Pop())), x = To_Int32(Num(Pop()));
        Push_Value(Value::Number(x | b));
        break;
      }
      case Op::Bit_Xor: {
        const std::int32_t b = To_Int32(Num(Pop())), x = To_Int32(Num(Pop()));
        Push_Value(Value::Number(x ^ b));
        break;
      }
      case Op::Bit_LShift: {
        // Only the low five bits of the count are used, so a shift by 33 shifts by 1.
        const std::uint32_t b = To_Uint32(Num(Pop())) & 31;
        const std::int32_t x = To_Int32(Num(Pop()));
        // The shift is done unsigned and the result read back as signed: 1 shifted by 31 gives
        // -2147483648.
        Push_Value(Value::Number(static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << b)));
        break;
      }
      case Op::Bit_RShift: {
        const std::uint32_t b = To_Uint32(Num(Pop())) & 31;
        const std::int32_t x = To_Int32(Num(Pop()));
        Push_Value(Value::Number(x >> b));
        break;
      }
      case Op::Bit_URShift: {
        const std::uint32_t b = To_Uint32(Num(Pop())) & 31;
        // Read as unsigned, the value is filled with zeros from the left: -8 shifted by 28 gives
        // 15, where Bit_RShift would keep the sign and give -1.
        const std::uint32_t x = To_Uint32(Num(Pop()));
        Push_Value(Value::Number(x >> b));
        break;
      }
      case Op::Extends: Extends(); break;
      case Op::Goto_Frame: {
        Operand_Reader r(a->operands);
        const std::uint16_t frame = r.U16();
        // The operand counts frames from 0 and the host from 1.
        if (const Clip_Id c = Target_Clip()) host.Goto_Frame(c, frame + 1u, false);
        break;
      }
      case Op::Get_Url: {
        const auto u = Read_Url(a->operands);
        if (u) Get_Url(Text_Of(u->url), Text_Of(u->target), 0);
        break;
      }
      case Op::Store_Register: {
        Operand_Reader r(a->operands);
        const std::uint8_t reg = r.U8();
        // The value stays on the stack for the next action. A register number the frame does not
        // have is ignored.
        if (r.ok() && reg < f_.registers.size()) f_.registers[reg] = Top();
        break;
      }
      case Op::Constant_Pool: {
        const auto pool = Read_Pool(a->operands);
        auto texts = std::make_shared<std::vector<Shared_Text>>();
        if (pool)
          for (const auto& s : *pool) texts->push_back(std::make_shared<const Text>(Text_Of(s)));
        // A new vector is made each time and the old one is not touched, because functions defined
        // earlier may still share it. Operands that cannot be read leave an empty pool, whose
        // constants all read as undefined.
        f_.pool = std::move(texts);
        break;
      }
      case Op::Wait_For_Frame: {
        const auto w = Read_Wait(a->operands);
        if (!w) break;
        const Clip_Id c = Target_Clip();
        const double loaded = c ? vm_.To_Number(vm_.Clip_Property_Value(c, Clip_Property::Frames_Loaded)) : 0;
        // The operand counts from 0, so frame 4 needs five frames loaded. Without a live clip
        // loaded is 0, and the actions are skipped.
        if (!(w->frame + 1.0 <= loaded)) {
          // The skip is a number of actions, not of bytes, so each one has to be decoded to find
          // where the next begins.
          for (int i = 0; i < w->skip; ++i) {
            const auto skipped = Decode_Action(f_.code, next);
            if (!skipped) break;
            next = skipped->next;
          }
        }
        break;
      }
      case Op::Set_Target: {
        Operand_Reader r(a->operands);
        const std::string_view name = r.Str();
        Set_Target(Value::String(Text_Of(name)));
        break;
      }
      case Op::Go_To_Label: {
        Operand_Reader r(a->operands);
        const Text label = Text_Of(r.Str());
        if (const Clip_Id c = Target_Clip())
          if (const auto f = host.Frame_Of_Label(c, label)) host.Goto_Frame(c, *f, false);
        break;
      }
      case Op::Wait_For_Frame2: {
        Operand_Reader r(a->operands);
        const std::uint8_t skip = r.U8();
        const Value frame = Pop();
        const Clip_Id c = Target_Clip();
        double wanted = frame.is_string() ? String_To_Number(frame.string(), 7) : Num(frame);
        if (frame.is_string() && std::isnan(wanted) && c)
          if (const auto f = host.Frame_Of_Label(c, frame.string())) wanted = *f;
        const double loaded = c ? vm_.To_Number(vm_.Clip_Property_Value(c, Clip_Property::Frames_Loaded)) : 0;
        // The frame on the stack counts from 1, so nothing is added here. An unknown label leaves
        // wanted as NaN; the negated test then counts it as not loaded.
        if (!(wanted <= loaded)) {
          for (int i = 0; i < skip; ++i) {
            const auto skipped = Decode_Action(f_.code, next);
            if (!skipped) break;
            next = skipped->next;
          }
        }
        break;
      }
      case Op::Define_Function: Define_Function(*a, false, next); break;
      case Op::Define_Function2: Define_Function(*a, true, next); break;
      case Op::Try: {
        const auto t = Read_Try(a->operands);
        if (!t) return {Flow::Exit, f_.code.size, {}};
        const std::size_t size = f_.code.size;
        const std::size_t try_start = a->next;
        // A block without its flag takes no room: its size is not counted.
        const std::size_t catch_start = std::min(size, try_start + t->try_size);
        const std::size_t finally_start = std::min(size, catch_start + (t->has_catch ? t->catch_size : 0));
        const std::size_t after = std::min(size, finally_start + (t->has_finally ? t->finally_size : 0));
        // The stack height, the scope size and the target are noted before the try block runs,
        // since a throw can come from the middle of any action and leave all three changed.
        const std::size_t height = vm_.stack().size();
        const std::size_t scope_size = f_.scope.size();
        Object* const target = f_.target;
        Outcome result;
        bool pending = false;
        Value pending_value;
        try {
          result = Execute(try_start, catch_start);
          if (g_throw_left && result.flow == Flow::End) {
            g_throw_left = false;
            vm_.Throw(Value{});
          }
        } catch (Script_Exception& e) {
          // Operands left by the interrupted actions are dropped before the catch block starts.
          // The inner max keeps the stack from being cut below the frame's base, and the outer min
          // keeps resize from growing it.
          vm_.stack().resize(std::min(vm_.stack().size(), std::max(height, f_.stack_base)));
          f_.scope.resize(std::min(f_.scope.size(), scope_size));
          f_.target = target;
          if (t->has_catch) {
            if (t->catch_in_register) {
              if (t->catch_register < f_.registers.size()) f_.registers[t->catch_register] = e.value;
            } else {
              Define_Local(vm_, f_, Text_Of(t->catch_name), &e.value);
            }
            // A throw inside the catch block is kept back, not passed on at once, so that the
            // finally block still runs first.
            try {
              result = Execute(catch_start, finally_start);
            } catch (Script_Exception& again) {
              pending = true;
              pending_value = again.value;
            }
          } else {
            pending = true;
            pending_value = e.value;
          }
        }
        // A jump out of the blocks leaves without the finally block, as in Adobe's player.
        if (t->has_finally && result.flow != Flow::Exit) {
          f_.held.push_back(pending_value);
          f_.held.push_back(result.value);
          const Outcome fin = Execute(finally_start, after);
          f_.held.clear();
          // A finally block that itself returns or jumps out wins: its outcome replaces that of
          // the try or catch block, and a throw that was waiting is not raised below.
          if (fin.flow != Flow::End) {
            if (pending && fin.flow == Flow::Return) g_throw_left = true;
            result = fin;
            pending = false;
          }
        }
        // Only now, after the finally block, does a throw that was not handled go on to the
        // enclosing try block or the caller.
        if (pending) vm_.Throw(pending_value);
        if (result.flow == Flow::Return) return result;
        next = result.flow == Flow::Exit ? result.pc : after;
        break;
      }
      case Op::With: {
        Operand_Reader r(a->operands);
        const std::uint16_t size = r.U16();
        const Value object = Pop();
        Object* o = vm_.To_Object(object);
        const std::size_t body_end = std::min(f_.code.size, a->next + size);
        // With on undefined or null skips its block.
        if (!o) {
          next = body_end;
          break;
        }
        // The size is noted before the object is added, so the guard takes the object off again
        // however the block is left, including by a return or a jump out of it.
        Scope_Guard guard{f_, f_.scope.size()};
        f_.scope.push_back(o);
        const Outcome result = Execute(a->next, body_end);
        if (result.flow == Flow::Return) return result;
        next = result.flow == Flow::Exit ? result.pc : body_end;
        break;
      }
      case Op::Push: Push(a->operands); break;
      case Op::Jump: {
        Operand_Reader r(a->operands);
        next = branch(r.S16());
        break;
      }
      case Op::If: {
        Operand_Reader r(a->operands);
        const std::int16_t offset = r.S16();
        // The condition is popped whether or not the branch is taken, so both paths go on with the
        // same stack height.
        if (vm_.To_Boolean(Pop())) next = branch(offset);
        break;
      }
      case Op::Get_Url2: {
        Operand_Reader r(a->operands);
        const std::uint8_t flags = r.U8();
        const Text target = vm_.To_String(Pop());
        const Text url = vm_.To_String(Pop());
        Get_Url(url, target, flags);
        break;
      }
      case Op::Call: Call_Frame(Pop()); break;
      case Op::Goto_Frame2: {
        const auto g = Read_Goto2(a->operands);
        // The frame is popped even when the operands cannot be read, which keeps the stack in step
        // for the actions that follow.
        const Value frame = Pop();
        if (g) Goto_Frame2(frame, g->play, g->bias);
        break;
      }
      default: break;  // unknown actions are skipped by their length
    }
    pc = next;
  }
}

}  // namespace tivolda::flash::script
