// The header, the inflation of a compressed body, and the walk over a
// timeline's tags (the main one, and each DefineSprite's), handing every tag
// to its reader from the table.
#include "movie_reader.hpp"

#include <algorithm>
#include <cstring>

#include "bit_reader.hpp"
#include "inflate.hpp"
#include "owned_bytes.hpp"
#include "primitives.hpp"
#include "tag_table.hpp"

namespace tivolda::flash {

namespace {

constexpr std::size_t kHeaderSize = 8;

class Memory_Store final : public Body_Store {
 public:
  explicit Memory_Store(std::size_t expected) { bytes_.reserve(expected); }
  bool Append(const std::uint8_t* data, std::size_t size) override {
    bytes_.insert(bytes_.end(), data, data + size);
    return true;
  }
  std::shared_ptr<const Bytes> Finish() override {
    if (bytes_.capacity() > bytes_.size() + bytes_.size() / 4) bytes_.shrink_to_fit();
    return std::make_shared<Owned_Bytes>(std::move(bytes_));
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The next tag of a stream, or false where the stream ends or is cut short.
bool Next_Tag(Bit_Reader& r, std::uint16_t& code, Span& body) {
  if (r.remaining() < 2) return false;
  const std::uint16_t header = r.U16();
  code = header >> 6;
  std::size_t length = header & 0x3Fu;
  if (length == 0x3F) length = r.U32();
  if (r.overrun() || length > r.remaining()) return false;
  body = r.Bytes(length);
  return true;
}

void Read_Timeline(Reading& reading, Bit_Reader& r, Sprite& sprite, bool main) {
  Frame frame;
  Timeline_Site site{&sprite, &frame, main};
  std::uint16_t code = 0;
  Span body;
  while (reading.tags_left > 0 && !reading.budget.spent() && Next_Tag(r, code, body)) {
    --reading.tags_left;
    if (code == kEndTag) break;
    if (code == kShowFrameTag) {
      if (!reading.budget.Take(sizeof(Frame))) break;
      sprite.frames.push_back(std::move(frame));
      frame = Frame{};
      if (sprite.frames.size() >= reading.limits.max_frames) break;
      continue;
    }
    const Tag_Entry* entry = Find_Tag(code);
    if (entry == nullptr || (!main && entry->place != Tag_Place::Timeline)) continue;
    Bit_Reader tag(body);
    entry->read(reading, tag, entry->variant, site);
  }
  // Tags after the last ShowFrame make one more frame; a timeline has at least one.
  if (sprite.frames.empty() || !frame.tags.empty() || !frame.labels.empty()) sprite.frames.push_back(std::move(frame));
}

bool Read_Body(Reading& reading, const std::uint8_t* data, std::size_t size, std::string& error) {
  Movie& movie = reading.movie;
  Bit_Reader r(data, size);
  movie.stage = Read_Rect(r);
  movie.frame_rate = r.U16() / 256.0;
  movie.declared_frames = r.U16();
  if (r.overrun()) {
    error = "the movie header is cut short";
    return false;
  }
  if (movie.stage.x_max <= movie.stage.x_min || movie.stage.y_max <= movie.stage.y_min ||
      movie.stage_width_px() < 1 || movie.stage_height_px() < 1) {
    error = "the movie has no stage";
    return false;
  }
  // A rate of 0 plays as fast as the authoring tools' default would; the
  // player holds at most 120 frames a second.
  if (movie.frame_rate <= 0) movie.frame_rate = 12;
  movie.frame_rate = std::min(movie.frame_rate, 120.0);
  Read_Timeline(reading, r, movie.main, true);
  return true;
}

}  // namespace

void Read_Define_Sprite(Reading& reading, Bit_Reader& r, int, Timeline_Site&) {
  const std::uint16_t id = r.U16();
  r.U16();  // the frame count as declared; the frames are counted as read
  if (r.overrun() || reading.movie.characters.count(id) != 0) return;
  if (!reading.budget.Take(sizeof(Sprite))) return;
  auto sprite = std::make_shared<Sprite>();
  Bit_Reader tags(r.here(), r.remaining());
  Read_Timeline(reading, tags, *sprite, false);
  reading.Define_Charged(id, sprite);
}

Read_Result Read_Movie(std::shared_ptr<const Bytes> file, const Reader_Limits& limits, const Body_Store_Factory& store) {
  Read_Result result;
  const std::uint8_t* data = file ? file->data() : nullptr;
  const std::size_t size = file ? file->size() : 0;
  if (size < kHeaderSize) {
    result.error = "the file is too short to be a movie";
    return result;
  }
  const bool compressed = std::memcmp(data, "CWS", 3) == 0;
  if (!compressed && std::memcmp(data, "FWS", 3) != 0) {
    result.error = std::memcmp(data, "ZWS", 3) == 0 ? "the movie is LZMA-compressed, which this player does not read"
                                                     : "the file is not a Flash movie";
    return result;
  }
  auto movie = std::make_shared<Movie>();
  movie->compressed = compressed;
  movie->version = data[3];
  movie->file_length = data[4] | (data[5] << 8) | (data[6] << 16) | (static_cast<std::uint32_t>(data[7]) << 24);
  if (compressed) {
    // The body inflated after a copy of the header, so that offsets in the
    // bytes are offsets in the file as it would be uncompressed.
    const std::size_t declared = movie->file_length > kHeaderSize ? movie->file_length - kHeaderSize : 0;
    const std::size_t ratio_bound = (size - kHeaderSize) * 1032 + 1024;  // zlib inflates at most ~1032 to 1
    const std::size_t expected = std::min({declared, limits.max_body_bytes, ratio_bound}) + kHeaderSize;
    std::unique_ptr<Body_Store> body = store ? store(expected) : nullptr;
    if (!body) body = std::make_unique<Memory_Store>(expected);
    bool ok = body && body->Append(data, kHeaderSize);
    const auto produced = ok ? Inflate_Into(data + kHeaderSize, size - kHeaderSize, limits.max_body_bytes,
                                            [&body, &ok](const std::uint8_t* p, std::size_t n) {
                                              ok = body->Append(p, n);
                                              return ok;
                                            })
                             : std::nullopt;
    if (!produced || !ok) {
      result.error = ok ? "the compressed movie is damaged" : "the movie cannot be inflated (out of room)";
      return result;
    }
    movie->bytes = body->Finish();
    file.reset();
  } else {
    movie->bytes = std::move(file);
  }
  if (!movie->bytes || movie->bytes->size() < kHeaderSize) {
    result.error = "the movie cannot be inflated (out of room)";
    return result;
  }
  Reading reading(*movie, limits);
  const std::size_t body_size = std::min(movie->bytes->size() - kHeaderSize, limits.max_body_bytes);
  if (!Read_Body(reading, movie->bytes->data() + kHeaderSize, body_size, result.error)) return result;
  result.budget_spent = reading.budget.spent();
  result.movie = std::move(movie);
  return result;
}

Read_Result Read_Movie(const std::uint8_t* data, std::size_t size, const Reader_Limits& limits) {
  std::vector<std::uint8_t> copy(data, data + size);
  return Read_Movie(std::make_shared<Owned_Bytes>(std::move(copy)), limits);
}

}  // namespace tivolda::flash
