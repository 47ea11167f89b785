// Writes small movies for tests, benchmarks and the fuzz corpus: a stage, a
// background, rectangles and circles as shapes, placements and frames.
// Lengths are given in pixels and written in twips.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tivolda::swf::testing {

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

class Bit_Writer {
 public:
  void Bits(std::uint32_t value, unsigned count) {
    for (unsigned i = count; i-- > 0;) {
      acc_ = static_cast<std::uint8_t>((acc_ << 1) | ((value >> i) & 1u));
      if (++used_ == 8) Flush_Byte();
    }
  }
  void Signed(std::int32_t value, unsigned count) { Bits(static_cast<std::uint32_t>(value), count); }
  void Align() {
    if (used_ > 0) {
      acc_ = static_cast<std::uint8_t>(acc_ << (8 - used_));
      Flush_Byte();
    }
  }
  void U8(std::uint32_t v) {
    Align();
    bytes_.push_back(static_cast<std::uint8_t>(v));
  }
  void U16(std::uint32_t v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Raw(const std::vector<std::uint8_t>& b) {
    Align();
    bytes_.insert(bytes_.end(), b.begin(), b.end());
  }
  std::vector<std::uint8_t>& bytes() {
    Align();
    return bytes_;
  }

  // Bits a signed field needs for all of the values.
  static unsigned Width(std::initializer_list<std::int32_t> values) {
    unsigned n = 1;
    for (std::int32_t v : values) {
      unsigned need = 1;
      while (need < 32 && !(v >= -(std::int64_t{1} << (need - 1)) && v < (std::int64_t{1} << (need - 1)))) ++need;
      n = std::max(n, need);
    }
    return n;
  }

 private:
  void Flush_Byte() {
    bytes_.push_back(acc_);
    acc_ = 0;
    used_ = 0;
  }
  std::vector<std::uint8_t> bytes_;
  std::uint8_t acc_ = 0;
  unsigned used_ = 0;
};

class Swf_Writer {
 public:
  Swf_Writer(int width_px, int height_px, double frame_rate, std::uint8_t version = 8)
      : width_(width_px), height_(height_px), rate_(frame_rate), version_(version) {}

  Swf_Writer& Background(Color c) {
    Bit_Writer b;
    b.U8(c.r);
    b.U8(c.g);
    b.U8(c.b);
    return Tag(9, b.bytes());
  }

  // A rectangle from (x, y), w by h pixels, in a DefineShape of the given
  // version (1 to 4), filled and optionally outlined.
  Swf_Writer& Rectangle(std::uint16_t id, int version, int x, int y, int w, int h, std::optional<Color> fill,
                        std::optional<Color> line = std::nullopt, int line_twips = 20) {
    Bit_Writer b;
    Shape_Start(b, id, version, x * 20, y * 20, (x + w) * 20, (y + h) * 20, fill, line, line_twips);
    Style_Change(b, x * 20, y * 20, fill ? 1 : 0, line ? 1 : 0);
    Line_To(b, w * 20, 0);
    Line_To(b, 0, h * 20);
    Line_To(b, -w * 20, 0);
    Line_To(b, 0, -h * 20);
    b.Bits(0, 6);  // end of shape
    return Tag(Shape_Code(version), b.bytes());
  }

  // A circle around (cx, cy) of radius r pixels, from eight curves.
  Swf_Writer& Circle(std::uint16_t id, int version, int cx, int cy, int r, Color fill) {
    Bit_Writer b;
    Shape_Start(b, id, version, (cx - r) * 20, (cy - r) * 20, (cx + r) * 20, (cy + r) * 20, fill, std::nullopt, 0);
    const double pi = 3.14159265358979323846, rt = r * 20.0;
    auto at = [&](double angle, double radius) {
      return std::pair<std::int32_t, std::int32_t>{static_cast<std::int32_t>(std::lround(cx * 20 + radius * std::cos(angle))),
                                                   static_cast<std::int32_t>(std::lround(cy * 20 + radius * std::sin(angle)))};
    };
    auto pos = at(0, rt);
    Style_Change(b, pos.first, pos.second, 1, 0);
    for (int i = 0; i < 8; ++i) {
      const auto control = at((i + 0.5) * pi / 4, rt / std::cos(pi / 8));
      const auto anchor = at((i + 1) * pi / 4, rt);
      Curve_To(b, control.first - pos.first, control.second - pos.second, anchor.first - control.first,
               anchor.second - control.second);
      pos = anchor;
    }
    b.Bits(0, 6);
    return Tag(Shape_Code(version), b.bytes());
  }

  // PlaceObject2: a character at a depth, translated, optionally scaled.
  Swf_Writer& Place(std::uint16_t depth, std::uint16_t id, int tx, int ty, double scale = 1) {
    Bit_Writer b;
    b.U8(0x06);
    b.U16(depth);
    b.U16(id);
    Matrix(b, tx, ty, scale);
    return Tag(26, b.bytes());
  }
  // PlaceObject2 that moves what is at a depth.
  Swf_Writer& Move(std::uint16_t depth, int tx, int ty, double scale = 1) {
    Bit_Writer b;
    b.U8(0x05);
    b.U16(depth);
    Matrix(b, tx, ty, scale);
    return Tag(26, b.bytes());
  }
  // The first PlaceObject form.
  Swf_Writer& Place_Object(std::uint16_t depth, std::uint16_t id, int tx, int ty) {
    Bit_Writer b;
    b.U16(id);
    b.U16(depth);
    Matrix(b, tx, ty, 1);
    return Tag(4, b.bytes());
  }
  Swf_Writer& Remove(std::uint16_t depth) {
    Bit_Writer b;
    b.U16(depth);
    return Tag(28, b.bytes());
  }
  Swf_Writer& Remove_Object(std::uint16_t id, std::uint16_t depth) {
    Bit_Writer b;
    b.U16(id);
    b.U16(depth);
    return Tag(5, b.bytes());
  }
  Swf_Writer& Show_Frame() { return Tag(1, {}); }

  // PlaceObject2 of a clipping layer over the depths up to clip_depth.
  Swf_Writer& Place_Mask(std::uint16_t depth, std::uint16_t id, std::uint16_t clip_depth) {
    Bit_Writer b;
    b.U8(0x46);
    b.U16(depth);
    b.U16(id);
    Matrix(b, 0, 0, 1);
    b.U16(clip_depth);
    return Tag(26, b.bytes());
  }

  // A movie clip whose frames are the tags written into clip.
  Swf_Writer& Sprite(std::uint16_t id, Swf_Writer& clip) {
    Bit_Writer b;
    b.U16(id);
    b.U16(clip.frames());
    b.Raw(clip.tags_.bytes());
    b.U16(0);  // End
    return Tag(39, b.bytes());
  }

  // Any tag, written with the long length form when asked.
  Swf_Writer& Tag(std::uint16_t code, const std::vector<std::uint8_t>& body, bool long_form = false) {
    if (body.size() < 0x3F && !long_form) {
      tags_.U16(static_cast<std::uint32_t>(code << 6) | static_cast<std::uint32_t>(body.size()));
    } else {
      tags_.U16(static_cast<std::uint32_t>(code << 6) | 0x3Fu);
      tags_.U32(static_cast<std::uint32_t>(body.size()));
    }
    tags_.Raw(body);
    return *this;
  }

  std::vector<std::uint8_t> Body() {
    Bit_Writer b;
    const std::int32_t w = width_ * 20, h = height_ * 20;
    const unsigned n = Bit_Writer::Width({w, h});
    b.Bits(n, 5);
    b.Signed(0, n);
    b.Signed(w, n);
    b.Signed(0, n);
    b.Signed(h, n);
    b.Align();
    const auto rate = static_cast<std::uint32_t>(std::lround(rate_ * 256));
    b.U16(rate);
    b.U16(frames());
    b.Raw(tags_.bytes());
    b.U16(0);  // End
    return b.bytes();
  }

  std::vector<std::uint8_t> Fws() {
    const std::vector<std::uint8_t> body = Body();
    return With_Header("FWS", body, body.size());
  }
  std::vector<std::uint8_t> Cws() {
    const std::vector<std::uint8_t> body = Body();
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    std::vector<std::uint8_t> packed(size);
    compress(packed.data(), &size, body.data(), static_cast<uLong>(body.size()));
    packed.resize(size);
    return With_Header("CWS", packed, body.size());
  }

 private:
  std::uint16_t frames() {
    // Counts ShowFrame tags written so far.
    std::uint16_t count = 0;
    const std::vector<std::uint8_t>& t = tags_.bytes();
    for (std::size_t i = 0; i + 1 < t.size();) {
      const std::uint32_t header = t[i] | (t[i + 1] << 8);
      std::size_t length = header & 0x3F, skip = 2;
      if (length == 0x3F) {
        length = t[i + 2] | (t[i + 3] << 8) | (t[i + 4] << 16) | (static_cast<std::size_t>(t[i + 5]) << 24);
        skip = 6;
      }
      if ((header >> 6) == 1) ++count;
      i += skip + length;
    }
    return count;
  }

  std::vector<std::uint8_t> With_Header(const char* signature, const std::vector<std::uint8_t>& body,
                                        std::size_t plain_size) {
    Bit_Writer b;
    for (int i = 0; i < 3; ++i) b.U8(static_cast<std::uint8_t>(signature[i]));
    b.U8(version_);
    b.U32(static_cast<std::uint32_t>(plain_size + 8));
    b.Raw(body);
    return b.bytes();
  }

  static std::uint16_t Shape_Code(int version) {
    return version == 1 ? 2 : version == 2 ? 22 : version == 3 ? 32 : 83;
  }

  void Color_Of(Bit_Writer& b, Color c, int version) {
    b.U8(c.r);
    b.U8(c.g);
    b.U8(c.b);
    if (version >= 3) b.U8(c.a);
  }

  void Shape_Start(Bit_Writer& b, std::uint16_t id, int version, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                   std::int32_t y1, std::optional<Color> fill, std::optional<Color> line, int line_twips) {
    b.U16(id);
    const unsigned n = Bit_Writer::Width({x0, y0, x1, y1});
    for (int bounds = 0; bounds < (version >= 4 ? 2 : 1); ++bounds) {  // shape, then edge bounds
      b.Align();
      b.Bits(n, 5);
      b.Signed(x0, n);
      b.Signed(x1, n);
      b.Signed(y0, n);
      b.Signed(y1, n);
    }
    if (version >= 4) b.U8(0);
    b.U8(fill ? 1 : 0);
    if (fill) {
      b.U8(0x00);
      Color_Of(b, *fill, version);
    }
    b.U8(line ? 1 : 0);
    if (line) {
      b.U16(static_cast<std::uint32_t>(line_twips));
      if (version >= 4) {
        b.U8(0x20);  // miter joins, colour of its own
        b.U8(0);
        b.U16(3 * 256);  // miter limit
      }
      Color_Of(b, *line, version);
    }
    b.Align();
    b.Bits(1, 4);  // fill index bits
    b.Bits(1, 4);  // line index bits
  }

  void Style_Change(Bit_Writer& b, std::int32_t x, std::int32_t y, unsigned fill1, unsigned line) {
    b.Bits(0, 1);
    b.Bits(0, 1);             // new styles
    b.Bits(1, 1);             // line style
    b.Bits(1, 1);             // fill style 1
    b.Bits(0, 1);             // fill style 0
    b.Bits(1, 1);             // move to
    const unsigned n = Bit_Writer::Width({x, y});
    b.Bits(n, 5);
    b.Signed(x, n);
    b.Signed(y, n);
    b.Bits(fill1, 1);
    b.Bits(line, 1);
  }

  void Line_To(Bit_Writer& b, std::int32_t dx, std::int32_t dy) {
    const unsigned n = std::max(2u, Bit_Writer::Width({dx, dy}));
    b.Bits(1, 1);  // edge
    b.Bits(1, 1);  // straight
    b.Bits(n - 2, 4);
    b.Bits(1, 1);  // general line
    b.Signed(dx, n);
    b.Signed(dy, n);
  }

  void Curve_To(Bit_Writer& b, std::int32_t cdx, std::int32_t cdy, std::int32_t adx, std::int32_t ady) {
    const unsigned n = std::max(2u, Bit_Writer::Width({cdx, cdy, adx, ady}));
    b.Bits(1, 1);
    b.Bits(0, 1);  // curved
    b.Bits(n - 2, 4);
    b.Signed(cdx, n);
    b.Signed(cdy, n);
    b.Signed(adx, n);
    b.Signed(ady, n);
  }

  void Matrix(Bit_Writer& b, int tx, int ty, double scale) {
    b.Align();
    if (scale != 1) {
      const auto s = static_cast<std::int32_t>(std::lround(scale * 65536));
      const unsigned n = Bit_Writer::Width({s});
      b.Bits(1, 1);
      b.Bits(n, 5);
      b.Signed(s, n);
      b.Signed(s, n);
    } else {
      b.Bits(0, 1);
    }
    b.Bits(0, 1);  // no rotation
    const unsigned n = Bit_Writer::Width({tx * 20, ty * 20});
    b.Bits(n, 5);
    b.Signed(tx * 20, n);
    b.Signed(ty * 20, n);
    b.Align();
  }

  int width_, height_;
  double rate_;
  std::uint8_t version_;
  Bit_Writer tags_;
};

}  // namespace tivolda::swf::testing
