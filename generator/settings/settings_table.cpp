#include "settings_table.hpp"

#include <array>
#include <iterator>
#include <utility>

namespace tivolda {
namespace {

constexpr std::size_t kept_count() {
  std::size_t count = 0;
  for (const Portal_Field& field : kPortalFields)
    if (field.file_place > 0) ++count;
  return count;
}

// The row at that place in the file; the places run from 1 without gaps.
constexpr std::size_t row_at(int place) {
  constexpr std::size_t kNone = std::size(kPortalFields);
  std::size_t found = kNone;
  for (std::size_t i = 0; i < std::size(kPortalFields); ++i)
    if (kPortalFields[i].file_place == place) {
      if (found != kNone) throw "two rows at one place in the settings file";
      found = i;
    }
  if (found == kNone) throw "no row at this place in the settings file";
  return found;
}

template <std::size_t... Index>
constexpr std::array<Setting_Row, sizeof...(Index)> in_file_order(std::index_sequence<Index...>) {
  return {{kPortalFields[row_at(static_cast<int>(Index) + 1)]...}};
}

constexpr auto kRows = in_file_order(std::make_index_sequence<kept_count()>{});

}  // namespace

Settings_Table Settings_Keys() { return Settings_Table{kRows.data(), kRows.size()}; }

}  // namespace tivolda
