#include "icon_file.hpp"

#include <stdexcept>

namespace pbc {
namespace {

std::uint32_t Read(const std::vector<std::uint8_t>& b, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}

}  // namespace

Icon_Resources Split_Icon_File(const std::vector<std::uint8_t>& file, std::uint16_t first_id) {
  // ICONDIR: reserved 0, type 1, count; then count ICONDIRENTRY of 16 bytes:
  // width, height, colours, reserved, planes(2), bit count(2), size(4), offset(4).
  if (file.size() < 6 || Read(file, 0, 2) != 0 || Read(file, 2, 2) != 1)
    throw std::runtime_error("the icon file is not a Windows icon (.ico)");
  const std::uint32_t count = Read(file, 4, 2);
  if (count == 0) throw std::runtime_error("the icon file holds no image");
  if (file.size() < 6 + 16 * static_cast<std::size_t>(count)) throw std::runtime_error("the icon file is truncated");
  if (static_cast<std::uint32_t>(first_id) + count > 0xFFFF) throw std::runtime_error("too many icon images");
  Icon_Resources r;
  for (int i = 0; i < 6; ++i) r.group.push_back(file[static_cast<std::size_t>(i)]);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t e = 6 + 16 * static_cast<std::size_t>(i);
    const std::uint32_t size = Read(file, e + 8, 4), offset = Read(file, e + 12, 4);
    if (size == 0 || offset > file.size() || size > file.size() - offset)
      throw std::runtime_error("an icon image lies outside the icon file");
    r.images.emplace_back(file.begin() + offset, file.begin() + offset + size);
    // GRPICONDIRENTRY: the first 12 bytes of the entry, then the id (2 bytes).
    for (std::size_t k = 0; k < 12; ++k) r.group.push_back(file[e + k]);
    const auto id = static_cast<std::uint16_t>(first_id + i);
    r.group.push_back(static_cast<std::uint8_t>(id & 0xFF));
    r.group.push_back(static_cast<std::uint8_t>(id >> 8));
  }
  return r;
}

}  // namespace pbc
