// The movie loads under way and the MovieClipLoader class.
#include "movie_loading.hpp"

#include <cmath>

#include "../library.hpp"
#include "file_loading.hpp"

namespace tivolda::flash::script {

namespace {

using namespace as;

// Frames a request waits: a movie that can be read is placed on the next
// frame (its first frame then runs in that frame's turn), its onLoadInit a
// frame later; a failure is told, and an unload carried out, a frame after that.
constexpr int kPlaceFrames = 1;
constexpr int kFailFrames = 2;

struct Movie_Request {
  Value target;  // the clip object asked for, or undefined for a level
  Clip_Id target_id = 0;
  int level = 0;
  Text url;
  bool unload = false;
  Value loader;  // the MovieClipLoader told, or undefined
  int steps = 0;
  Value made;  // the loaded movie's root, once placed (onLoadInit to come)
};

void Tell(Vm& vm, const Value& loader, Text_View event, std::vector<Value> args) {
  if (!loader.is_object()) return;
  args.insert(args.begin(), Value::String(Text(event)));
  vm.Call_Method(loader, u"broadcastMessage", std::move(args));
}

// What the loader names a failed load's cause by.
Text_View Failure(Text_View url) {
  const std::size_t colon = url.find(u':');
  if (colon != Text_View::npos && colon > 1) {
    const Text scheme(url.substr(0, colon));
    if (!Equal_Folded(scheme, u"file")) return u"IllegalRequest";
  }
  return u"URLNotFound";
}

// The loaded file's address, as the movie's _url gives it.
Text Address_Of(Vm& vm, Text_View url) {
  const auto path = Movie_File(vm.host().Movie_Folder(), url);
  if (!path) return Text(url);
  std::string p = path->generic_u8string();
  if (p.empty() || p[0] != '/') p.insert(p.begin(), '/');
  return From_Utf8("file://" + p);
}

struct Movie_Loads : Vm_Service {
  std::vector<Movie_Request> pending;

  void Trace(Tracer& t) const override {
    for (const Movie_Request& r : pending) {
      t.Visit(r.target);
      t.Visit(r.loader);
      t.Visit(r.made);
    }
  }

  // The target clip as it stands now (the path finds a clip that took its place), or 0.
  static Clip_Id Live(Vm& vm, const Movie_Request& r) {
    if (r.target.is_object()) return vm.Clip_Of(r.target);
    return r.target_id && vm.host().Exists(r.target_id) ? r.target_id : 0;
  }

  // True when the request is done with (else it waits for its failure's frame).
  bool Carry_Out(Vm& vm, Movie_Request& r) {
    Script_Host& host = vm.host();
    const Clip_Id target = Live(vm, r);
    const bool failing = r.steps >= kFailFrames;
    if (!target && !r.target.is_undefined()) {
      if (failing) Tell(vm, r.loader, u"onLoadError", {Value{}, Str(Failure(r.url)), Num(0)});
      return failing;
    }
    if (r.unload) {
      if (failing) host.Empty_Movie(target, r.level);
      return failing;
    }
    const Value old = target ? Value::Of(vm.Clip_Object(target)) : Value{};
    const std::optional<std::string> bytes = failing ? std::nullopt : Read_Movie_File(host.Movie_Folder(), r.url);
    const Clip_Id made = bytes ? host.Place_Movie(target, r.level, *bytes, Address_Of(vm, r.url)) : 0;
    Object* clip = made ? vm.Clip_Object(made) : nullptr;
    if (!clip) {
      if (failing) Tell(vm, r.loader, u"onLoadError", {old, Str(Failure(r.url)), Num(0)});
      return failing;
    }
    const Value v = Value::Of(clip);
    const double size = static_cast<double>(bytes->size());
    Tell(vm, r.loader, u"onLoadStart", {v});
    Tell(vm, r.loader, u"onLoadProgress", {v, Num(size), Num(size)});
    Tell(vm, r.loader, u"onLoadProgress", {v, Num(size), Num(size)});
    Tell(vm, r.loader, u"onLoadComplete", {v, Num(0)});
    r.made = v;
    r.steps = 0;
    return true;
  }

  void Step(Vm& vm) override {
    std::vector<Movie_Request> ready;
    for (auto it = pending.begin(); it != pending.end();) {
      if (++it->steps >= kPlaceFrames) {
        ready.push_back(std::move(*it));
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
    std::vector<Value> hold;
    for (const Movie_Request& r : ready) {
      hold.push_back(r.target);
      hold.push_back(r.loader);
      hold.push_back(r.made);
    }
    Vm::Root_Scope keep(vm, hold);
    for (Movie_Request& r : ready) {
      if (!r.made.is_undefined()) {
        // The loaded movie's first frame ran.
        if (vm.Clip_Of(r.made)) vm.Run_Guarded([&] { Tell(vm, r.loader, u"onLoadInit", {r.made}); });
        continue;
      }
      bool done = true;
      vm.Run_Guarded([&] { done = Carry_Out(vm, r); });
      if (!done || (!r.made.is_undefined() && r.loader.is_object())) pending.push_back(std::move(r));
    }
  }
};

void Request(Vm& vm, Clip_Id target, int level, Text_View url, bool unload, const Value& loader) {
  Movie_Request r;
  if (target) r.target = Value::Of(vm.Clip_Object(target));
  r.target_id = target;
  r.level = level;
  r.url = Text(url);
  r.unload = unload;
  r.loader = loader;
  vm.Service<Movie_Loads>().pending.push_back(std::move(r));
}

// --- MovieClipLoader ---

struct Loader_Mark : Native_Data {};

// An array as `new Array()` makes it.
Value New_Array_Object(Vm& vm) { return vm.Construct(vm.Get(Value::Of(vm.realm().global), u"Array"), {}); }

// A loadClip or unloadClip target: a clip, a path to one, or a level's
// number; `level` is set for a level that is not there yet. False when it names none.
bool Target_Of_Arg(Vm& vm, const Value& v, Clip_Id& clip, int& level) {
  clip = 0;
  level = 0;
  if (v.is_number()) {
    const double n = v.number();
    if (!std::isfinite(n)) return false;
    const std::int32_t l = To_Int32(n);
    if (l < 0) return false;
    clip = vm.host().Level(l);
    level = l;
    return true;
  }
  if (v.is_string()) {
    const Value found = vm.Resolve_Path(vm.current_frame(), v.string(), nullptr);
    if ((clip = vm.Clip_Of(found))) return true;
    const Text& s = v.string();
    if (s.size() > 6 && Equal_Folded(s.substr(0, 6), u"_level")) {
      double n = 0;
      for (std::size_t i = 6; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        n = n * 10 + (s[i] - '0');
      }
      if (n > 2147483647) return false;
      level = static_cast<int>(n);
      return true;
    }
    return false;
  }
  clip = vm.Clip_Of(v);
  return clip != 0;
}

Value Ctor(Vm& vm, Call& call) {
  Object* self = call.this_object();
  if (!call.constructing || !self) return {};
  self->set_native(std::make_unique<Loader_Mark>());
  const Value list = New_Array_Object(vm);
  self->Put(u"_listeners", list, Dont_Enum | Dont_Delete);
  vm.Call_Method(list, u"push", {call.this_value});
  return {};
}

Value Load_Clip(Vm& vm, Call& call) {
  if (!This_Native<Loader_Mark>(call) || call.count() < 2) return Value::Boolean(false);
  Clip_Id clip = 0;
  int level = 0;
  if (!Target_Of_Arg(vm, call.arg(1), clip, level)) return Value::Boolean(false);
  const Text url = Arg_String(vm, call, 0);
  // A level named by a path hears nothing; one named by its number does.
  const bool told = clip || call.arg(1).is_number();
  Request(vm, clip, clip ? 0 : level, url, false, told ? call.this_value : Value{});
  return Value::Boolean(true);
}

Value Unload_Clip(Vm& vm, Call& call) {
  if (!This_Native<Loader_Mark>(call) || call.count() < 1) return Value::Boolean(false);
  Clip_Id clip = 0;
  int level = 0;
  if (!Target_Of_Arg(vm, call.arg(0), clip, level) || (!clip && level == 0)) return Value::Boolean(false);
  Request(vm, clip, level, u"", true, {});
  return Value::Boolean(true);
}

Value Get_Progress(Vm& vm, Call& call) {
  if (!This_Native<Loader_Mark>(call) || call.count() < 1) return {};
  Clip_Id clip = 0;
  int level = 0;
  if (!Target_Of_Arg(vm, call.arg(0), clip, level) || !clip) return {};
  const Value result = Value::Of(vm.New_Object(nullptr));  // a bare object, as Adobe's player gives
  vm.Set(result, u"bytesLoaded", Num(vm.host().Bytes_Loaded(clip)));
  vm.Set(result, u"bytesTotal", Num(vm.host().Bytes_Total(clip)));
  return result;
}

}  // namespace

void Load_Movie(Vm& vm, Clip_Id target, int level, Text_View url, const Value& loader) {
  Request(vm, target, level, url, false, loader);
}

void Unload_Movie(Vm& vm, Clip_Id target, int level) { Request(vm, target, level, u"", true, {}); }

void Install_Movie_Clip_Loader_Class(Vm& vm) {
  const Class_Parts c = Library_Class(vm, vm.realm().global, u"MovieClipLoader", Ctor, nullptr, Dont_Enum);
  constexpr std::uint16_t kHidden = Dont_Enum | Dont_Delete | Only_From_7;
  // AsBroadcaster's own functions, whatever the movie's version sees of them.
  const Property* caster_p = vm.realm().global->Find(u"AsBroadcaster");
  Object* caster = caster_p && caster_p->value.is_object() ? caster_p->value.object() : nullptr;
  for (const char16_t* name : {u"addListener", u"removeListener"}) {
    const Property* p = caster ? caster->Find(name) : nullptr;
    c.proto->Put(name, p ? p->value : Value{}, kHidden);
  }
  Install_Flagged(vm, c.proto, kHidden,
                  {{u"broadcastMessage", Broadcast_Message, kHidden},
                   {u"getProgress", Get_Progress, kHidden},
                   {u"loadClip", Load_Clip, kHidden},
                   {u"unloadClip", Unload_Clip, kHidden}});
  c.proto->Put(u"_listeners", New_Array_Object(vm), kHidden);
}

}  // namespace tivolda::flash::script
