// The bitmap cache: a map of entries and a list of their uses, most recent
// first, trimmed from the back.
#include "bitmap_cache.hpp"

#include "bitmap_decoder.hpp"

namespace tivolda::flash {
namespace {

std::size_t Cost(const Bitmap& bitmap) { return bitmap.pixels.size() * sizeof(std::uint32_t); }

}  // namespace

Bitmap_Cache::Bitmap_Cache(const Movie& movie, Image_Decoder& decoder, std::size_t byte_limit)
    : movie_(movie), decoder_(decoder), byte_limit_(byte_limit) {}

std::shared_ptr<const Bitmap> Bitmap_Cache::Get(std::uint16_t id) {
  if (const auto it = entries_.find(id); it != entries_.end()) {
    uses_.splice(uses_.begin(), uses_, it->second.use);
    return it->second.bitmap;
  }
  if (failed_.count(id) != 0) return nullptr;
  const Bitmap_Definition* definition = movie_.Find<Bitmap_Definition>(id);
  std::optional<Bitmap> decoded;
  if (definition != nullptr) decoded = Decode_Bitmap(*definition, movie_.jpeg_tables, decoder_);
  if (!decoded) {
    failed_.insert(id);
    return nullptr;
  }
  auto bitmap = std::make_shared<const Bitmap>(std::move(*decoded));
  uses_.push_front(id);
  entries_.emplace(id, Entry{bitmap, uses_.begin()});
  bytes_ += Cost(*bitmap);
  Drop_Beyond_Limit();
  return bitmap;
}

void Bitmap_Cache::Drop_Beyond_Limit() {
  while (bytes_ > byte_limit_ && uses_.size() > 1) {
    const auto it = entries_.find(uses_.back());
    bytes_ -= Cost(*it->second.bitmap);
    entries_.erase(it);
    uses_.pop_back();
  }
}

}  // namespace tivolda::flash
