// Mark and sweep over the heap's objects.
#include "heap.hpp"

#include <algorithm>

namespace tivolda::flash::script {

namespace {

class Marker final : public Tracer {
 public:
  void Drain() {
    while (!work_.empty()) {
      Object* o = work_.back();
      work_.pop_back();
      o->Trace(*this);
    }
  }

 protected:
  void Mark(Object* o) override {
    if (o->marked) return;
    o->marked = true;
    work_.push_back(o);
  }

 private:
  std::vector<Object*> work_;
};

}  // namespace

Object* Heap::Make(Object::Kind kind) {
  objects_.push_back(std::make_unique<Object>(kind, case_sensitive_));
  ++made_since_;
  return objects_.back().get();
}

std::size_t Heap::Collect(const std::function<void(Tracer&)>& roots,
                          const std::function<void(const Object&)>& dying) {
  for (auto& o : objects_) o->marked = false;
  Marker marker;
  roots(marker);
  marker.Drain();
  if (dying)
    for (const auto& o : objects_)
      if (!o->marked) dying(*o);
  const auto live = std::partition(objects_.begin(), objects_.end(), [](const auto& o) { return o->marked; });
  const auto freed = static_cast<std::size_t>(objects_.end() - live);
  objects_.erase(live, objects_.end());
  made_since_ = 0;
  threshold_ = std::max<std::size_t>(20000, objects_.size());
  return freed;
}

}  // namespace tivolda::flash::script
