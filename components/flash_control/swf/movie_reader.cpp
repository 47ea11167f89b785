/*
 * Turns the bytes of a Flash movie into a Movie. Read_Movie checks the signature, inflates the
 * body if needed and hands it to Read_Body, which reads the stage and then walks the tags. Shapes
 * and sprites go into maps by id, while placements and removals collect in a pending frame until a
 * show-frame tag closes it. Each tag is parsed through a reader of its own, so a damaged one is
 * dropped without losing the place in the stream. Reaching a tag or frame limit ends the walk but
 * keeps what was read.
 */
#include "movie_reader.hpp"

#include <algorithm>
#include <cstring>

#include "bit_reader.hpp"
#include "inflate.hpp"

namespace tivolda::swf {

namespace {

// The tags this reader acts on.
enum Tag : std::uint16_t {
  kEnd = 0,
  kShowFrame = 1,
  kDefineShape = 2,
  kPlaceObject = 4,
  kRemoveObject = 5,
  kSetBackgroundColor = 9,
  kDefineShape2 = 22,
  kPlaceObject2 = 26,
  kRemoveObject2 = 28,
  kDefineShape3 = 32,
  kDefineSprite = 39,
  kDefineShape4 = 83,
};

// Five bits give the width of the four signed fields that follow, in the order x_min, x_max,
// y_min, y_max.
Rect Read_Rect(Bit_Reader& r) {
  r.Align();
  const unsigned n = r.Bits(5);
  Rect rect;
  rect.x_min = r.Signed_Bits(n);
  rect.x_max = r.Signed_Bits(n);
  rect.y_min = r.Signed_Bits(n);
  rect.y_max = r.Signed_Bits(n);
  return rect;
}

// Scale and rotation are optional 16.16 fixed-point pairs, so a raw 32768 means 0.5. An absent
// pair keeps its identity values, and the translation, in whole twips, is read regardless.
Matrix Read_Matrix(Bit_Reader& r) {
  r.Align();
  Matrix m;
  if (r.Flag()) {
    const unsigned n = r.Bits(5);
    m.a = r.Signed_Bits(n) / 65536.0;
    m.d = r.Signed_Bits(n) / 65536.0;
  }
  if (r.Flag()) {
    const unsigned n = r.Bits(5);
    m.b = r.Signed_Bits(n) / 65536.0;
    m.c = r.Signed_Bits(n) / 65536.0;
  }
  const unsigned n = r.Bits(5);
  m.tx = r.Signed_Bits(n);
  m.ty = r.Signed_Bits(n);
  return m;
}

Color_Transform Read_Color_Transform(Bit_Reader& r, bool with_alpha) {
  r.Align();
  Color_Transform cx;
  // The add flag comes first, yet the multipliers precede the addends in the data. Without alpha,
  // the fourth channel keeps 256 and 0.
  const bool has_add = r.Flag();
  const bool has_mult = r.Flag();
  const unsigned n = r.Bits(4);
  const int channels = with_alpha ? 4 : 3;
  if (has_mult)
    for (int i = 0; i < channels; ++i) cx.mult[i] = r.Signed_Bits(n);
  if (has_add)
    for (int i = 0; i < channels; ++i) cx.add[i] = r.Signed_Bits(n);
  return cx;
}

Rgba Read_Color(Bit_Reader& r, bool with_alpha) {
  Rgba c;
  c.r = r.U8();
  c.g = r.U8();
  c.b = r.U8();
  c.a = with_alpha ? r.U8() : 255;
  return c;
}

// Reads one shape. Style tables can be replaced partway through, so it remembers where the current
// ones start in the shape's combined lists and how many bits an index takes.
class Shape_Reader {
 public:
  Shape_Reader(Bit_Reader& r, int version, std::size_t max_edges) : r_(r), version_(version), max_edges_(max_edges) {}

  // On false the shape may be half filled and must be discarded.
  bool Read(Shape& shape) {
    shape.bounds = Read_Rect(r_);
    // Read only to step over them, as the styles come next.
    if (version_ >= 4) {
      Read_Rect(r_);  // the edges' bounds, without the strokes
      r_.U8();        // winding rule and stroke scaling flags
    }
    if (!Read_Styles(shape)) return false;
    std::int64_t x = 0, y = 0;
    Path path;
    std::size_t edges = 0;
    for (;;) {
      if (r_.overrun()) return false;
      // A 0 bit starts a style change or the end, and a 1 bit starts an edge.
      if (!r_.Flag()) {
        const std::uint32_t flags = r_.Bits(5);
        if (flags == 0) break;  // end of shape
        const bool new_styles = (flags & 16) != 0, set_line = (flags & 8) != 0, set_fill1 = (flags & 4) != 0,
                   set_fill0 = (flags & 2) != 0, move = (flags & 1) != 0;
        // Any style change ends the current path. Only the edges are cleared, since styles that
        // this record does not set carry on into the next path.
        if (!path.edges.empty()) shape.paths.push_back(path);
        path.edges.clear();
        if (move) {
          const unsigned n = r_.Bits(5);
          // A move gives an absolute position, unlike the edges, which are relative to the pen.
          x = r_.Signed_Bits(n);
          y = r_.Signed_Bits(n);
        }
        // The raw indices must be read before the new tables, both because they come first in the
        // data and because Read_Styles changes the bit widths. They are resolved afterwards,
        // against the new tables.
        std::uint32_t fill0 = set_fill0 ? r_.Bits(fill_bits_) : 0;
        std::uint32_t fill1 = set_fill1 ? r_.Bits(fill_bits_) : 0;
        std::uint32_t line = set_line ? r_.Bits(line_bits_) : 0;
        if (new_styles) {
          if (version_ < 2) return false;
          if (!Read_Styles(shape)) return false;
        }
        if (set_fill0) path.fill0 = Resolve(fill0, fill_base_, shape.fills.size());
        if (set_fill1) path.fill1 = Resolve(fill1, fill_base_, shape.fills.size());
        if (set_line) path.line = Resolve(line, line_base_, shape.lines.size());
        continue;
      }
      Edge edge;
      edge.from = {static_cast<double>(x), static_cast<double>(y)};
      const bool straight = r_.Flag();
      // The stored width is two less than the real one, so 0 means 2 bits and 15 means 17.
      const unsigned n = r_.Bits(4) + 2;
      if (straight) {
        std::int64_t dx = 0, dy = 0;
        // A general line has both deltas. Otherwise one more bit tells a vertical line from a
        // horizontal one, and only that delta is stored.
        if (r_.Flag()) {
          dx = r_.Signed_Bits(n);
          dy = r_.Signed_Bits(n);
        } else if (r_.Flag()) {
          dy = r_.Signed_Bits(n);
        } else {
          dx = r_.Signed_Bits(n);
        }
        x += dx;
        y += dy;
      } else {
        // The control point is relative to the pen and the end point to the control. From x = 100,
        // deltas 10 and 5 give a control at 110 and an end at 115.
        const std::int64_t cx = x + r_.Signed_Bits(n);
        const std::int64_t cy = y + r_.Signed_Bits(n);
        x = cx + r_.Signed_Bits(n);
        y = cy + r_.Signed_Bits(n);
        edge.curved = true;
        edge.control = {static_cast<double>(cx), static_cast<double>(cy)};
      }
      edge.to = {static_cast<double>(x), static_cast<double>(y)};
      // Counts edges without a style too, although they are not kept, so the limit bounds the work
      // as well as the memory.
      if (++edges > max_edges_) return false;
      if (path.fill0 != 0 || path.fill1 != 0 || path.line != 0) path.edges.push_back(edge);
    }
    if (!path.edges.empty()) shape.paths.push_back(path);
    return !r_.overrun();
  }

  // Counts the stored edges only, which can be fewer than Read counted against its limit.
  std::size_t edge_count(const Shape& shape) const {
    std::size_t n = 0;
    for (const Path& p : shape.paths) n += p.edges.size();
    return n;
  }

 private:
  // Turns an index into the current table into one for the combined list, still counted from 1.
  // With base 3 and size 5, index 1 becomes 4, while index 3 would be 6 and becomes 0, no style.
  static std::uint32_t Resolve(std::uint32_t index, std::size_t base, std::size_t size) {
    if (index == 0 || base + index > size) return 0;
    return static_cast<std::uint32_t>(base + index);
  }

  bool Read_Styles(Shape& shape) {
    // Taken before anything is appended, so that earlier paths keep their numbers and new indices
    // start after the old styles.
    fill_base_ = shape.fills.size();
    line_base_ = shape.lines.size();
    std::size_t fills = r_.U8();
    // In version 1 a count of 255 is literal. Later versions use it to announce a 16-bit count,
    // which line styles do in every version.
    if (fills == 0xFF && version_ >= 2) fills = r_.U16();
    for (std::size_t i = 0; i < fills; ++i) {
      Fill_Style style;
      if (!Read_Fill(style) || r_.overrun()) return false;
      shape.fills.push_back(style);
    }
    std::size_t lines = r_.U8();
    if (lines == 0xFF) lines = r_.U16();
    for (std::size_t i = 0; i < lines; ++i) {
      Line_Style style;
      style.width = r_.U16();
      if (version_ >= 4) {
        // Caps, joins and scaling flags; a fill instead of a colour.
        const std::uint8_t first = r_.U8();
        r_.U8();
        const unsigned join = (first >> 4) & 3u;
        const bool has_fill = (first & 0x08) != 0;
        // The limit is present only for this join, and skipping the test would misread everything
        // after it.
        if (join == 2) r_.U16();  // miter limit
        if (has_fill) {
          Fill_Style fill;
          if (!Read_Fill(fill)) return false;
          style.color = fill.color;
          // A line has no drawn flag, so a fill that cannot be drawn becomes a fully transparent
          // colour.
          if (!fill.drawn) style.color.a = 0;
        } else {
          style.color = Read_Color(r_, true);
        }
      } else {
        style.color = Read_Color(r_, version_ >= 3);
      }
      if (r_.overrun()) return false;
      shape.lines.push_back(style);
    }
    // The widths of fill and line indices follow on a byte boundary and hold until the next set of
    // tables.
    r_.Align();
    fill_bits_ = r_.Bits(4);
    line_bits_ = r_.Bits(4);
    return !r_.overrun();
  }

  // Reads a fill to its end even when it will not be drawn, because the next style starts right
  // after it. An unknown type has no known length, so it fails the shape.
  bool Read_Fill(Fill_Style& style) {
    const std::uint8_t type = r_.U8();
    switch (type) {
      case 0x00:
        style.color = Read_Color(r_, version_ >= 3);
        return true;
      case 0x10:
      case 0x12:
      case 0x13: {
        Read_Matrix(r_);
        r_.Align();
        // Only the low four bits are the number of stops, at most 15.
        const unsigned count = r_.U8() & 15u;
        unsigned sum[4] = {0, 0, 0, 0};
        for (unsigned i = 0; i < count; ++i) {
          r_.U8();  // ratio
          const Rgba c = Read_Color(r_, version_ >= 3);
          sum[0] += c.r;
          sum[1] += c.g;
          sum[2] += c.b;
          sum[3] += c.a;
        }
        if (type == 0x13) r_.U16();  // focal point
        if (count == 0) {
          style.drawn = false;
        } else {
          // A plain average that ignores the ratios: reds of 255 and 0 give 127.
          style.color = {static_cast<std::uint8_t>(sum[0] / count), static_cast<std::uint8_t>(sum[1] / count),
                         static_cast<std::uint8_t>(sum[2] / count), static_cast<std::uint8_t>(sum[3] / count)};
        }
        return true;
      }
      case 0x40:
      case 0x41:
      case 0x42:
      case 0x43:
        r_.U16();  // bitmap
        Read_Matrix(r_);
        style.drawn = false;
        return true;
      default:
        return false;
    }
  }

  Bit_Reader& r_;
  int version_;
  std::size_t max_edges_;
  std::size_t fill_base_ = 0, line_base_ = 0;
  unsigned fill_bits_ = 0, line_bits_ = 0;
};

void Read_Place_Object(Bit_Reader& r, Frame& frame) {
  Place place;
  place.character = r.U16();
  place.depth = r.U16();
  place.matrix = Read_Matrix(r);
  r.Align();
  // The colour transform is optional and shows only by bytes being left over.
  if (r.remaining() > 0) place.color = Read_Color_Transform(r, false);
  if (!r.overrun()) frame.changes.push_back(place);
}

// The flags say which fields are present. They must be taken in this order, even the unused ones,
// to reach those behind them.
void Read_Place_Object2(Bit_Reader& r, Frame& frame) {
  const std::uint8_t flags = r.U8();
  Place place;
  place.depth = r.U16();
  if (flags & 0x02) place.character = r.U16();
  if (flags & 0x04) place.matrix = Read_Matrix(r);
  if (flags & 0x08) place.color = Read_Color_Transform(r, true);
  if (flags & 0x10) r.U16();  // ratio
  if (flags & 0x20) {
    // Stops at the terminating zero, or at the end of the tag if there is none.
    while (r.remaining() > 0 && r.U8() != 0) {
    }  // the instance's name
  }
  if (flags & 0x40) {
    r.U16();  // clip depth
    place.mask = true;
  }
  // Clip actions follow; scripts are not run here.
  if (r.overrun()) return;
  const bool move = (flags & 0x01) != 0;
  if (!move && !place.character) return;  // nothing to place
  place.kind = move ? Place::Kind::Move : Place::Kind::Place;
  frame.changes.push_back(place);
}

// The tags that change a timeline's display list; false for any other.
bool Read_Control_Tag(std::uint16_t code, Bit_Reader& body, Frame& frame) {
  switch (code) {
    case kPlaceObject:
      Read_Place_Object(body, frame);
      return true;
    case kPlaceObject2:
      Read_Place_Object2(body, frame);
      return true;
    case kRemoveObject: {
      // The character id is read past, since the depth alone says what to remove.
      body.U16();
      Place place;
      place.kind = Place::Kind::Remove;
      place.depth = body.U16();
      if (!body.overrun()) frame.changes.push_back(place);
      return true;
    }
    case kRemoveObject2: {
      Place place;
      place.kind = Place::Kind::Remove;
      place.depth = body.U16();
      if (!body.overrun()) frame.changes.push_back(place);
      return true;
    }
    default:
      return false;
  }
}

// Points into the caller's buffer, which must outlive it.
struct Tag_Body {
  std::uint16_t code = 0;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// The next tag of a stream that r reads from data, or false where the
// stream ends or is cut short.
bool Next_Tag(Bit_Reader& r, const std::uint8_t* data, Tag_Body& tag) {
  if (r.remaining() < 2) return false;
  const std::uint16_t header = r.U16();
  // The upper ten bits are the code and the lower six the length, so 0x0243 is code 9 with 3
  // bytes. A length of 63 means that a 32-bit length follows.
  tag.code = header >> 6;
  std::size_t length = header & 0x3Fu;
  if (length == 0x3F) length = r.U32();
  if (r.overrun() || length > r.remaining()) return false;
  tag.data = data + r.position();
  tag.size = length;
  // The stream moves by the declared length, whatever the tag's own reader consumes.
  r.Skip(length);
  return true;
}

void Read_Sprite(const std::uint8_t* data, std::size_t size, const Reader_Limits& limits, Movie& movie) {
  Bit_Reader r(data, size);
  const std::uint16_t id = r.U16();
  r.U16();  // frame count as declared
  // Shapes and sprites share one set of ids, and the first definition of an id stands.
  if (r.overrun() || movie.sprites.count(id) != 0 || movie.shapes.count(id) != 0) return;
  Sprite sprite;
  Frame frame;
  Tag_Body tag;
  for (std::size_t tags = 0; tags < limits.max_tags && Next_Tag(r, data, tag); ++tags) {
    if (tag.code == kEnd) break;
    if (tag.code == kShowFrame) {
      sprite.frames.push_back(std::move(frame));
      frame = Frame{};
      if (sprite.frames.size() >= limits.max_frames) break;
    } else {
      Bit_Reader body(tag.data, tag.size);
      // Only placements and removals count inside a sprite; other tags are ignored.
      Read_Control_Tag(tag.code, body, frame);
    }
  }
  // Changes after the last show-frame tag still form a frame, and a sprite with none gets an empty
  // one, so there is always at least one.
  if (sprite.frames.empty() || !frame.changes.empty()) sprite.frames.push_back(std::move(frame));
  movie.sprites.emplace(id, std::move(sprite));
}

bool Read_Body(const std::uint8_t* data, std::size_t size, const Reader_Limits& limits, Movie& movie,
               std::string& error) {
  Bit_Reader r(data, size);
  movie.stage = Read_Rect(r);
  // The rate is 8.8 fixed point: 3072 means 12 frames a second.
  movie.frame_rate = r.U16() / 256.0;
  movie.declared_frames = r.U16();
  if (r.overrun()) {
    error = "the movie header is cut short";
    return false;
  }
  // Lengths divide down to whole pixels, so a stage 19 twips wide has width 0 and is refused.
  if (movie.stage.x_max <= movie.stage.x_min || movie.stage.y_max <= movie.stage.y_min ||
      movie.stage_width_px() < 1 || movie.stage_height_px() < 1) {
    error = "the movie has no stage";
    return false;
  }
  // A rate of 0 plays as fast as the authoring tools' default would.
  if (movie.frame_rate <= 0) movie.frame_rate = 12;
  movie.frame_rate = std::min(movie.frame_rate, 120.0);

  Frame frame;
  std::size_t edges = 0;
  Tag_Body tag;
  for (std::size_t tags = 0; tags < limits.max_tags && Next_Tag(r, data, tag); ++tags) {
    if (tag.code == kEnd) break;
    Bit_Reader body(tag.data, tag.size);
    const std::uint16_t code = tag.code;
    switch (code) {
      case kShowFrame:
        movie.frames.push_back(std::move(frame));
        frame = Frame{};
        break;
      case kSetBackgroundColor: {
        // A colour cut short leaves the previous background in place.
        const Rgba c = Read_Color(body, false);
        if (!body.overrun()) movie.background = c;
        break;
      }
      case kDefineShape:
      case kDefineShape2:
      case kDefineShape3:
      case kDefineShape4: {
        const int version = code == kDefineShape ? 1 : code == kDefineShape2 ? 2 : code == kDefineShape3 ? 3 : 4;
        const std::uint16_t id = body.U16();
        Shape shape;
        // A shape may use at most what is left of the movie's edge budget. That keeps edges from
        // passing the movie limit, so the subtraction cannot wrap.
        Shape_Reader reader(body, version, std::min(limits.max_edges_per_shape, limits.max_edges_per_movie - edges));
        // Failed or duplicate shapes are dropped without charge to the budget, and reading goes on
        // with the next tag.
        if (!body.overrun() && reader.Read(shape) && movie.shapes.count(id) == 0 && movie.sprites.count(id) == 0) {
          edges += reader.edge_count(shape);
          movie.shapes.emplace(id, std::move(shape));
        }
        break;
      }
      case kDefineSprite:
        Read_Sprite(tag.data, tag.size, limits, movie);
        break;
      default:
        Read_Control_Tag(code, body, frame);  // or skipped by its length
        break;
    }
    if (movie.frames.size() >= limits.max_frames) break;
  }
  if (movie.frames.empty() || !frame.changes.empty()) movie.frames.push_back(std::move(frame));
  return true;
}

}  // namespace

Read_Result Read_Movie(const std::uint8_t* data, std::size_t size, const Reader_Limits& limits) {
  Read_Result result;
  // The fixed header is a 3-byte signature, a version byte and a 4-byte length.
  if (size < 8) {
    result.error = "the file is too short to be a movie";
    return result;
  }
  const bool compressed = std::memcmp(data, "CWS", 3) == 0;
  if (!compressed && std::memcmp(data, "FWS", 3) != 0) {
    result.error = "the file is not a Flash movie";
    return result;
  }
  Movie movie;
  movie.compressed = compressed;
  movie.version = data[3];
  const std::uint32_t file_length =
      data[4] | (data[5] << 8) | (data[6] << 16) | (static_cast<std::uint32_t>(data[7]) << 24);
  bool ok = false;
  if (compressed) {
    // The declared length includes the 8 header bytes. It serves only as a size hint, so a wrong
    // value does not change what is read.
    const std::size_t hint = file_length > 8 ? file_length - 8 : 0;
    const auto body = Inflate(data + 8, size - 8, hint, limits.max_body_bytes);
    if (!body) {
      result.error = "the compressed movie is damaged";
      return result;
    }
    ok = Read_Body(body->data(), body->size(), limits, movie, result.error);
  } else {
    ok = Read_Body(data + 8, std::min(size - 8, limits.max_body_bytes), limits, movie, result.error);
  }
  // On failure the movie stays unset and the error says why.
  if (ok) result.movie = std::move(movie);
  return result;
}

}  // namespace tivolda::swf
