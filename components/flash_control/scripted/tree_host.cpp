// The display tree as the script machine asks for it: levels, parents and
// children by name, names, timelines, clips made and removed, depths.
// Depths are ActionScript's: the file's depth less 16384.
#include "scripted_movie.hpp"

#include "value.hpp"

namespace tivolda::flash {

namespace {

constexpr std::int32_t kDepthOffset = 16384;

std::string Utf8(std::u16string_view s) { return script::To_Utf8(s); }
std::u16string Utf16(const std::string& s) { return script::From_Utf8(s); }

}  // namespace

// The root has the fixed id 1, and 0 stands for no clip. Level 0 is the only one there is.
Scripted_Movie::Clip_Id Scripted_Movie::Level(int n) { return n == 0 && root_ ? 1 : 0; }

std::optional<int> Scripted_Movie::Level_Number(Clip_Id id) {
  if (id == 1) return 0;
  return std::nullopt;
}

Scripted_Movie::Clip_Id Scripted_Movie::Parent(Clip_Id id) {
  Instance* i = Find(id);
  if (!i || id == 1) return 0;
  const Entry& e = entries_[id];
  // A clip waiting for its unload handlers has lost its link to the parent, so the one noted at
  // removal is given.
  if (e.unloading && !i->parent) return e.removed_parent;
  return i->parent ? Id_Of(*i->parent) : 0;
}

Scripted_Movie::Clip_Id Scripted_Movie::Child(Clip_Id parent, std::u16string_view name, bool case_sensitive) {
  Instance* p = Find(parent);
  if (!p || !p->children()) return 0;
  const std::string n = Utf8(name);
  const auto named = [&](const Instance& i) {
    // Instances without a name are not found, even when an empty name is asked for.
    return !i.name.empty() && (case_sensitive ? i.name == n : script::Equal_Folded(Utf16(i.name), name));
  };
  // Inside a removed clip only what waits for its unload handlers is left.
  const auto pe = entries_.find(parent);
  const bool removed = parent != 1 && pe != entries_.end() && pe->second.unloading;
  // The walk goes by depth, so of two children with the same name the lower one is found.
  for (auto& [depth, child] : *p->children()) {
    if (!named(*child)) continue;
    if (!removed) return Id_Of(*child);
    const auto id = ids_.find(child.get());
    if (id != ids_.end() && entries_[id->second].unloading) return id->second;
  }
  // A removed clip waiting for its unload handlers is still found by its name.
  for (const Clip_Id id : unloading_) {
    const Entry& e = entries_[id];
    if (e.unloading && e.removed_parent == parent && named(*e.unloading)) return id;
  }
  return 0;
}

std::vector<Scripted_Movie::Clip_Id> Scripted_Movie::Children(Clip_Id id) {
  std::vector<Clip_Id> out;
  Instance* p = Find(id);
  if (!p || !p->children()) return out;
  for (auto& [depth, child] : *p->children())
    if (!child->name.empty()) out.push_back(Id_Of(*child));
  return out;
}

bool Scripted_Movie::Exists(Clip_Id id) { return Find(id) != nullptr; }

script::Clip_Kind Scripted_Movie::Kind(Clip_Id id) {
  Instance* i = Find(id);
  // An id that finds nothing is also reported as a movie clip; Exists tells the two apart.
  if (!i) return script::Clip_Kind::Movie_Clip;
  switch (i->kind()) {
    case Instance_Kind::Clip: return script::Clip_Kind::Movie_Clip;
    case Instance_Kind::Button: return script::Clip_Kind::Button;
    case Instance_Kind::Edit_Text: return script::Clip_Kind::Text_Field;
    default: return script::Clip_Kind::Other;
  }
}

std::u16string Scripted_Movie::Name(Clip_Id id) {
  Instance* i = Find(id);
  return i ? Utf16(i->name) : std::u16string();
}

void Scripted_Movie::Set_Name(Clip_Id id, std::u16string_view name) {
  if (Instance* i = Find(id)) i->name = Utf8(name);
}

std::u16string Scripted_Movie::Export_Name(Clip_Id id) {
  Instance* i = Find(id);
  // What a script made from nothing has no character and so no export name.
  if (!i || !i->character_id) return {};
  for (const auto& [name, character] : movie_->exports)
    if (character == i->character_id) return Utf16(name);
  return {};
}

// The same for every clip: the length of the whole file.
double Scripted_Movie::Bytes_Total(Clip_Id) { return movie_->file_length; }

void Scripted_Movie::Goto_Frame(Clip_Id id, std::uint32_t frame, bool play) {
  // Scripts count frames from 1 and the tree from 0; frame 0 is ignored.
  if (Movie_Clip* c = Clip(id); c && frame >= 1) tree_->Go_To(*c, frame - 1, play);
}

std::optional<std::uint32_t> Scripted_Movie::Frame_Of_Label(Clip_Id id, std::u16string_view label) {
  Movie_Clip* c = Clip(id);
  if (!c) return std::nullopt;
  for (std::size_t f = 0; f < c->sprite->frames.size(); ++f)
    for (const std::string& l : c->sprite->frames[f].labels)
      if (script::Equal_Folded(Utf16(l), label)) return static_cast<std::uint32_t>(f + 1);
  return std::nullopt;
}

void Scripted_Movie::Play(Clip_Id id) {
  if (Movie_Clip* c = Clip(id)) c->playing = true;
}

void Scripted_Movie::Stop(Clip_Id id) {
  if (Movie_Clip* c = Clip(id)) c->playing = false;
}

std::vector<Span> Scripted_Movie::Frame_Actions(Clip_Id id, std::uint32_t frame) {
  std::vector<Span> out;
  Movie_Clip* c = Clip(id);
  // Frames count from 1 here, and one outside the timeline gives an empty list.
  if (!c || frame < 1 || frame > c->sprite->frames.size()) return out;
  for (const Control_Tag& t : c->sprite->frames[frame - 1].tags)
    if (const auto* a = std::get_if<Do_Action>(&t)) out.push_back(a->actions);
  return out;
}

Scripted_Movie::Clip_Id Scripted_Movie::Duplicate(Clip_Id id, std::u16string_view name, std::int32_t depth) {
  Instance* i = Find(id);
  Movie_Clip* parent = i ? As<Movie_Clip>(i->parent) : nullptr;
  const Movie_Clip* source = As<Movie_Clip>(i);
  // The root has no parent and cannot be copied, nor can a text field made by a script, which has
  // neither a character nor a sprite.
  if (!i || !parent || (!i->character_id && !source)) return 0;
  // The copy takes the original's place on the stage, colours, clip events and drawing.
  const auto copy = [i, source](Instance& made) {
    made.matrix = i->matrix;
    made.color = i->color;
    made.clip_actions = i->clip_actions;
    if (auto* clip = As<Movie_Clip>(&made); clip && source && source->drawing)
      clip->drawing = std::make_shared<Drawing>(*source->drawing);
  };
  return Make_By_Script(*parent, depth, [&](Movie_Clip& p, std::int32_t d) -> Instance* {
    // With a character the tree builds the instance and is handed `copy` to fill it in. The other
    // way has no such hook, so there the copy is filled in before it is placed.
    if (i->character_id) return tree_->Place(p, d, i->character_id, Utf8(name), copy);
    auto clip = std::make_shared<Movie_Clip>(source->sprite);  // a clip a script made empty
    copy(*clip);
    return tree_->Place_Instance(p, d, std::move(clip), Utf8(name));
  });
}

Scripted_Movie::Clip_Id Scripted_Movie::Attach(Clip_Id parent, std::u16string_view export_name, std::u16string_view name,
                                               std::int32_t depth) {
  Movie_Clip* p = Clip(parent);
  if (!p) return 0;
  const auto it = movie_->exports.find(Utf8(export_name));
  // An export name that is not in the movie makes nothing and gives 0.
  if (it == movie_->exports.end()) return 0;
  return Make_By_Script(*p, depth, [&](Movie_Clip& into, std::int32_t d) {
    return tree_->Place(into, d, it->second, Utf8(name));
  });
}

Scripted_Movie::Clip_Id Scripted_Movie::Create_Empty(Clip_Id parent, std::u16string_view name, std::int32_t depth) {
  Movie_Clip* p = Clip(parent);
  if (!p) return 0;
  return Make_By_Script(*p, depth, [&](Movie_Clip& into, std::int32_t d) {
    auto sprite = std::make_shared<Sprite>();
    // One empty frame, so that frame 1 exists.
    sprite->frames.resize(1);
    return tree_->Place_Instance(into, d, std::make_shared<Movie_Clip>(sprite), Utf8(name));
  });
}

Scripted_Movie::Clip_Id Scripted_Movie::Make_By_Script(Movie_Clip& parent, std::int32_t depth,
                                                       const std::function<Instance*(Movie_Clip&, std::int32_t)>& make) {
  // The outer values are put back afterwards, because making one clip may lead to another being
  // made before `make` returns.
  const Instance* outer_parent = making_parent_;
  const std::int32_t outer_depth = making_depth_;
  making_parent_ = &parent;
  // The place being filled, in the tree's depths: a script's 5 is 16389.
  making_depth_ = depth + kDepthOffset;
  Instance* made = make(parent, depth + kDepthOffset);
  making_parent_ = outer_parent;
  making_depth_ = outer_depth;
  return made ? Id_Of(*made) : 0;
}

void Scripted_Movie::Remove(Clip_Id id) {
  if (Instance* i = Find(id)) tree_->Remove(*i);
}

std::int32_t Scripted_Movie::Depth(Clip_Id id) {
  Instance* i = Find(id);
  if (!i) return 0;
  if (const auto e = entries_.find(id); e != entries_.end() && e->second.unloading && e->second.removed_depth)
    return *e->second.removed_depth;
  return i->depth - kDepthOffset;
}

void Scripted_Movie::Swap_Depth(Clip_Id id, std::int32_t depth) {
  Instance* i = Find(id);
  Movie_Clip* parent = i ? As<Movie_Clip>(i->parent) : nullptr;
  if (parent) {
    tree_->Swap_Depths(*parent, i->depth, depth + kDepthOffset);
  } else if (i) {
    i->depth = depth + kDepthOffset;  // a movie's root stands alone: only its number changes
  }
}

Scripted_Movie::Clip_Id Scripted_Movie::At_Depth(Clip_Id parent, std::int32_t depth) {
  Instance* p = Find(parent);
  if (!p || !p->children()) return 0;
  // Finds the child whether or not it has a name.
  const auto it = p->children()->find(depth + kDepthOffset);
  return it == p->children()->end() ? 0 : Id_Of(*it->second);
}

std::int32_t Scripted_Movie::Next_Highest_Depth(Clip_Id id) {
  Instance* p = Find(id);
  if (!p || !p->children() || p->children()->empty()) return 0;
  // The last entry has the highest depth. 16389 gives 6; with only timeline children, say at 5,
  // the sum is negative and 0 is given.
  return std::max(0, p->children()->rbegin()->first + 1 - kDepthOffset);
}

}  // namespace tivolda::flash
