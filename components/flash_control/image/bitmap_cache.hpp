// A movie's decoded bitmaps by character id, decoded on first use and kept
// within a memory bound: when the pixels held pass it, the bitmaps used
// least recently are dropped (decoded again when asked for). The bitmap
// asked for last is always kept, even alone above the bound, so a frame's
// picture is not decoded again for every frame. A definition that cannot be
// decoded is remembered and not tried again.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "bitmap.hpp"
#include "image_decoder.hpp"
#include "movie.hpp"

namespace tivolda::flash {

class Bitmap_Cache {
 public:
  // The movie and the decoder outlive the cache.
  Bitmap_Cache(const Movie& movie, Image_Decoder& decoder, std::size_t byte_limit);

  // The bitmap of character `id`; null when it is no bitmap or cannot be
  // decoded. A caller keeps the pointer only while it draws.
  std::shared_ptr<const Bitmap> Get(std::uint16_t id);

  std::size_t bytes() const { return bytes_; }  // pixels held
  std::size_t count() const { return entries_.size(); }

 private:
  struct Entry {
    std::shared_ptr<const Bitmap> bitmap;
    std::list<std::uint16_t>::iterator use;
  };

  void Drop_Beyond_Limit();

  const Movie& movie_;
  Image_Decoder& decoder_;
  std::size_t byte_limit_;
  std::size_t bytes_ = 0;
  std::unordered_map<std::uint16_t, Entry> entries_;
  std::list<std::uint16_t> uses_;  // most recent first
  std::unordered_set<std::uint16_t> failed_;
};

}  // namespace tivolda::flash
