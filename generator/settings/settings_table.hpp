// The settings that the settings file keeps: the rows of the portal table
// with a place in the file, in the file's order.
#pragma once

#include <cstddef>

#include "portal_fields.hpp"

namespace tivolda {

using Setting_Row = Portal_Field;

struct Settings_Table {
  const Setting_Row* rows;
  std::size_t count;
  const Setting_Row* begin() const { return rows; }
  const Setting_Row* end() const { return rows + count; }
};

inline constexpr wchar_t kSettingsSection[] = L"Configuration";

// The keys in file order, which is also the order of load and save.
Settings_Table Settings_Keys();

}  // namespace tivolda
