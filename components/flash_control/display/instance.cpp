// Instances: what each character makes when placed, labels and names.
#include "instance.hpp"

#include <iterator>
#include <variant>

#include "morph.hpp"

namespace tivolda::flash {

namespace {

// The instance each alternative of Character makes, in the variant's order.
constexpr std::optional<Instance_Kind> kKinds[] = {
    Instance_Kind::Shape,       Instance_Kind::Morph,  std::nullopt /* bitmap */, std::nullopt /* font */,
    Instance_Kind::Static_Text, Instance_Kind::Edit_Text, Instance_Kind::Button,  std::nullopt /* sound */,
    Instance_Kind::Clip};
static_assert(std::size(kKinds) == std::variant_size_v<Character>);

template <class T, class I>
std::shared_ptr<Instance> Make(const Character& c) {
  return std::make_shared<I>(std::get<std::shared_ptr<const T>>(c));
}

}  // namespace

const Shape& Morph_Instance::Current() const {
  if (!current_ || current_ratio_ != ratio) {
    current_ = std::make_shared<const Shape>(Shape_At_Ratio(*morph, ratio));
    current_ratio_ = ratio;
  }
  return *current_;
}

std::optional<std::size_t> Movie_Clip::Frame_Of_Label(const std::string& label) const {
  for (std::size_t i = 0; i < sprite->frames.size(); ++i)
    for (const std::string& l : sprite->frames[i].labels)
      if (l == label) return i;
  return std::nullopt;
}

Instance* Movie_Clip::Child_Named(const std::string& child_name) const {
  for (const auto& [d, child] : list)
    if (child->name == child_name) return child.get();
  return nullptr;
}

std::optional<Instance_Kind> Kind_Of(const Character& character) { return kKinds[character.index()]; }

std::shared_ptr<Instance> Make_Instance(const Character& character) {
  const auto kind = Kind_Of(character);
  if (!kind) return nullptr;
  switch (*kind) {
    case Instance_Kind::Shape:
      return Make<Shape, Shape_Instance>(character);
    case Instance_Kind::Morph:
      return Make<Morph_Shape, Morph_Instance>(character);
    case Instance_Kind::Static_Text:
      return Make<Static_Text, Static_Text_Instance>(character);
    case Instance_Kind::Edit_Text:
      return Make<Edit_Text, Edit_Text_Instance>(character);
    case Instance_Kind::Button:
      return Make<Button, Button_Instance>(character);
    case Instance_Kind::Clip:
      return Make<Sprite, Movie_Clip>(character);
  }
  return nullptr;
}

}  // namespace tivolda::flash
