// What changed between two pictures of a tree: each picture is described by
// the records of what its instances drew (a key, a print of everything the
// drawing came from, the device pixels it may touch), and the difference is
// the pixels of every record that appeared, went, moved, changed or changed
// its place in the drawing order, in a few rectangles.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "surface.hpp"

namespace tivolda::flash {

struct Drawn_Record {
  std::uint64_t serial = 0;  // the instance's, unique in its tree
  std::uint64_t print = 0;   // equal prints draw equal pixels
  Pixel_Rect box;            // every pixel it may touch
};

// A print built field by field (FNV-1a over each value's bytes).
class Print {
 public:
  template <class T>
  Print& Add(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof value; ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001B3ull;
    return *this;
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

// The smallest rectangle holding both (an empty one holds nothing).
Pixel_Rect Union(const Pixel_Rect& a, const Pixel_Rect& b);

// The pixels that differ between the pictures `before` and `after` describe
// (records in drawing order), inside `clip`: at most kMaxRects rectangles,
// near ones joined; none when nothing changed.
constexpr std::size_t kMaxChangeRects = 16;
std::vector<Pixel_Rect> Picture_Changes(const std::vector<Drawn_Record>& before, const std::vector<Drawn_Record>& after,
                                        const Pixel_Rect& clip);

// Joins overlapping and near rectangles until at most `most` are left.
void Join_Rects(std::vector<Pixel_Rect>& rects, std::size_t most);

}  // namespace tivolda::flash
