// The player objects a stand-alone player without devices or a network
// gives as Adobe's player gives them: Camera and Microphone (get finds no
// device), Video, LocalConnection, NetConnection (only the local
// connection, connect(null), succeeds), NetStream (a file beside the movie
// plays as if it ended at once; one that cannot be read is not found),
// PrintJob (no printer: start
// answers false), Accessibility (no screen reader), ContextMenu and
// ContextMenuItem (kept as data; the host's menu is not changed). Their
// classes, methods and flags are declared once in tables.
#include "../data/file_loading.hpp"
#include "../library.hpp"

namespace tivolda::flash::script {

namespace {

using namespace as;

constexpr std::uint16_t kHidden = Dont_Enum | Dont_Delete;
constexpr std::uint16_t kLocked = Dont_Enum | Dont_Delete | Read_Only;

Value Nothing(Vm&, Call&) { return {}; }
Value Null(Vm&, Call&) { return Value::Null(); }
Value False(Vm&, Call&) { return Value::Boolean(false); }

// A class whose methods do nothing a movie can see; `from` is the first
// version its prototype's methods are read in.
struct Quiet_Class {
  Text_View name;
  std::initializer_list<Text_View> methods;
  std::uint16_t from;
  bool has_get;  // a get() that finds no device
};

const Quiet_Class kQuietClasses[] = {
    {u"Camera", {u"setCursor", u"setKeyFrameInterval", u"setLoopback", u"setMode", u"setMotionLevel", u"setQuality"},
     Only_From_6, true},
    {u"Microphone", {u"setGain", u"setRate", u"setSilenceLevel", u"setUseEchoSuppression"}, Only_From_6, true},
    {u"LocalConnection", {u"close", u"connect", u"domain", u"send"}, Only_From_6, false},
    {u"Video", {u"attachVideo", u"clear"}, 0, false},
};

void Install_Quiet(Vm& vm, const Quiet_Class& q) {
  const Class_Parts c = Library_Class(vm, vm.realm().global, q.name, Nothing, nullptr);
  for (Text_View m : q.methods) vm.Define_Method(c.proto, m, Nothing, 0, kHidden | q.from);
  if (q.has_get) Install_Scripted(vm, c.ctor, 0, {{u"get", Null}});
}

// The parts of a class of version 7 are unseen before it.
void Hide_Before_7(Object* proto) {
  for (auto& slot : proto->slots()) slot.prop.flags |= Only_From_7;
}

// --- NetConnection ---

// connect(null) opens the local connection and says so; a server cannot be reached.
Value Connect(Vm& vm, Call& call) {
  const bool local = call.count() > 0 && call.arg(0).is_null();
  Object* info = vm.New_Object();
  info->Put(u"code", Str(local ? u"NetConnection.Connect.Success" : u"NetConnection.Connect.Failed"));
  info->Put(u"level", Str(local ? u"status" : u"error"));
  vm.Call_Event(call.this_value, u"onStatus", {Value::Of(info)});
  return Value::Boolean(local);
}

// --- NetStream ---

// A stream's news: its onStatus, or System.onStatus when it has none.
void Stream_Status(Vm& vm, const Value& stream, Text_View code, Text_View level) {
  Object* info = vm.New_Object();
  info->Put(u"code", Str(code));
  info->Put(u"level", Str(level));
  const Value handler = vm.Get(stream, u"onStatus");
  if (handler.is_object() && handler.object()->callable()) {
    vm.Call_Function(handler, stream, {Value::Of(info)});
    return;
  }
  vm.Call_Event(vm.Get(Value::Of(vm.realm().global), u"System"), u"onStatus", {Value::Of(info)});
}

void Stream_Loaded(Vm& vm, const Value& stream, const Load_Result& result) {
  if (!result.text) {
    Stream_Status(vm, stream, u"NetStream.Play.StreamNotFound", u"error");
    return;
  }
  for (Text_View code : {u"NetStream.Play.Start", u"NetStream.Buffer.Flush", u"NetStream.Play.Stop"})
    Stream_Status(vm, stream, code, u"status");
}

Value Play(Vm& vm, Call& call) {
  if (call.this_value.is_object() && call.count() > 0)
    Start_Load(vm, call.this_value, Arg_String(vm, call, 0), Stream_Loaded);
  return {};
}

// --- PrintJob ---

constexpr Text_View kPageSizes[] = {u"orientation", u"pageHeight", u"pageWidth", u"paperHeight", u"paperWidth"};

// The page sizes are made on the prototype when the first job is made;
// they stay undefined without a printer.
Value Print_Job_Ctor(Vm& vm, Call& call) {
  const Value proto = vm.Get(Value::Of(call.callee), u"prototype");
  if (!proto.is_object() || vm.Has_Own(proto.object(), kPageSizes[0])) return {};
  for (Text_View name : kPageSizes) {
    Property& p = proto.object()->Put(name, Value{}, 0);
    p.accessor = true;
    p.getter = vm.New_Function(Nothing);
    p.setter = vm.New_Function(Nothing);
  }
  return {};
}

// --- ContextMenu, ContextMenuItem ---

constexpr Text_View kBuiltInItems[] = {u"forward_back", u"loop", u"play", u"print", u"quality", u"rewind", u"save", u"zoom"};

Value Context_Menu_Ctor(Vm& vm, Call& call) {
  const Value self = call.this_value;
  if (!self.is_object()) return {};
  vm.Set(self, u"onSelect", call.arg(0));
  Object* made = vm.New_Object();
  made->Put(u"constructor", Value::Of(vm.realm().object_ctor), kHidden);
  const Value items = Value::Of(made);
  for (Text_View name : kBuiltInItems) vm.Set(items, name, Value::Boolean(true));
  vm.Set(self, u"builtInItems", items);
  vm.Set(self, u"customItems", Construct_Named(vm, vm.realm().global, u"Array", {}));
  return {};
}

Value Hide_Built_In_Items(Vm& vm, Call& call) {
  const Value items = vm.Get(call.this_value, u"builtInItems");
  for (Text_View name : kBuiltInItems) vm.Set(items, name, Value::Boolean(false));
  return {};
}

// A copy shares the built-in items and copies each custom item.
Value Context_Menu_Copy(Vm& vm, Call& call) {
  const Value self = call.this_value;
  const Value copy = vm.Construct(vm.Get(self, u"__constructor__"), {vm.Get(self, u"onSelect")});
  if (!copy.is_object()) return {};
  vm.Set(copy, u"builtInItems", vm.Get(self, u"builtInItems"));
  const Value items = vm.Get(self, u"customItems");
  const Value copies = vm.Get(copy, u"customItems");
  const double count = vm.To_Number(vm.Get(items, u"length"));
  for (double i = 0; i < count; ++i) {
    const Value item = vm.Get(items, Number_To_String(i));
    vm.Call_Method(copies, u"push", {vm.Call_Method(item, u"copy", {})});
  }
  return copy;
}

struct Item_Field {
  Text_View name;
  bool fallback;  // when not given (undefined): absent for caption and onSelect
  bool has_fallback;
};
constexpr Item_Field kItemFields[] = {{u"caption", false, false},
                                      {u"onSelect", false, false},
                                      {u"separatorBefore", false, true},
                                      {u"enabled", true, true},
                                      {u"visible", true, true}};

Value Context_Menu_Item_Ctor(Vm& vm, Call& call) {
  const Value self = call.this_value;
  if (!self.is_object()) return {};
  std::size_t i = 0;
  for (const Item_Field& f : kItemFields) {
    const Value& given = call.arg(i++);
    vm.Set(self, f.name, given.is_undefined() && f.has_fallback ? Value::Boolean(f.fallback) : given);
  }
  return {};
}

Value Context_Menu_Item_Copy(Vm& vm, Call& call) {
  std::vector<Value> args;
  for (const Item_Field& f : kItemFields) args.push_back(vm.Get(call.this_value, f.name));
  return vm.Construct(vm.Get(call.this_value, u"__constructor__"), std::move(args));
}

}  // namespace

void Install_Quiet_Objects(Vm& vm) {
  Object* global = vm.realm().global;
  for (const Quiet_Class& q : kQuietClasses) Install_Quiet(vm, q);

  const Class_Parts net = Library_Class(vm, global, u"NetConnection", Nothing, nullptr);
  Install(vm, net.proto, {{u"connect", Connect}, {u"close", Nothing}, {u"call", Nothing}, {u"addHeader", Nothing}});

  const Class_Parts stream = Library_Class(vm, global, u"NetStream", Nothing, nullptr);
  Install(vm, stream.proto,
          {{u"play", Play}, {u"pause", Nothing}, {u"close", Nothing}, {u"seek", Nothing}, {u"setBufferTime", Nothing},
           {u"attachAudio", Nothing}, {u"attachVideo", Nothing}, {u"send", Nothing}, {u"receiveAudio", Nothing},
           {u"receiveVideo", Nothing}});

  const Class_Parts print = Library_Class(vm, global, u"PrintJob", Print_Job_Ctor, nullptr);
  Install(vm, print.proto, {{u"addPage", False}, {u"send", Nothing}, {u"start", False}});
  Hide_Before_7(print.proto);

  const Class_Parts menu = Library_Class(vm, global, u"ContextMenu", Context_Menu_Ctor, nullptr);
  Install_Scripted(vm, menu.proto, kHidden, {{u"copy", Context_Menu_Copy}, {u"hideBuiltInItems", Hide_Built_In_Items}});
  Hide_Before_7(menu.proto);
  const Class_Parts item = Library_Class(vm, global, u"ContextMenuItem", Context_Menu_Item_Ctor, nullptr);
  Install_Scripted(vm, item.proto, kHidden, {{u"copy", Context_Menu_Item_Copy}});
  Hide_Before_7(item.proto);

  Object* accessibility = vm.New_Object();
  global->Put(u"Accessibility", Value::Of(accessibility), Dont_Enum);
  accessibility->Put(u"constructor", Value::Of(vm.realm().object_ctor), kLocked);
  Install_Flagged(vm, accessibility, Dont_Delete | Read_Only | Only_From_6,
                  {{u"isActive", False}, {u"sendEvent", Nothing}, {u"updateProperties", Nothing}});
  if (Property* p = accessibility->Find(u"__proto__")) p->flags |= kLocked;
}

}  // namespace tivolda::flash::script
