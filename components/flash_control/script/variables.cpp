// Scope chain lookups and target paths.
#include "variables.hpp"

namespace tivolda::flash::script {

namespace {

bool Is_Level_Name(Text_View s, int& level) {
  if (s.size() <= 6 || !Equal_Folded(s.substr(0, 6), u"_level")) return false;
  int n = 0;
  for (char16_t c : s.substr(6)) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
    if (n > 1000000) return false;
  }
  level = n;
  return true;
}

Object* Frame_Target(Vm& vm, Frame* f) {
  if (f && f->target) return f->target;
  return vm.Clip_Object(vm.host().Level(0));
}

// The special names every lookup knows; true if `name` is one.
bool Special(Vm& vm, Frame* f, Text_View name, Value& out) {
  if (name.empty()) return false;
  if (name[0] != '_' && !(name.size() == 4 && vm.Same_Text_Folded(name, u"this"))) return false;
  if (vm.Same_Text_Folded(name, u"this")) {
    out = f ? f->this_value : Value{};
    return true;
  }
  if (vm.version() >= 6 && vm.Same_Text_Folded(name, u"_global")) {
    out = Value::Of(vm.realm().global);
    return true;
  }
  Object* target = Frame_Target(vm, f);
  const Clip_Id clip = vm.Live_Clip(target);
  if (Equal_Folded(name, u"_root")) {
    const Clip_Id root = vm.Root_Of(clip ? clip : vm.host().Level(0));
    out = root ? Value::Of(vm.Clip_Object(root)) : Value{};
    return true;
  }
  if (Equal_Folded(name, u"_parent")) {
    const Clip_Id parent = clip ? vm.host().Parent(clip) : 0;
    out = parent ? Value::Of(vm.Clip_Object(parent)) : Value{};
    return true;
  }
  int level;
  if (Is_Level_Name(name, level)) {
    const Clip_Id l = vm.host().Level(level);
    out = l ? Value::Of(vm.Clip_Object(l)) : Value{};
    return true;
  }
  return false;
}

// The innermost scope object that has the name, or nullptr.
Object* Find_In_Scope(Vm& vm, Frame& f, Text_View name) {
  for (auto it = f.scope.rbegin(); it != f.scope.rend(); ++it)
    if (Has_Property(vm, *it, name)) return *it;
  if (f.target && !f.function && Has_Property(vm, f.target, name)) return f.target;
  return nullptr;
}

// Splits a path's last variable name off: "a/b:x" -> "a/b", "x"; "a.b.x" -> "a.b", "x".
bool Split_Variable(Text_View name, Text_View& path, Text_View& var) {
  const std::size_t colon = name.rfind(u':');
  if (colon != Text_View::npos) {
    path = name.substr(0, colon);
    var = name.substr(colon + 1);
    return true;
  }
  const std::size_t dot = name.rfind(u'.');
  if (dot != Text_View::npos) {
    path = name.substr(0, dot);
    var = name.substr(dot + 1);
    return true;
  }
  return false;
}

}  // namespace

bool Is_Path(Text_View name) {
  for (char16_t c : name)
    if (c == '/' || c == ':' || c == '.') return true;
  return false;
}

bool Has_Property(Vm& vm, Object* o, Text_View name) {
  if (!o) return false;
  if (o->kind() == Object::Kind::Clip) {
    const Clip_Id id = vm.Live_Clip(o);
    if (id) {
      if (Clip_Property_Named(name)) return true;
      o = vm.Clip_Object(id);
      if (vm.Lookup(o, name)) return true;
      if (vm.host().Child(id, name, vm.case_sensitive())) return true;
      if (vm.host().Get_Field(id, name)) return true;
      return false;
    }
  }
  if (o->kind() == Object::Kind::Super) return false;
  return vm.Lookup(o, name) != nullptr;
}

Value Resolve_Path(Vm& vm, Frame* f, Text_View path, Object* base) {
  Object* current = base ? base : Frame_Target(vm, f);
  if (path.empty()) return Value::Of(current);
  std::size_t i = 0;
  bool first = true;
  if (path[0] == '/') {
    const Clip_Id clip = vm.Live_Clip(current);
    current = vm.Clip_Object(vm.Root_Of(clip ? clip : vm.host().Level(0)));
    i = 1;
    first = false;
  }
  Value v = Value::Of(current);
  const auto separator = [](char16_t c) { return c == '/' || c == '.' || c == ':'; };
  while (i < path.size()) {
    if (path.compare(i, 2, u"..") == 0 && (i + 2 == path.size() || path[i + 2] == '/' || path[i + 2] == ':')) {
      const Clip_Id clip = vm.Clip_Of(v);
      const Clip_Id parent = clip ? vm.host().Parent(clip) : 0;
      if (!parent) return {};
      v = Value::Of(vm.Clip_Object(parent));
      i += 3;
      first = false;
      continue;
    }
    std::size_t j = i;
    while (j < path.size() && !separator(path[j])) ++j;
    const Text_View token = path.substr(i, j - i);
    if (!token.empty()) {
      Value special;
      if (first && Special(vm, f, token, special)) {
        v = special;
      } else if (first && f && j < path.size() && path[j] == '.') {
        v = Get_Variable(vm, *f, token);  // a dotted path starts with a variable
      } else {
        if (!v.is_object()) return {};
        v = vm.Get(v, token);
      }
      if (!v.is_object() && j < path.size()) return {};
    }
    first = false;
    i = j + 1;
  }
  return v;
}

Value Get_Variable(Vm& vm, Frame& f, Text_View name) {
  if (Is_Path(name)) {
    Text_View path, var;
    if (Split_Variable(name, path, var)) {
      if (var.empty()) return Resolve_Path(vm, &f, path, nullptr);
      const Value o = path.empty() && name[0] != '/' ? Value::Of(Frame_Target(vm, &f))
                                                    : Resolve_Path(vm, &f, path.empty() ? Text_View(u"/") : path, nullptr);
      if (!o.is_object()) return {};
      return vm.Get(o, var);
    }
    return Resolve_Path(vm, &f, name, nullptr);
  }
  Value special;
  if (Special(vm, &f, name, special)) return special;
  if (Object* o = Find_In_Scope(vm, f, name)) return vm.Get(Value::Of(o), name);
  if (Has_Property(vm, vm.realm().global, name)) return vm.Get(Value::Of(vm.realm().global), name);
  return {};
}

void Set_Variable(Vm& vm, Frame& f, Text_View name, const Value& v) {
  if (Is_Path(name)) {
    Text_View path, var;
    if (Split_Variable(name, path, var)) {
      const Value o = path.empty() && name[0] != '/' ? Value::Of(Frame_Target(vm, &f))
                                                    : Resolve_Path(vm, &f, path.empty() ? Text_View(u"/") : path, nullptr);
      if (o.is_object()) vm.Set(o, var, v);
    }
    return;
  }
  if (Object* o = Find_In_Scope(vm, f, name)) {
    vm.Set(Value::Of(o), name, v);
    return;
  }
  if (Object* target = Frame_Target(vm, &f)) vm.Set(Value::Of(target), name, v);
}

void Define_Local(Vm& vm, Frame& f, Text_View name, const Value* v) {
  if (f.activation) {
    if (v) f.activation->Put(name, *v);
    else if (!f.activation->Find(name)) f.activation->Put(name, Value{});
    return;
  }
  Object* target = Frame_Target(vm, &f);
  if (!target) return;
  if (v) vm.Set(Value::Of(target), name, *v);
  else if (!Has_Property(vm, target, name)) vm.Set(Value::Of(target), name, Value{});
}

bool Delete_Variable(Vm& vm, Frame& f, Text_View name) {
  if (Object* o = Find_In_Scope(vm, f, name)) return vm.Delete(o, name);
  if (vm.Has_Own(vm.realm().global, name)) return vm.Delete(vm.realm().global, name);
  return false;
}

}  // namespace tivolda::flash::script
