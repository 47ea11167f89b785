// Key, Mouse, Stage and Selection: plain objects made broadcasters (their
// listeners hear the host's input), every property hidden, permanent and
// read-only as in Adobe's player. What they report comes from the host:
// keys down, the last key, the stage's size, focus and the selection.
#include "../library.hpp"
#include "host_events.hpp"

namespace tivolda::flash::script {

namespace {

using namespace as;

constexpr std::uint16_t kLocked = Dont_Enum | Dont_Delete | Read_Only;

struct Input_Service : Vm_Service {
  Object* key = nullptr;
  Object* mouse = nullptr;
  Object* stage = nullptr;
  Object* selection = nullptr;
  bool mouse_shown = true;
  Text scale_mode = u"showAll";
  Text align;
  bool show_menu = true;
  bool full_screen = false;
  void Trace(Tracer& t) const override {
    for (Object* o : {key, mouse, stage, selection}) t.Visit(o);
  }
};

Input_Service& Input(Vm& vm) { return vm.Service<Input_Service>(); }

// A broadcaster object as Adobe's player makes them: AsBroadcaster's
// addListener/removeListener, a broadcastMessage of its own, _listeners
// (from version 6).
Object* Broadcaster(Vm& vm, Text_View name) {
  Object* o = vm.New_Object();
  o->Put(u"constructor", Value::Of(vm.realm().object_ctor), Dont_Enum);
  // AsBroadcaster's own functions, whatever the movie's version sees of them.
  const Property* caster_p = vm.realm().global->Find(u"AsBroadcaster");
  Object* caster = caster_p && caster_p->value.is_object() ? caster_p->value.object() : nullptr;
  const auto own = [&](Text_View n) {
    const Property* p = caster ? caster->Find(n) : nullptr;
    return p ? p->value : Value{};
  };
  for (const char16_t* n : {u"addListener", u"removeListener"}) o->Put(n, own(n), Only_From_6);
  const Value broadcast = own(u"broadcastMessage");
  if (broadcast.is_object() && broadcast.object()->function())
    o->Put(u"broadcastMessage", Value::Of(vm.New_Function(broadcast.object()->function()->native)), Only_From_6);
  o->Put(u"_listeners", Value::Of(Player_Array(vm)), Only_From_6);
  vm.realm().global->Put(name, Value::Of(o), Dont_Enum);
  return o;
}

void Lock(Object* o) {
  for (auto& slot : o->slots()) slot.prop.flags |= kLocked;
}

void Broadcast(Vm& vm, Object* o, Text_View message, std::vector<Value> args = {}) {
  if (!o) return;
  args.insert(args.begin(), Value::String(Text(message)));
  vm.Call_Event(Value::Of(o), u"broadcastMessage", std::move(args));
}

// --- Key ---

Value Is_Down(Vm& vm, Call& call) {
  if (call.count() == 0) return Value::Boolean(false);
  return Value::Boolean(vm.host().Key_Is_Down(Arg_Int(vm, call, 0)));
}
Value Get_Code(Vm& vm, Call&) { return Num(vm.host().Last_Key_Code()); }
Value Get_Ascii(Vm& vm, Call&) { return Num(vm.host().Last_Key_Ascii()); }
Value False(Vm&, Call&) { return Value::Boolean(false); }

// The key codes Key names, as ActionScript gives them.
constexpr std::pair<std::u16string_view, int> kKeys[] = {
    {u"ALT", 18},   {u"BACKSPACE", 8}, {u"CAPSLOCK", 20}, {u"CONTROL", 17}, {u"DELETEKEY", 46},
    {u"DOWN", 40},  {u"END", 35},      {u"ENTER", 13},    {u"ESCAPE", 27},  {u"HOME", 36},
    {u"INSERT", 45}, {u"LEFT", 37},    {u"PGDN", 34},     {u"PGUP", 33},    {u"RIGHT", 39},
    {u"SHIFT", 16}, {u"SPACE", 32},    {u"TAB", 9},       {u"UP", 38},
};

// --- Mouse ---

Value Show(Vm& vm, Call& call) {
  Input_Service& s = Input(vm);
  const bool was = s.mouse_shown;
  s.mouse_shown = Native_Id(call) == 1;
  if (was != s.mouse_shown) vm.host().Show_Mouse(s.mouse_shown);
  return Num(was ? 1 : 0);
}

// --- Stage ---

// An unscaled stage in full screen is the screen.
bool Stage_Is_Screen(Vm& vm) { return Input(vm).full_screen && Input(vm).scale_mode == u"noScale"; }
Value Stage_Width(Vm& vm, Call&) { return Num(Stage_Is_Screen(vm) ? kScreenWidth : vm.host().Stage_Width()); }
Value Stage_Height(Vm& vm, Call&) { return Num(Stage_Is_Screen(vm) ? kScreenHeight : vm.host().Stage_Height()); }
Value Get_Scale_Mode(Vm& vm, Call&) { return Value::String(Input(vm).scale_mode); }
Value Set_Scale_Mode(Vm& vm, Call& call) {
  const Text want = Fold_Case(Arg_String(vm, call, 0));
  for (Text_View mode : {u"showAll", u"noBorder", u"exactFit", u"noScale"}) {
    if (Fold_Case(mode) != want) continue;
    Input_Service& s = Input(vm);
    s.scale_mode = Text(mode);
    vm.host().Set_Stage_Layout(s.scale_mode, s.align);
  }
  return {};
}
Value Get_Align(Vm& vm, Call&) { return Value::String(Input(vm).align); }
// The letters L, T, R, B in any case and order, kept in that order.
Value Set_Align(Vm& vm, Call& call) {
  const Text given = Fold_Case(Arg_String(vm, call, 0));
  Text align;
  for (char16_t c : {u'l', u't', u'r', u'b'})
    if (given.find(c) != Text::npos) align += static_cast<char16_t>(c - 32);
  Input_Service& s = Input(vm);
  s.align = align;
  vm.host().Set_Stage_Layout(s.scale_mode, s.align);
  return {};
}
Value Get_Display_State(Vm& vm, Call&) { return Value::String(Input(vm).full_screen ? u"fullScreen" : u"normal"); }
Value Set_Display_State(Vm& vm, Call& call) {
  const Text want = Fold_Case(Arg_String(vm, call, 0));
  if (want != u"fullscreen" && want != u"normal") return {};
  const bool full = want == u"fullscreen";
  if (full == Input(vm).full_screen) return {};
  // The stage's state follows at once, as in a stand-alone player; the
  // host shows it as it can.
  vm.host().Set_Full_Screen(full);
  Full_Screen_Changed(vm, full);
  return {};
}
Value Get_Show_Menu(Vm& vm, Call&) { return Value::Boolean(Input(vm).show_menu); }
Value Set_Show_Menu(Vm& vm, Call& call) {
  Input(vm).show_menu = vm.To_Boolean(call.arg(0));
  return {};
}

// --- Selection ---

Value Focus_Path(Vm& vm, Clip_Id id) { return id ? Value::String(vm.Target_Of(id)) : Value::Null(); }

Value Get_Focus(Vm& vm, Call&) { return Focus_Path(vm, vm.host().Focus()); }

// setFocus(target): nothing or null clears the focus (true). A movie clip
// takes it only when its focusEnabled is set and it is no level's root, and
// the answer is false even then, as in Adobe's player; text fields and
// buttons answer whether the host gave it.
Value Set_Focus(Vm& vm, Call& call) {
  if (call.count() == 0) return Value::Boolean(false);
  const Value& v = call.arg(0);
  Clip_Id target = 0;
  if (v.is_string()) target = vm.Clip_Of(vm.Resolve_Path(vm.current_frame(), v.string(), nullptr));
  else if (!v.is_nullish()) target = vm.Clip_Of(v);
  if (!target && !v.is_nullish()) return Value::Boolean(false);
  const bool clip = target && vm.host().Kind(target) == Clip_Kind::Movie_Clip;
  if (clip && (!vm.host().Parent(target) || !vm.To_Boolean(vm.Get(Value::Of(vm.Clip_Object(target)), u"focusEnabled"))))
    return Value::Boolean(false);
  const Clip_Id before = vm.host().Focus();
  const bool given = vm.host().Set_Focus(target) || !target;  // clearing cannot fail
  if (given && before != target) Focus_Moved(vm, before, target);
  return Value::Boolean(given && !clip);
}

template <std::int32_t Script_Host::Text_Selection::*field>
Value Selection_Index(Vm& vm, Call&) {
  return Num(vm.host().Selection().*field);
}

Value Set_Selection(Vm& vm, Call& call) {
  if (vm.host().Focus()) vm.host().Set_Selection(Arg_Int(vm, call, 0), Arg_Int(vm, call, 1));
  return {};
}

}  // namespace

void Key_Pressed(Vm& vm) { Broadcast(vm, Input(vm).key, u"onKeyDown"); }
void Key_Released(Vm& vm) { Broadcast(vm, Input(vm).key, u"onKeyUp"); }

void Mouse_Changed(Vm& vm, Mouse_Event event, int wheel_delta) {
  Object* mouse = Input(vm).mouse;
  switch (event) {
    case Mouse_Event::Down: Broadcast(vm, mouse, u"onMouseDown"); break;
    case Mouse_Event::Up: Broadcast(vm, mouse, u"onMouseUp"); break;
    case Mouse_Event::Move: Broadcast(vm, mouse, u"onMouseMove"); break;
    case Mouse_Event::Wheel: Broadcast(vm, mouse, u"onMouseWheel", {Num(wheel_delta)}); break;
  }
}

void Stage_Resized(Vm& vm) {
  if (Input(vm).scale_mode == u"noScale") Broadcast(vm, Input(vm).stage, u"onResize");
}

void Full_Screen_Changed(Vm& vm, bool full) {
  Input_Service& s = Input(vm);
  if (s.full_screen == full) return;
  s.full_screen = full;
  Stage_Resized(vm);
  Broadcast(vm, s.stage, u"onFullScreen", {Value::Boolean(full)});
}

void Focus_Moved(Vm& vm, Clip_Id from, Clip_Id to) {
  const Value old_object = from ? Value::Of(vm.Clip_Object(from)) : Value::Null();
  const Value new_object = to ? Value::Of(vm.Clip_Object(to)) : Value::Null();
  if (from && vm.host().Focus() == to) {
    // The old one hears onKillFocus while it still has the focus.
    vm.host().Set_Focus(from);
    vm.Call_Event(old_object, u"onKillFocus", {new_object});
    if (vm.host().Focus() == from) vm.host().Set_Focus(to);
  } else if (from) {
    vm.Call_Event(old_object, u"onKillFocus", {new_object});
  }
  if (to) vm.Call_Event(new_object, u"onSetFocus", {old_object});
  Broadcast(vm, Input(vm).selection, u"onSetFocus", {old_object, new_object});
}

void Install_Input_Objects(Vm& vm) {
  Input_Service& s = Input(vm);
  s.key = Broadcaster(vm, u"Key");
  Install_Flagged(vm, s.key, 0,
                  {{u"getAscii", Get_Ascii},
                   {u"getCode", Get_Code},
                   {u"isAccessible", False},
                   {u"isDown", Is_Down},
                   {u"isToggled", False}});
  for (const auto& [name, code] : kKeys) s.key->Put(name, Num(code), 0);
  Lock(s.key);

  s.mouse = Broadcaster(vm, u"Mouse");
  Install_Flagged(vm, s.mouse, 0, {{u"hide", Show, 0, 0}, {u"show", Show, 0, 1}});
  Lock(s.mouse);

  s.stage = Broadcaster(vm, u"Stage");
  Install_Accessors(vm, s.stage,
                    {{u"align", Get_Align, Set_Align, 0},
                     {u"displayState", Get_Display_State, Set_Display_State, 0},
                     {u"height", Stage_Height, nullptr, 0},
                     {u"scaleMode", Get_Scale_Mode, Set_Scale_Mode, 0},
                     {u"showMenu", Get_Show_Menu, Set_Show_Menu, 0},
                     {u"width", Stage_Width, nullptr, 0}});
  for (auto& slot : s.stage->slots()) slot.prop.flags |= Dont_Enum | Dont_Delete;
  Number_Native(vm, 666, 2, s.stage->Find(u"scaleMode")->setter);

  s.selection = Broadcaster(vm, u"Selection");
  Install_Flagged(vm, s.selection, 0,
                  {{u"getBeginIndex", Selection_Index<&Script_Host::Text_Selection::begin>},
                   {u"getCaretIndex", Selection_Index<&Script_Host::Text_Selection::caret>},
                   {u"getEndIndex", Selection_Index<&Script_Host::Text_Selection::end>},
                   {u"getFocus", Get_Focus},
                   {u"setFocus", Set_Focus},
                   {u"setSelection", Set_Selection}});
  Lock(s.selection);
}

}  // namespace tivolda::flash::script
