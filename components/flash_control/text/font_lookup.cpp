// Font_Table: a movie's fonts by id and by lower-cased name and style.
#include "font_lookup.hpp"

#include <algorithm>
#include <cctype>

namespace tivolda::flash {
namespace {

std::string Lowered(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  return s;
}

}  // namespace

Font_Table::Font_Table(const Movie& movie) {
  for (const auto& [id, character] : movie.characters)
    if (const auto* font = std::get_if<std::shared_ptr<const Font>>(&character)) Add(id, font->get());
}

void Font_Table::Add(std::uint16_t id, const Font* font) {
  if (font == nullptr) return;
  by_id_[id] = font;
  const auto key = std::make_tuple(Lowered(font->name), font->bold, font->italic);
  const auto [it, added] = by_name_.emplace(key, std::make_pair(id, font));
  if (added) return;
  // Ids arrive in any order: keep the fuller font, the lower id on a tie.
  const auto [held_id, held] = it->second;
  if (font->glyphs.size() > held->glyphs.size() || (font->glyphs.size() == held->glyphs.size() && id < held_id))
    it->second = {id, font};
}

const Font* Font_Table::Find(std::uint16_t id) const {
  const auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : it->second;
}

const Font* Font_Table::Find(const std::string& name, bool bold, bool italic) const {
  const auto it = by_name_.find(std::make_tuple(Lowered(name), bold, italic));
  return it == by_name_.end() ? nullptr : it->second.second;
}

Font_Lookup Font_Table::Lookup() const {
  return {[this](std::uint16_t id) { return Find(id); },
          [this](const std::string& name, bool bold, bool italic) { return Find(name, bold, italic); }};
}

}  // namespace tivolda::flash
