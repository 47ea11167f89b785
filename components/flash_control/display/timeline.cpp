// Carrying out a timeline's frames: placements, moves, replacements and
// removals, actions and sounds handed on, and the rebuild when a timeline
// goes back. The rules, where Adobe's player differs from the format's text,
// are Adobe's:
// - a placement at a depth already taken is left out (the first stands);
// - a move that names a character of another kind keeps the old one;
//   a shape, morph or static text of the same kind takes the new
//   definition in place; a movie clip stays as it is; a button or edit text is placed anew with
//   the old one's properties;
// - going back (a loop too) rebuilds the frame: an instance placed by the
//   same frame's tag and still standing in the frame gone to is kept (a clip
//   keeps its own play head); the others go and the missing are placed.
#include <map>
#include <variant>

#include "display_tree.hpp"

namespace tivolda::flash {

namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

bool Graphic(Instance_Kind k) {
  return k == Instance_Kind::Shape || k == Instance_Kind::Morph || k == Instance_Kind::Static_Text;
}

// A graphic instance given another definition of its kind.
void Swap_Definition(Instance& instance, const Character& c, std::uint16_t id) {
  if (auto* s = As<Shape_Instance>(&instance)) s->shape = std::get<std::shared_ptr<const Shape>>(c);
  if (auto* m = As<Morph_Instance>(&instance)) m->morph = std::get<std::shared_ptr<const Morph_Shape>>(c);
  if (auto* t = As<Static_Text_Instance>(&instance)) t->text = std::get<std::shared_ptr<const Static_Text>>(c);
  instance.character_id = id;
}

// A placement's fields as they stand after every tag up to a frame.
struct Slot {
  std::uint16_t character = 0;
  std::size_t placed_frame = 0;
  Place_Object fields;
};

template <class T>
bool Set(T& to, const T& value) {
  if (to == value) return false;
  to = value;
  return true;
}

bool Same_Filters(const std::vector<Filter>& a, const std::vector<Filter>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].kind != b[i].kind || a[i].blur_x != b[i].blur_x || a[i].blur_y != b[i].blur_y ||
        a[i].color != b[i].color || a[i].distance != b[i].distance || a[i].angle != b[i].angle ||
        a[i].strength != b[i].strength || a[i].passes != b[i].passes)
      return false;
  return true;
}

// The fields a placement gives, onto an instance; `reset` sets what it does
// not give to the defaults (a rebuilt frame). True when anything changed.
bool Apply_Fields(Instance& i, const Place_Object& p, bool reset) {
  bool changed = false;
  if (!i.script_transformed) {
    if (p.matrix || reset) changed |= Set(i.matrix, p.matrix.value_or(Matrix{}));
    if (p.color || reset) changed |= Set(i.color, p.color.value_or(Color_Transform{}));
  }
  if (p.ratio || reset) changed |= Set(i.ratio, p.ratio.value_or(0));
  if (p.name) i.name = *p.name;
  if (p.clip_depth || reset) {
    const std::optional<std::int32_t> clip =
        p.clip_depth ? std::optional<std::int32_t>(*p.clip_depth) : std::optional<std::int32_t>();
    changed |= Set(i.clip_depth, clip);
  }
  if (p.filters || reset) {
    const std::vector<Filter>& f = p.filters ? *p.filters : std::vector<Filter>{};
    if (!Same_Filters(i.filters, f)) {
      i.filters = f;
      changed = true;
    }
  }
  if (p.blend || reset) changed |= Set(i.blend, p.blend.value_or(Blend_Mode::Normal));
  if (p.cache_as_bitmap || reset) changed |= Set(i.cache_as_bitmap, p.cache_as_bitmap.value_or(false));
  if (!p.clip_actions.empty()) i.clip_actions = p.clip_actions;
  return changed;
}

// Later fields over earlier ones.
void Merge(Place_Object& into, const Place_Object& p) {
  if (p.matrix) into.matrix = p.matrix;
  if (p.color) into.color = p.color;
  if (p.ratio) into.ratio = p.ratio;
  if (p.name) into.name = p.name;
  if (p.clip_depth) into.clip_depth = p.clip_depth;
  if (p.filters) into.filters = p.filters;
  if (p.blend) into.blend = p.blend;
  if (p.cache_as_bitmap) into.cache_as_bitmap = p.cache_as_bitmap;
  if (!p.clip_actions.empty()) into.clip_actions = p.clip_actions;
}

}  // namespace

bool Display_Tree::Take_Work(std::size_t units) {
  if (work_left_ < units) {
    work_left_ = 0;
    return false;
  }
  work_left_ -= units;
  return true;
}

int Display_Tree::Nesting_Of(const Instance* instance) const {
  int n = 0;
  for (const Instance* i = instance; i != nullptr && n <= limits_.max_nesting; i = i->parent) ++n;
  return n;
}

std::size_t Display_Tree::Count(const Instance& instance) const {
  std::size_t n = 1;
  if (const Display_List* list = instance.children())
    for (const auto& [d, child] : *list) n += Count(*child);
  return n;
}

std::shared_ptr<Instance> Display_Tree::Create(const Character& character, std::uint16_t id, int nesting) {
  if (nesting > limits_.max_nesting || live_ >= limits_.max_instances || !Take_Work()) return nullptr;
  std::shared_ptr<Instance> instance = Make_Instance(character);
  if (!instance) return nullptr;
  instance->character_id = id;
  instance->born_tick = tick_;
  return instance;
}

void Display_Tree::Insert(Display_List& list, Instance& parent, std::int32_t depth, std::shared_ptr<Instance> instance) {
  instance->parent = &parent;
  instance->depth = depth;
  instance->serial = ++serials_;
  ++live_;
  ++generation_;
  list[depth] = std::move(instance);
}

// What a new instance shows first: a clip its first frame, a button its up state.
void Display_Tree::Start(Instance& instance, int nesting) {
  if (auto* clip = As<Movie_Clip>(&instance)) {
    // The order frames run clips in (a clip before those it places).
    if (instance.parent && instance.parent->children()) {
      const auto at = instance.parent->children()->find(instance.depth);
      if (at != instance.parent->children()->end() && at->second.get() == &instance)
        order_.push_back(std::static_pointer_cast<Movie_Clip>(at->second));
    }
    if (!clip->first_frame_waits) Carry_Out(*clip, 0, true);
  } else if (auto* button = As<Button_Instance>(&instance)) {
    Show_State(*button, Button_State::Up, nesting);
  }
  if (events_) events_->Placed(instance);
}

void Display_Tree::Erase(Display_List& list, Display_List::iterator at) {
  std::shared_ptr<Instance> gone = at->second;
  if (events_) events_->Removed(*gone);
  live_ -= std::min(live_, Count(*gone));
  // A hook may have changed the list: find the instance again.
  const auto again = list.find(gone->depth);
  if (again != list.end() && again->second == gone) list.erase(again);
  gone->parent = nullptr;
  ++generation_;
}

void Display_Tree::Place_Tag(Movie_Clip& clip, const Place_Object& place, std::size_t frame) {
  Display_List& list = clip.list;
  const std::int32_t depth = place.depth;
  const auto at = list.find(depth);
  const int nesting = Nesting_Of(&clip) + 1;
  const Movie& movie = Movie_Of(clip);
  if (!place.move) {
    if (at != list.end() || !place.character) return;  // the first placement at a depth stands
    const auto found = movie.characters.find(*place.character);
    if (found == movie.characters.end()) return;
    std::shared_ptr<Instance> instance = Create(found->second, found->first, nesting);
    if (!instance) return;
    Apply_Fields(*instance, place, true);
    instance->placed_frame = frame;
    Instance& placed = *instance;
    Insert(list, clip, depth, std::move(instance));
    Start(placed, nesting);
    return;
  }
  if (at == list.end()) return;  // nothing there to move
  std::shared_ptr<Instance> current = at->second;
  if (place.character && *place.character != current->character_id) {
    const auto found = movie.characters.find(*place.character);
    const auto kind = found != movie.characters.end() ? Kind_Of(found->second) : std::nullopt;
    // A movie clip stays itself (Adobe's player neither replaces nor restarts it).
    if (kind && *kind == current->kind() && *kind != Instance_Kind::Clip) {
      if (Graphic(*kind)) {
        Swap_Definition(*current, found->second, found->first);
        ++generation_;
      } else if (std::shared_ptr<Instance> replacement = Create(found->second, found->first, nesting)) {
        replacement->matrix = current->matrix;
        replacement->color = current->color;
        replacement->ratio = current->ratio;
        replacement->name = current->name;
        replacement->clip_depth = current->clip_depth;
        replacement->filters = current->filters;
        replacement->blend = current->blend;
        replacement->placed_frame = frame;
        Erase(list, list.find(depth));
        Instance& placed = *replacement;
        current = replacement;
        Apply_Fields(placed, place, false);
        Insert(list, clip, depth, std::move(replacement));
        Start(placed, nesting);
        return;
      }
    }
  }
  if (Apply_Fields(*current, place, false)) ++generation_;
}

void Display_Tree::Frame_Tag(Movie_Clip& clip, const Control_Tag& tag, std::size_t frame, bool actions) {
  std::visit(Overloaded{
                 [&](const Place_Object& p) { Place_Tag(clip, p, frame); },
                 [&](const Remove_Object& r) {
                   const auto at = clip.list.find(r.depth);
                   if (at != clip.list.end()) Erase(clip.list, at);
                 },
                 [&](const Do_Action& a) {
                   if (actions && events_) events_->Frame_Actions(clip, frame, a.actions);
                 },
                 [&](const Do_Init_Action& a) {
                   if (init_actions_done_.insert({&Movie_Of(clip), a.sprite}).second && events_)
                     events_->Init_Actions(a.sprite, a.actions);
                 },
                 [&](const Set_Background& b) {
                   if (&clip == root_.get() && background_ != b.color) {
                     background_ = b.color;
                     ++generation_;
                   }
                 },
                 [&](const auto&) {
                   if (actions && events_) events_->Sound_Tag(clip, tag);
                 },
             },
             tag);
}

void Display_Tree::Carry_Out(Movie_Clip& clip, std::size_t frame, bool actions) {
  if (frame >= clip.frame_count()) return;
  clip.frame = frame;
  const std::shared_ptr<const Sprite> sprite = clip.sprite;  // held: a hook may replace the clip's
  for (const Control_Tag& tag : sprite->frames[frame].tags) {
    if (!Take_Work()) break;
    Frame_Tag(clip, tag, frame, actions);
  }
}

void Display_Tree::Rebuild(Movie_Clip& clip, std::size_t frame) {
  const std::shared_ptr<const Sprite> sprite = clip.sprite;
  if (frame >= sprite->frames.size()) return;
  const Movie& movie = Movie_Of(clip);
  // The timeline's placements as they stand at `frame`.
  std::map<std::int32_t, Slot> slots;
  for (std::size_t f = 0; f <= frame; ++f) {
    for (const Control_Tag& tag : sprite->frames[f].tags) {
      if (!Take_Work()) break;
      if (const auto* r = std::get_if<Remove_Object>(&tag)) {
        slots.erase(r->depth);
        continue;
      }
      if (const auto* d = std::get_if<Do_Init_Action>(&tag)) {
        if (init_actions_done_.insert({&movie, d->sprite}).second && events_)
          events_->Init_Actions(d->sprite, d->actions);
        continue;
      }
      const auto* p = std::get_if<Place_Object>(&tag);
      if (p == nullptr) continue;
      const auto at = slots.find(p->depth);
      if (!p->move) {
        if (at == slots.end() && p->character && movie.characters.count(*p->character) != 0)
          slots[p->depth] = Slot{*p->character, f, *p};
        continue;
      }
      if (at == slots.end()) continue;
      Slot& slot = at->second;
      if (p->character && *p->character != slot.character) {
        const auto now = movie.characters.find(slot.character), next = movie.characters.find(*p->character);
        if (now != movie.characters.end() && next != movie.characters.end() &&
            Kind_Of(now->second) == Kind_Of(next->second) && Kind_Of(now->second) != Instance_Kind::Clip) {
          if (!Graphic(*Kind_Of(next->second))) slot.placed_frame = f;  // placed anew
          slot.character = *p->character;
        }
      }
      Merge(slot.fields, *p);
    }
  }
  // What stands in both frames stays; the rest of the timeline's goes.
  for (auto it = clip.list.begin(); it != clip.list.end();) {
    const std::shared_ptr<Instance> child = it->second;
    const auto slot = slots.find(it->first);
    ++it;
    if (!child->placed_by_timeline) continue;
    bool keep = false;
    if (slot != slots.end() && slot->second.placed_frame == child->placed_frame) {
      const auto found = movie.characters.find(slot->second.character);
      if (slot->second.character == child->character_id) {
        keep = true;
      } else if (found != movie.characters.end() && Kind_Of(found->second) == child->kind() &&
                 Graphic(child->kind())) {
        Swap_Definition(*child, found->second, found->first);
        ++generation_;
        keep = true;
      }
    }
    if (keep) {
      if (Apply_Fields(*child, slot->second.fields, true)) ++generation_;
      slots.erase(slot);
    } else {
      const auto at = clip.list.find(child->depth);
      if (at != clip.list.end() && at->second == child) Erase(clip.list, at);
    }
  }
  clip.frame = frame;
  const int nesting = Nesting_Of(&clip) + 1;
  const auto place_slot = [&](std::int32_t depth, const Slot& slot) {
    if (clip.list.count(depth) != 0) return;  // a script's instance stands there
    std::shared_ptr<Instance> instance = Create(movie.characters.at(slot.character), slot.character, nesting);
    if (!instance) return;
    Apply_Fields(*instance, slot.fields, true);
    instance->placed_frame = slot.placed_frame;
    Instance& placed = *instance;
    Insert(clip.list, clip, depth, std::move(instance));
    Start(placed, nesting);
  };
  // What earlier frames placed first; then the frame arrived at, its
  // placements, actions and sounds in the order of its tags (as Adobe's
  // player runs a frame's actions and the load events of what it places).
  for (auto& [depth, slot] : slots)
    if (slot.placed_frame != frame) place_slot(depth, slot);
  for (const Control_Tag& tag : sprite->frames[frame].tags) {
    if (const auto* p = std::get_if<Place_Object>(&tag)) {
      const auto at = slots.find(p->depth);
      if (at != slots.end() && at->second.placed_frame == frame) {
        place_slot(at->first, at->second);
        slots.erase(at);
      }
    } else if (!std::holds_alternative<Remove_Object>(tag)) {
      Frame_Tag(clip, tag, frame, true);
    }
  }
}

}  // namespace tivolda::flash
