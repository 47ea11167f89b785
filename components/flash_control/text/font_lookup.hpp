// How text finds a movie's embedded fonts: by character id (static text
// records, a field's own font) and by name and style (a face an HTML <font>
// tag or a TextFormat names). Font_Table indexes a movie's fonts once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "characters.hpp"
#include "movie.hpp"

namespace tivolda::flash {

struct Font_Lookup {
  std::function<const Font*(std::uint16_t id)> by_id;
  // May be empty: no font is then found by name.
  std::function<const Font*(const std::string& name, bool bold, bool italic)> by_name;
};

class Font_Table {
 public:
  Font_Table() = default;
  explicit Font_Table(const Movie& movie);
  void Add(std::uint16_t id, const Font* font);
  const Font* Find(std::uint16_t id) const;
  // Among fonts of that name and style, the one with the most glyphs
  // (the lowest id when they tie); names compare without case.
  const Font* Find(const std::string& name, bool bold, bool italic) const;
  // Refers to this table, which must outlive it.
  Font_Lookup Lookup() const;

 private:
  std::map<std::uint16_t, const Font*> by_id_;
  std::map<std::tuple<std::string, bool, bool>, std::pair<std::uint16_t, const Font*>> by_name_;
};

}  // namespace tivolda::flash
