// Variables: names looked up through the scope chain (with objects, a
// function's activation and closure, the target clip, _global), the special
// names (this, _root, _parent, _levelN, _global) and target paths in both
// syntaxes: slashes (`/a/b:x`, `../x`, `_level1/a`) and dots (`_root.a.b.x`).
#pragma once

#include "frame.hpp"
#include "vm.hpp"

namespace tivolda::flash::script {

Value Get_Variable(Vm& vm, Frame& f, Text_View name);
void Set_Variable(Vm& vm, Frame& f, Text_View name, const Value& v);
// DefineLocal (with a value) and DefineLocal2 (without: leaves one already there).
void Define_Local(Vm& vm, Frame& f, Text_View name, const Value* v);
// Delete2: removes the variable where the scope chain finds it.
bool Delete_Variable(Vm& vm, Frame& f, Text_View name);
// The object a target path names, from `base` (nullptr: the frame's target,
// or _level0 without a frame); undefined when it names nothing.
Value Resolve_Path(Vm& vm, Frame* f, Text_View path, Object* base);
// Whether a name is a path rather than a plain name.
bool Is_Path(Text_View name);
// Whether a lookup of `name` on `o` (through its prototypes, a clip's
// properties and children) finds something.
bool Has_Property(Vm& vm, Object* o, Text_View name);

}  // namespace tivolda::flash::script
