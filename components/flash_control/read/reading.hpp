// The state of one movie being read, shared by the tag readers: the movie
// growing, the limits and the budget it grows under, and the definitions
// that later tags still change (fonts by DefineFontInfo, buttons by
// DefineButtonCxform and DefineButtonSound).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>

#include "bit_reader.hpp"
#include "movie.hpp"
#include "reader_limits.hpp"

namespace tivolda::flash {

// Where timeline tags go: the frame being filled, of the main timeline or a clip's.
struct Timeline_Site {
  Sprite* sprite = nullptr;
  Frame* frame = nullptr;
  bool main = false;
};

struct Reading {
  Reading(Movie& m, const Reader_Limits& l) : movie(m), limits(l), budget(l.max_model_bytes), tags_left(l.max_tags) {}

  Movie& movie;
  const Reader_Limits& limits;
  Movie_Budget budget;
  std::size_t tags_left;
  bool background_set = false;
  std::unordered_map<std::uint16_t, std::shared_ptr<Font>> fonts;
  std::unordered_map<std::uint16_t, std::shared_ptr<Button>> buttons;

  // A new character under its id, charged `cost` bytes. The first definition
  // of an id stands; later ones are left out, as is any the budget cannot take.
  template <class T>
  bool Define(std::uint16_t id, std::shared_ptr<T> definition, std::size_t cost) {
    if (movie.characters.count(id) != 0 || !budget.Take(cost + kEntryCost)) return false;
    movie.characters.emplace(id, Character(std::shared_ptr<const T>(std::move(definition))));
    return true;
  }
  // The same for a definition whose parts were charged as they were read (a
  // clip's frames): it is kept even when reading it spent the budget.
  template <class T>
  bool Define_Charged(std::uint16_t id, std::shared_ptr<T> definition) {
    if (movie.characters.count(id) != 0) return false;
    budget.Take(kEntryCost);
    movie.characters.emplace(id, Character(std::shared_ptr<const T>(std::move(definition))));
    return true;
  }

  // A timeline tag added to the frame being filled, charged to the budget.
  void Add(Timeline_Site& site, Control_Tag tag, std::size_t extra_cost = 0) {
    if (site.frame == nullptr || !budget.Take(sizeof(Control_Tag) + extra_cost)) return;
    site.frame->tags.push_back(std::move(tag));
  }

  static constexpr std::size_t kEntryCost = sizeof(Character) + 32;  // a dictionary entry
};

// What the model's records take in memory, for the budget.
std::size_t Cost_Of(const std::vector<Path>& paths);
std::size_t Cost_Of(const Shape& shape);
std::size_t Cost_Of(const Fill_Style& fill);

}  // namespace tivolda::flash
