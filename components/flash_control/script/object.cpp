// Property storage of objects.
#include "object.hpp"

namespace tivolda::flash::script {

namespace {
constexpr std::size_t kIndexFrom = 12;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
}  // namespace

bool Visible_In(std::uint16_t flags, int version) {
  if ((flags & Only_From_6) && version < 6) return false;
  if ((flags & Not_In_6) && version == 6) return false;
  if ((flags & Only_From_7) && version < 7) return false;
  if ((flags & Only_From_8) && version < 8) return false;
  if ((flags & Only_From_9) && version < 9) return false;
  return true;
}

bool Exists_In(std::uint16_t flags, int version) { return !((flags & Not_In_6) && version == 6); }

bool Links_In(std::uint16_t flags, int version) {
  switch (version) {
    case 6: return !(flags & Only_From_7);
    case 7: return !(flags & Only_From_8);
    case 8: return !(flags & Only_From_9);
    default: return Visible_In(flags, version);
  }
}

bool Looks_Up_In(std::uint16_t flags, int version) { return version >= 7 || Links_In(flags, version); }

std::size_t Object::Hash::operator()(Text_View s) const {
  std::uint64_t h = 1469598103934665603ull;
  for (char16_t c : s) {
    if (fold && c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
    h = (h ^ c) * 1099511628211ull;
  }
  return static_cast<std::size_t>(h ^ (h >> 32));
}

std::size_t Object::Index_Of(Text_View name) const {
  if (index_) {
    const auto it = index_->find(name);
    return it == index_->end() ? kNone : it->second;
  }
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (Same_Name(*slots_[i].name, name)) return i;
  return kNone;
}

void Object::Reindex() {
  if (slots_.size() < kIndexFrom) {
    index_.reset();
    return;
  }
  const bool fold = !case_sensitive_;
  index_ = std::make_unique<std::unordered_map<Text_View, std::size_t, Hash, Equal>>(
      slots_.size() * 2, Hash{fold}, Equal{fold});
  for (std::size_t i = 0; i < slots_.size(); ++i) index_->emplace(Text_View(*slots_[i].name), i);
}

Property* Object::Find(Text_View name) {
  const std::size_t i = Index_Of(name);
  return i == kNone ? nullptr : &slots_[i].prop;
}

const Property* Object::Find(Text_View name) const {
  const std::size_t i = Index_Of(name);
  return i == kNone ? nullptr : &slots_[i].prop;
}

const Object::Slot* Object::Find_Slot(Text_View name) const {
  const std::size_t i = Index_Of(name);
  return i == kNone ? nullptr : &slots_[i];
}

Property& Object::Put(const Shared_Text& name, Value v, std::uint16_t flags) {
  const std::size_t i = Index_Of(*name);
  if (i != kNone) {
    Property& p = slots_[i].prop;
    p.value = std::move(v);
    p.accessor = false;
    p.getter = p.setter = nullptr;
    p.flags = flags;
    return p;
  }
  slots_.push_back(Slot{name, Property{std::move(v), nullptr, nullptr, false, flags}});
  if (index_) index_->emplace(Text_View(*slots_.back().name), slots_.size() - 1);
  else if (slots_.size() >= kIndexFrom) Reindex();
  return slots_.back().prop;
}

Property& Object::Put(Text_View name, Value v, std::uint16_t flags) {
  if (Property* p = Find(name)) {
    p->value = std::move(v);
    p->accessor = false;
    p->getter = p->setter = nullptr;
    p->flags = flags;
    return *p;
  }
  return Put(std::make_shared<const Text>(name), std::move(v), flags);
}

bool Object::Remove(Text_View name) {
  const std::size_t i = Index_Of(name);
  if (i == kNone) return false;
  slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
  if (index_) Reindex();
  return true;
}

Object::Watch* Object::Find_Watch(Text_View name) {
  for (auto& w : watches_)
    if (Same_Name(*w.name, name)) return &w;
  return nullptr;
}

void Object::Trace(Tracer& t) const {
  t.Visit(primitive_);
  for (const auto& s : slots_) {
    t.Visit(s.prop.value);
    if (s.prop.getter) t.Visit(s.prop.getter);
    if (s.prop.setter) t.Visit(s.prop.setter);
  }
  for (const auto& w : watches_) {
    if (w.callback) t.Visit(w.callback);
    t.Visit(w.user_data);
  }
  if (function_) {
    for (Object* o : function_->scope) t.Visit(o);
    if (function_->target) t.Visit(function_->target);
  }
  for (Object* o : interfaces) t.Visit(o);
  if (super_this) t.Visit(super_this);
  if (super_base) t.Visit(super_base);
  if (native_) native_->Trace(t);
}

}  // namespace tivolda::flash::script
