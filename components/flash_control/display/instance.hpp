// The objects of the display tree: one instance for each placed character.
// A movie clip has its own timeline, play head and depth-ordered children;
// a button shows the children of its current state. Instances are shared
// pointers so that a script engine may hold weak references to them; the
// tree owns them through its clips' child maps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "characters.hpp"
#include "drawing.hpp"

namespace tivolda::flash {

class Movie_Clip;
class Edit_Field;  // text/edit_text.hpp: a field as scripts change it

enum class Instance_Kind : std::uint8_t { Shape, Morph, Static_Text, Edit_Text, Button, Clip };

// Buttons show one of three states; the hit area is not drawn.
enum class Button_State : std::uint8_t { Up, Over, Down };

class Instance;
// Children by depth, drawn from the lowest. Timeline depths are the file's
// (1..65535); scripts may use others, negative ones included.
using Display_List = std::map<std::int32_t, std::shared_ptr<Instance>>;

class Instance {
 public:
  virtual ~Instance() = default;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  Instance_Kind kind() const { return kind_; }
  std::uint64_t serial = 0;  // unique in its tree, never reused: a key for what hosts keep per instance
  std::uint16_t character_id = 0;
  std::int32_t depth = 0;
  std::string name;  // UTF-8
  Instance* parent = nullptr;  // a clip, or the button whose state shows it; null once removed

  Matrix matrix;
  Color_Transform color;
  std::uint16_t ratio = 0;
  std::optional<std::int32_t> clip_depth;  // a mask over the depths above it, up to this one
  std::vector<Filter> filters;
  Blend_Mode blend = Blend_Mode::Normal;
  bool cache_as_bitmap = false;
  bool visible = true;
  Span clip_actions;  // the placement's CLIPACTIONS record, for a script engine

  // Timeline bookkeeping: placed by its parent's timeline, by the tag of
  // that frame (0-based); a script that moves it takes it from the timeline.
  bool placed_by_timeline = true;
  std::size_t placed_frame = 0;
  bool script_transformed = false;
  std::uint64_t born_tick = 0;

  // The children drawn inside this instance (clips and buttons), or null.
  virtual Display_List* children() { return nullptr; }
  const Display_List* children() const { return const_cast<Instance*>(this)->children(); }

 protected:
  explicit Instance(Instance_Kind kind) : kind_(kind) {}

 private:
  Instance_Kind kind_;
};

class Shape_Instance final : public Instance {
 public:
  static constexpr Instance_Kind kKind = Instance_Kind::Shape;
  explicit Shape_Instance(std::shared_ptr<const Shape> s) : Instance(Instance_Kind::Shape), shape(std::move(s)) {}
  std::shared_ptr<const Shape> shape;
};

// A morph shape drawn at its ratio: the shape in between, made when the
// ratio changes.
class Morph_Instance final : public Instance {
 public:
  static constexpr Instance_Kind kKind = Instance_Kind::Morph;
  explicit Morph_Instance(std::shared_ptr<const Morph_Shape> m) : Instance(Instance_Kind::Morph), morph(std::move(m)) {}
  std::shared_ptr<const Morph_Shape> morph;
  // The shape at `ratio` (made on first use after a change).
  const Shape& Current() const;

 private:
  mutable std::shared_ptr<const Shape> current_;
  mutable std::uint16_t current_ratio_ = 0;
};

class Static_Text_Instance final : public Instance {
 public:
  static constexpr Instance_Kind kKind = Instance_Kind::Static_Text;
  explicit Static_Text_Instance(std::shared_ptr<const Static_Text> t)
      : Instance(Instance_Kind::Static_Text), text(std::move(t)) {}
  std::shared_ptr<const Static_Text> text;
};

class Edit_Text_Instance final : public Instance {
 public:
  static constexpr Instance_Kind kKind = Instance_Kind::Edit_Text;
  explicit Edit_Text_Instance(std::shared_ptr<const Edit_Text> t)
      : Instance(Instance_Kind::Edit_Text), definition(std::move(t)), text(definition->initial_text),
        html(definition->html), bounds(definition->bounds) {}
  std::shared_ptr<const Edit_Text> definition;
  std::string text;  // what it shows now (UTF-8; HTML when html)
  bool html = false;
  std::uint64_t text_generation = 0;  // counts changes of the text, for layout caches
  // Once scripts reach the field: its live settings and styled text, drawn
  // in place of `text`, and its bounds after auto size (twips).
  std::shared_ptr<Edit_Field> live;
  Rect bounds;
};

class Button_Instance final : public Instance {
 public:
  static constexpr Instance_Kind kKind = Instance_Kind::Button;
  // Where the mouse is towards the button: away, over it, pressed on it and
  // over it, pressed on it and away.
  enum class Phase : std::uint8_t { Idle, Over_Up, Over_Down, Out_Down };

  explicit Button_Instance(std::shared_ptr<const Button> b) : Instance(Instance_Kind::Button), button(std::move(b)) {}
  std::shared_ptr<const Button> button;
  Phase phase = Phase::Idle;
  Button_State state = Button_State::Up;
  Display_List shown;  // the children of the current state's records
  Display_List* children() override { return &shown; }
};

class Movie_Clip final : public Instance {
 public:
  static constexpr Instance_Kind kKind = Instance_Kind::Clip;
  explicit Movie_Clip(std::shared_ptr<const Sprite> s) : Instance(Instance_Kind::Clip), sprite(std::move(s)) {}
  std::shared_ptr<const Sprite> sprite;
  std::size_t frame = 0;  // the play head, 0-based
  bool playing = true;
  Display_List list;
  Display_List* children() override { return &list; }
  std::shared_ptr<Drawing> drawing;  // what scripts drew, under the children; null: nothing

  // What scripts drew, or null.
  std::shared_ptr<const Shape> Drawn() const { return drawing && !drawing->empty() ? drawing->shape() : nullptr; }
  // Where the mouse is towards it while it acts as a button (Clip_Buttons).
  Button_Instance::Phase button_phase = Button_Instance::Phase::Idle;

  std::size_t frame_count() const { return sprite->frames.size(); }
  // The first frame with this label (as written), or none.
  std::optional<std::size_t> Frame_Of_Label(const std::string& label) const;
  // The child of that instance name (as written), or null.
  Instance* Child_Named(const std::string& child_name) const;
};

// An instance as the class of its kind, or null when it is of another kind.
template <class T>
T* As(Instance* i) {
  return i && i->kind() == T::kKind ? static_cast<T*>(i) : nullptr;
}

// A new instance of a character, or null for a character that is not
// displayed (fonts, sounds, bitmaps placed by themselves).
std::shared_ptr<Instance> Make_Instance(const Character& character);

// Which kind of instance a character makes, when it makes one.
std::optional<Instance_Kind> Kind_Of(const Character& character);

}  // namespace tivolda::flash
