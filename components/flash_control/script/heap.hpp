// The heap: owns every object and frees those no root reaches (mark and
// sweep, so cycles go too). The machine says what the roots are; a
// collection runs only where the machine holds every live value in places
// it traces (between actions, or between frames).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "object.hpp"

namespace tivolda::flash::script {

class Heap {
 public:
  Heap(bool case_sensitive, std::size_t max_objects) : case_sensitive_(case_sensitive), max_objects_(max_objects) {}

  Object* Make(Object::Kind kind);
  std::size_t count() const { return objects_.size(); }
  // More has been made since the last collection than was kept by it.
  bool Wants_Collection() const { return made_since_ >= threshold_; }
  bool Full() const { return objects_.size() >= max_objects_; }

  // Marks from the roots the visitor is given, frees the rest; returns the
  // number freed. `before_sweep` sees which objects survive (marked) first.
  std::size_t Collect(const std::function<void(Tracer&)>& roots,
                      const std::function<void(const Object&)>& dying = {});

 private:
  bool case_sensitive_;
  std::size_t max_objects_;
  std::size_t made_since_ = 0;
  std::size_t threshold_ = 20000;
  std::vector<std::unique_ptr<Object>> objects_;
};

}  // namespace tivolda::flash::script
