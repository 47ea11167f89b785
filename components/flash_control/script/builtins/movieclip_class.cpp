// MovieClip: the methods scripts call on clips, carried out by the host's
// display tree (timeline control, making and removing clips, depths,
// geometry, dragging, loading, the drawing API).
#include <cmath>

#include "builtins.hpp"

namespace tivolda::flash::script {

namespace {

constexpr std::int32_t kMaxDepth = 2130690045;
constexpr double kMinDepth = -2147483648.0 + 16384;  // the file's depths are these less 16384

Clip_Id Self(Vm& vm, const Call& call) { return vm.Live_Clip(call.this_object()); }

Value Clip_Value(Vm& vm, Clip_Id id) { return id ? Value::Of(vm.Clip_Object(id)) : Value{}; }

// A frame given as a number, a numeric text or a label; 0 when none.
std::uint32_t Frame_Number(Vm& vm, Clip_Id id, const Value& v) {
  if (v.is_string()) {
    const double n = String_To_Number(v.string(), 7);
    if (std::isnan(n)) return vm.host().Frame_Of_Label(id, v.string()).value_or(0);
    return n >= 1 ? static_cast<std::uint32_t>(std::min(n, 4294967295.0)) : 0;
  }
  const double n = std::floor(vm.To_Number(v));
  return n >= 1 ? static_cast<std::uint32_t>(std::min(n, 4294967295.0)) : 0;
}

template <bool play>
Value Goto(Vm& vm, Call& call) {
  if (const Clip_Id id = Self(vm, call))
    if (const std::uint32_t f = Frame_Number(vm, id, call.arg(0))) vm.host().Goto_Frame(id, f, play);
  return {};
}

Value Play(Vm& vm, Call& call) {
  if (const Clip_Id id = Self(vm, call)) vm.host().Play(id);
  return {};
}

Value Stop(Vm& vm, Call& call) {
  if (const Clip_Id id = Self(vm, call)) vm.host().Stop(id);
  return {};
}

template <int step>
Value Step_Frame(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  if (!id) return {};
  const double now = vm.To_Number(vm.Clip_Property_Value(id, Clip_Property::Current_Frame));
  const double total = vm.To_Number(vm.Clip_Property_Value(id, Clip_Property::Total_Frames));
  const double to = now + step;
  if (to >= 1 && to <= total) vm.host().Goto_Frame(id, static_cast<std::uint32_t>(to), false);
  else vm.host().Stop(id);
  return {};
}

// Copies an init object's properties onto a new clip.
void Initialize(Vm& vm, Clip_Id id, const Value& init) {
  if (!id || !init.is_object()) return;
  Object* clip = vm.Clip_Object(id);
  for (const auto& name : vm.Enumerable_Names(init.object())) vm.Set(clip, *name, vm.Get(init, *name));
}

void Construct(Vm& vm, Clip_Id made) {
  if (!vm.host().Construct_Now(made)) vm.Clip_Made(made);
}

std::int32_t Depth_Arg(Vm& vm, const Call& call, std::size_t i) {
  const double d = vm.To_Number(call.arg(i));
  if (std::isnan(d)) return 0;
  return static_cast<std::int32_t>(std::max(kMinDepth, std::min(std::trunc(d), static_cast<double>(kMaxDepth))));
}

Value Attach_Movie(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  if (!id || call.count() < 3) return {};
  const Text export_name = Arg_String(vm, call, 0);  // the arguments read in order
  const Text name = Arg_String(vm, call, 1);
  const std::int32_t depth = Depth_Arg(vm, call, 2);
  const Clip_Id made = vm.host().Attach(id, export_name, name, depth);
  if (!made) return {};
  Initialize(vm, made, call.arg(3));
  Construct(vm, made);
  return Clip_Value(vm, made);
}

Value Duplicate(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  if (!id || call.count() < 2) return {};
  const Clip_Id made = vm.host().Duplicate(id, Arg_String(vm, call, 0), Depth_Arg(vm, call, 1));
  if (!made) return {};
  Initialize(vm, made, call.arg(2));
  Construct(vm, made);
  return Clip_Value(vm, made);
}

Value Create_Empty(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  if (!id || call.count() < 2) return {};
  const Clip_Id made = vm.host().Create_Empty(id, Arg_String(vm, call, 0), Depth_Arg(vm, call, 1));
  if (made) Construct(vm, made);
  return Clip_Value(vm, made);
}

Value Create_Text_Field(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  if (!id || call.count() < 6) return {};
  Host_Rect r;
  r.x_min = Arg_Number(vm, call, 2);
  r.y_min = Arg_Number(vm, call, 3);
  r.x_max = r.x_min + Arg_Number(vm, call, 4);
  r.y_max = r.y_min + Arg_Number(vm, call, 5);
  const Clip_Id made = vm.host().Create_Text_Field(id, Arg_String(vm, call, 0), Depth_Arg(vm, call, 1), r);
  vm.Clip_Object(made);  // the field's object is made with it (TextField's properties with it)
  return vm.version() >= 8 ? Clip_Value(vm, made) : Value{};
}

Value Remove_Movie_Clip(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  if (!id) return {};
  vm.Remove_Clip(id);
  return {};
}

Value Get_Depth(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  return id ? Value::Number(vm.host().Depth(id)) : Value{};
}

Value Swap_Depths(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  if (!id || call.count() == 0) return {};
  const Value& to = call.arg(0);
  if (to.is_object()) {
    if (!vm.host().Parent(id)) return {};
    const Clip_Id other = vm.Live_Clip(to.object());
    if (!other || vm.host().Parent(other) != vm.host().Parent(id)) return {};
    vm.host().Swap_Depth(id, vm.host().Depth(other));
  } else {
    const double d = vm.To_Number(to);
    if (std::isnan(d) || d < -16384 || d > 2130690044) return {};  // outside the depths scripts may take
    vm.host().Swap_Depth(id, static_cast<std::int32_t>(d));
  }
  return {};
}

Value Next_Highest_Depth(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  return id ? Value::Number(vm.host().Next_Highest_Depth(id)) : Value{};
}

Value Instance_At_Depth(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  if (!id || call.arg(0).is_undefined()) return {};
  return Clip_Value(vm, vm.host().At_Depth(id, To_Int32(vm.To_Number(call.arg(0)))));
}

Value Hit_Test(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  if (!id) return Value::Boolean(false);
  if (call.count() >= 2) {
    const double x = Arg_Number(vm, call, 0), y = Arg_Number(vm, call, 1);
    return Value::Boolean(vm.host().Hit_Test_Point(id, x, y, vm.To_Boolean(call.arg(2))));
  }
  Value target = call.arg(0);
  if (target.is_string()) target = vm.Resolve_Path(nullptr, target.string(), call.this_object());
  const Clip_Id other = vm.Clip_Of(target);
  return Value::Boolean(other && vm.host().Hit_Test(id, other));
}

Value Get_Bounds(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  if (!id) return {};
  Clip_Id space = id;
  if (call.count() > 0) {
    Value target = call.arg(0);
    if (target.is_string()) target = vm.Resolve_Path(nullptr, target.string(), call.this_object());
    space = vm.Clip_Of(target);
    if (!space) return {};
  }
  const auto b = vm.host().Bounds(id, space);
  Object* o = vm.New_Object(nullptr);  // a bare object: Adobe's player gives it no prototype
  const Host_Rect r = b.value_or(Host_Rect{6710886.35, 6710886.35, 6710886.35, 6710886.35});
  vm.Set(o, u"xMin", Value::Number(r.x_min));
  vm.Set(o, u"xMax", Value::Number(r.x_max));
  vm.Set(o, u"yMin", Value::Number(r.y_min));
  vm.Set(o, u"yMax", Value::Number(r.y_max));
  return Value::Of(o);
}

template <bool to_global>
Value Convert_Point(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  const Value& p = call.arg(0);
  if (!id || !p.is_object()) return {};
  const Value vx = vm.Get(p, u"x"), vy = vm.Get(p, u"y");
  double x = vm.To_Number(vx), y = vm.To_Number(vy);
  if (to_global) vm.host().Local_To_Global(id, x, y);
  else vm.host().Global_To_Local(id, x, y);
  vm.Set(p, u"x", Value::Number(x));
  vm.Set(p, u"y", Value::Number(y));
  return {};
}

Value Start_Drag(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  if (!id) return {};
  std::optional<Host_Rect> r;
  if (call.count() >= 5) {
    r = Host_Rect{Arg_Number(vm, call, 1), Arg_Number(vm, call, 2), Arg_Number(vm, call, 3), Arg_Number(vm, call, 4)};
  }
  vm.host().Start_Drag(id, vm.To_Boolean(call.arg(0)), r);
  return {};
}

Value Stop_Drag(Vm& vm, Call&) {
  vm.host().Stop_Drag();
  return {};
}

Value Bytes_Loaded(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  return id ? Value::Number(vm.host().Bytes_Loaded(id)) : Value{};
}

Value Bytes_Total(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  return id ? Value::Number(vm.host().Bytes_Total(id)) : Value{};
}

Url_Method Method_Arg(Vm& vm, const Call& call, std::size_t i) {
  if (call.count() <= i) return Url_Method::None;
  const Text m = vm.To_String(call.arg(i));
  if (Equal_Folded(m, u"get")) return Url_Method::Get;
  if (Equal_Folded(m, u"post")) return Url_Method::Post;
  return Url_Method::None;
}

Value Load_Movie(Vm& vm, Call& call) {
  if (const Clip_Id id = Self(vm, call)) vm.host().Load_Movie(id, Arg_String(vm, call, 0), Method_Arg(vm, call, 1));
  return {};
}

Value Unload_Movie(Vm& vm, Call& call) {
  if (const Clip_Id id = Self(vm, call)) vm.host().Unload_Movie(id);
  return {};
}

Value Load_Variables(Vm& vm, Call& call) {
  if (const Clip_Id id = Self(vm, call))
    vm.host().Load_Variables(id, Arg_String(vm, call, 0), Method_Arg(vm, call, 1));
  return {};
}

Value Get_Url(Vm& vm, Call& call) {
  const Text url = Arg_String(vm, call, 0);
  if (url.size() >= 10 && Equal_Folded(Text_View(url).substr(0, 10), u"fscommand:")) {
    vm.host().Fs_Command(Text_View(url).substr(10), Arg_String(vm, call, 1));
    return {};
  }
  vm.host().Get_Url(url, call.count() > 1 ? Arg_String(vm, call, 1) : Text(), Method_Arg(vm, call, 2));
  return {};
}

Value Swf_Version(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  if (!id) return Value::Number(-1);
  const int v = vm.host().Swf_Version(id);
  return Value::Number(v ? v : vm.version());
}

Value Set_Mask(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  if (!id) return {};
  vm.host().Set_Mask(id, vm.Clip_Of(call.arg(0)));
  return Value::Boolean(true);
}

}  // namespace

void Install_Movie_Clip_Class(Vm& vm) {
  Realm& r = vm.realm();
  r.movieclip_proto = vm.New_Object();
  Make_Class(vm, [](Vm&, Call&) { return Value{}; }, r.movieclip_proto, u"MovieClip");
  const std::uint16_t six = Dont_Enum | Dont_Delete | Only_From_6;
  Install(vm, r.movieclip_proto,
          {{u"attachMovie", Attach_Movie},
           {u"createEmptyMovieClip", Create_Empty, six},
           {u"createTextField", Create_Text_Field, six, Native_Id(104, 200)},
           {u"duplicateMovieClip", Duplicate},
           {u"getBounds", Get_Bounds},
           {u"getBytesLoaded", Bytes_Loaded},
           {u"getBytesTotal", Bytes_Total},
           {u"getDepth", Get_Depth, six},
           {u"getInstanceAtDepth", Instance_At_Depth, Dont_Enum | Dont_Delete | Only_From_7},
           {u"getNextHighestDepth", Next_Highest_Depth, Dont_Enum | Dont_Delete | Only_From_7},
           {u"getRect", Get_Bounds, Dont_Enum | Dont_Delete | Only_From_8},
           {u"getSWFVersion", Swf_Version},
           {u"getURL", Get_Url},
           {u"globalToLocal", Convert_Point<false>},
           {u"gotoAndPlay", Goto<true>},
           {u"gotoAndStop", Goto<false>},
           {u"hitTest", Hit_Test},
           {u"loadMovie", Load_Movie},
           {u"loadVariables", Load_Variables},
           {u"localToGlobal", Convert_Point<true>},
           {u"nextFrame", Step_Frame<1>},
           {u"play", Play},
           {u"prevFrame", Step_Frame<-1>},
           {u"removeMovieClip", Remove_Movie_Clip},
           {u"setMask", Set_Mask, six},
           {u"startDrag", Start_Drag},
           {u"stop", Stop},
           {u"stopDrag", Stop_Drag},
           {u"swapDepths", Swap_Depths},
           {u"unloadMovie", Unload_Movie}});
  Install_Drawing_Api(vm, r.movieclip_proto);
}

}  // namespace tivolda::flash::script
