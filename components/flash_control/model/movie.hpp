// A movie as read: its header, the dictionary of characters by id and the
// main timeline. The bytes the definitions point into are kept with it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "characters.hpp"

namespace tivolda::flash {

// The bytes of a movie file (a mapped view, or an inflated copy of a
// compressed movie's body).
class Bytes {
 public:
  virtual ~Bytes() = default;
  virtual const std::uint8_t* data() const = 0;
  virtual std::size_t size() const = 0;
};

struct Movie {
  std::uint8_t version = 0;
  bool compressed = false;
  std::uint32_t file_length = 0;  // as the header gives it (uncompressed)
  Rect stage;                     // twips
  double frame_rate = 12;         // frames per second
  std::uint16_t declared_frames = 0;
  Rgba background{255, 255, 255, 255};
  std::uint32_t file_attributes = 0;
  std::uint16_t max_recursion = 256;  // ScriptLimits
  std::uint16_t script_timeout_s = 15;

  std::shared_ptr<const Bytes> bytes;
  Span jpeg_tables;
  std::unordered_map<std::uint16_t, Character> characters;
  std::map<std::string, std::uint16_t> exports;  // ExportAssets: linkage name (UTF-8, as written) to id
  std::unordered_map<std::uint16_t, Rect> scaling_grids;  // DefineScalingGrid: a clip's or button's grid, twips
  Sprite main;

  std::int32_t stage_width_px() const { return (stage.x_max - stage.x_min) / 20; }
  std::int32_t stage_height_px() const { return (stage.y_max - stage.y_min) / 20; }

  template <class T>
  const T* Find(std::uint16_t id) const {
    const auto it = characters.find(id);
    if (it == characters.end()) return nullptr;
    const auto* p = std::get_if<std::shared_ptr<const T>>(&it->second);
    return p ? p->get() : nullptr;
  }
};

}  // namespace tivolda::flash
