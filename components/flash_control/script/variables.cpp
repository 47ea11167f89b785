// Scope chain lookups and target paths.
#include "variables.hpp"

#include <optional>
#include <vector>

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

// The clip lookups fall to: the target, or the actions' own clip when the
// target is gone.
Object* Frame_Target(Vm& vm, Frame* f) {
  if (f && f->target) {
    if (f->target->kind() != Object::Kind::Clip || vm.Live_Clip(f->target) || !f->original_target) return f->target;
    return f->original_target;
  }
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

// The innermost scope object that has the name (through its prototypes), or nullptr.
Object* Find_In_Scope(Vm& vm, Frame& f, Text_View name) {
  for (auto it = f.scope.rbegin(); it != f.scope.rend(); ++it)
    if (Has_Property(vm, *it, name)) return *it;
  if (f.target && !f.function) {
    Object* target = Frame_Target(vm, &f);
    if (Has_Property(vm, target, name)) return target;
  }
  return nullptr;
}

// Whether an assignment to the name lands on `o`: a property of its own (a clip's properties count).
bool Holds(Vm& vm, Object* o, Text_View name) {
  if (const Clip_Id clip = vm.Live_Clip(o)) {
    if (Clip_Property_Named(name)) return true;
    o = vm.Clip_Object(clip);
  }
  return vm.Has_Own(o, name);
}

// The innermost scope object an assignment goes to, or nullptr (then the target).
Object* Find_Holder(Vm& vm, Frame& f, Text_View name) {
  for (auto it = f.scope.rbegin(); it != f.scope.rend(); ++it)
    if (Holds(vm, *it, name)) return *it;
  return nullptr;
}

bool Separator(char16_t c) { return c == '/' || c == ':' || c == '.'; }

// ".." at `i` stands for the parent when the path ends or goes on with '/' or ':' after it.
bool Parent_At(Text_View p, std::size_t i) {
  return p.compare(i, 2, u"..") == 0 && (i + 2 == p.size() || p[i + 2] == '/' || p[i + 2] == ':');
}

struct Path_Token {
  enum class Kind : std::uint8_t { Name, Parent, Separators } kind;
  Text_View text;
};

// The tokens of a target path, or nothing when Adobe's player reads none
// from it: runs of more than two separators, two of which the second is not
// ':', two at the end, '.' first, ".." glued to a name, "...", a trailing
// '.' after '/' or "..", a path of separators only.
std::optional<std::vector<Path_Token>> Tokens(Text_View p) {
  if (p.find(u"...") != Text_View::npos) return std::nullopt;
  std::vector<Path_Token> out;
  std::size_t i = 0;
  while (i < p.size()) {
    if (Parent_At(p, i)) {
      out.push_back({Path_Token::Kind::Parent, p.substr(i, 2)});
      i += 2;
    } else if (Separator(p[i])) {
      std::size_t j = i;
      while (j < p.size() && Separator(p[j]) && !Parent_At(p, j)) ++j;
      out.push_back({Path_Token::Kind::Separators, p.substr(i, j - i)});
      i = j;
    } else {
      std::size_t j = i;
      while (j < p.size() && !Separator(p[j])) ++j;
      out.push_back({Path_Token::Kind::Name, p.substr(i, j - i)});
      i = j;
    }
  }
  if (p == u"/") return out;
  bool named = false, parent = false, slash = p[0] == '/';
  for (std::size_t k = 0; k < out.size(); ++k) {
    const Path_Token& t = out[k];
    if (t.kind == Path_Token::Kind::Separators) {
      if (t.text.size() > 2 || (t.text.size() == 2 && t.text[1] != ':')) return std::nullopt;
      // A dot after a slash or ".." separates nothing.
      if (t.text[0] == '.' && (slash || parent)) return std::nullopt;
      if (t.text[0] == '/') slash = true;
      if (k == 0 && t.text[0] == '.') return std::nullopt;
      if (k + 1 == out.size() && t.text.size() == 2) return std::nullopt;
      continue;
    }
    named = true;
    if (t.kind == Path_Token::Kind::Parent) {
      parent = true;
      if (k > 0 && out[k - 1].kind != Path_Token::Kind::Separators) return std::nullopt;
    }
  }
  if (!named) return std::nullopt;
  return out;
}

// Splits the variable off a path at its last ':' or '.': "a/b:x" -> "a/b", "x".
bool Split_Variable(Text_View name, Text_View& path, Text_View& var) {
  const std::size_t at = name.find_last_of(u":.");
  if (at == Text_View::npos) return false;
  path = name.substr(0, at);
  var = name.substr(at + 1);
  return true;
}

// The object a path's variable lives on; undefined when the path names nothing.
Value Walk(Vm& vm, Frame* f, Text_View path, Object* base, bool scope_first);

Value Variable_Owner(Vm& vm, Frame& f, Text_View path) {
  if (path.empty()) return {};
  return Walk(vm, &f, path, nullptr, true);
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

namespace {

// A name of a path on a clip: its child of that name first, then its variable
// (a clip it holds is gone to; another object leaves the path where it is).
bool Step(Vm& vm, Value& v, Text_View name) {
  const Clip_Id clip = vm.Clip_Of(v);
  if (!clip) {
    if (!v.is_object()) return false;
    v = vm.Get(v, name);
    return v.is_object();
  }
  if (const Clip_Id child = vm.host().Child(clip, name, vm.case_sensitive())) {
    v = Value::Of(vm.Clip_Object(child));
    return true;
  }
  const Value var = vm.Get(v, name);
  if (!var.is_object()) return false;
  if (vm.Clip_Of(var)) v = var;
  return true;
}

// The first name of a relative path: through the scope chain, children of
// clips before variables.
Value First_Step(Vm& vm, Frame& f, Text_View name) {
  Value special;
  if (Special(vm, &f, name, special)) return special;
  std::vector<Object*> chain(f.scope.rbegin(), f.scope.rend());
  if (f.target && !f.function) chain.push_back(f.target);
  if (vm.version() >= 5) chain.push_back(vm.realm().global);
  for (Object* o : chain) {
    if (const Clip_Id clip = vm.Live_Clip(o)) {
      if (const Clip_Id child = vm.host().Child(clip, name, vm.case_sensitive())) return Value::Of(vm.Clip_Object(child));
    }
    if (Has_Property(vm, o, name)) return vm.Get(Value::Of(o), name);
  }
  return {};
}

Value Walk(Vm& vm, Frame* f, Text_View path, Object* base, bool scope_first) {
  Object* current = base ? base : Frame_Target(vm, f);
  if (path.empty()) return Value::Of(current);
  const auto tokens = Tokens(path);
  if (!tokens) return {};
  Value v = Value::Of(current);
  bool first = true;
  if (path[0] == '/') {
    const Clip_Id clip = vm.Live_Clip(current);
    v = Value::Of(vm.Clip_Object(vm.Root_Of(clip ? clip : vm.host().Level(0))));
    first = false;
  }
  for (const Path_Token& t : *tokens) {
    if (t.kind == Path_Token::Kind::Separators) continue;
    if (t.kind == Path_Token::Kind::Parent) {
      const Clip_Id clip = vm.Clip_Of(v);
      const Clip_Id parent = clip ? vm.host().Parent(clip) : 0;
      if (!parent) return {};
      v = Value::Of(vm.Clip_Object(parent));
    } else {
      Value special;
      if (first && scope_first && f) {
        v = First_Step(vm, *f, t.text);
      } else if (Special(vm, f, t.text, special)) {
        v = special;
      } else if (!Step(vm, v, t.text)) {
        return {};
      }
    }
    first = false;
    if (!v.is_object()) return {};
  }
  return v;
}

}  // namespace

Value Resolve_Path(Vm& vm, Frame* f, Text_View path, Object* base) { return Walk(vm, f, path, base, false); }

Value Get_Variable(Vm& vm, Frame& f, Text_View name) {
  if (Is_Path(name)) {
    Text_View path, var;
    if (!Split_Variable(name, path, var)) return Resolve_Path(vm, &f, name, nullptr);  // slashes only: the clip
    if (var.empty()) return {};
    const Value o = Variable_Owner(vm, f, path);
    return o.is_object() ? vm.Get(o, var) : Value{};
  }
  // A function's own `this` (a parameter of that name overwrites it) comes first.
  if (f.activation && vm.Same_Text_Folded(name, u"this") && vm.Has_Own(f.activation, name))
    return vm.Get(Value::Of(f.activation), name);
  Value special;
  if (Special(vm, &f, name, special)) return special;
  if (Object* o = Find_In_Scope(vm, f, name)) return vm.Get(Value::Of(o), name);
  // Movies of version 4 had no globals.
  if (vm.version() >= 5 && Has_Property(vm, vm.realm().global, name)) return vm.Get(Value::Of(vm.realm().global), name);
  return {};
}

void Set_Variable(Vm& vm, Frame& f, Text_View name, const Value& v) {
  Text_View path, var;
  if (Is_Path(name) && Split_Variable(name, path, var)) {
    if (var.empty()) return;
    const Value o = Variable_Owner(vm, f, path);
    if (o.is_object()) vm.Set(o, var, v);
    return;
  }
  // A name of slashes only is a variable of that name.
  if (Object* o = Find_Holder(vm, f, name)) {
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
  // Outside functions a local is a variable as SetVariable sets it (with objects too).
  if (v) {
    Set_Variable(vm, f, name, *v);
    return;
  }
  Object* target = Frame_Target(vm, &f);
  if (!target) return;
  if (v) vm.Set(Value::Of(target), name, *v);
  else if (!Has_Property(vm, target, name)) vm.Set(Value::Of(target), name, Value{});
}

bool Delete_Variable(Vm& vm, Frame& f, Text_View name) {
  // A scope object's prototypes keep theirs: the name goes from the innermost object that holds it.
  if (Object* o = Find_Holder(vm, f, name)) return vm.Delete(o, name);
  if (f.target && !f.function) {
    Object* target = Frame_Target(vm, &f);
    if (Has_Property(vm, target, name)) return vm.Delete(target, name);
  }
  if (vm.Has_Own(vm.realm().global, name)) return vm.Delete(vm.realm().global, name);
  return false;
}

}  // namespace tivolda::flash::script
