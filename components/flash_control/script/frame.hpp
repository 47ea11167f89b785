// One running action list: a frame script, a button or clip action, or a
// function call. Holds everything the collector must see while it runs.
#pragma once

#include <memory>
#include <vector>

#include "object.hpp"
#include "value.hpp"

namespace tivolda::flash::script {

struct Frame {
  Frame* caller = nullptr;
  Span code;
  int version = 0;
  std::shared_ptr<const std::vector<Shared_Text>> pool;
  std::vector<Value> registers;
  // Scope objects, outermost first: a function's closure and its activation,
  // then `with` objects. A frame script's lookups then fall to its target.
  std::vector<Object*> scope;
  Object* target = nullptr;           // the clip lookups fall to; SetTarget changes it
  Object* original_target = nullptr;  // the clip the actions belong to
  Value this_value;
  Object* activation = nullptr;  // locals of a function call
  Object* callee = nullptr;
  Object* super = nullptr;
  Object* arguments = nullptr;
  std::size_t stack_base = 0;
  bool function = false;
  bool constructing = false;  // a function frame run by new
  std::vector<Value> held;  // values an action keeps while it calls out
};

}  // namespace tivolda::flash::script
