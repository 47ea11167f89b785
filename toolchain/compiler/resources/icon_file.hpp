// An .ico file split into what a program's resources hold: one RT_ICON per
// image and the RT_GROUP_ICON directory that names them by id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pbc {

struct Icon_Resources {
  std::vector<std::vector<std::uint8_t>> images;  // RT_ICON data, ids first_id, first_id + 1, ...
  std::vector<std::uint8_t> group;                // RT_GROUP_ICON data
};

// Throws std::runtime_error with a message when the bytes are no icon file.
Icon_Resources Split_Icon_File(const std::vector<std::uint8_t>& file, std::uint16_t first_id);

}  // namespace pbc
