// Writes the version resource and the icon into a program file with the
// platform's resource-updating functions.
#pragma once

#include "icon_file.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pbc::win {

struct Program_Resources {
  std::optional<std::uint16_t> version_id;
  std::vector<std::uint8_t> version;
  std::optional<Icon_Resources> icon;  // images as ids 1.., the group as id 1
};

// Throws std::runtime_error with a message naming the failed step.
void Update_Resources(const std::wstring& program, const Program_Resources& resources);

}  // namespace pbc::win
