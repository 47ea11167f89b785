// The records of small movies made in code, and how each is written: matrices,
// colour transforms, fill and line styles (gradients, bitmap fills,
// LINESTYLE2), shapes from pen moves and edges, morph shapes, filters,
// placements, fonts, texts, edit texts and buttons. Lengths are pixels
// (written as twips) unless a field says otherwise.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tivolda::swf::testing {

// Value types describe the records of a movie, and the functions beside them turn those into SWF
// bytes through one bit-level writer. Bit_Writer gathers bits into a byte vector, and its
// whole-byte writes first pad a started byte, so bit fields and byte fields can be mixed. The
// descriptions only hold numbers and optionals; keeping values inside the width of their fields is
// up to the caller. A format version is passed down from shapes to styles to colours and decides
// whether alpha is written and which line layout is used. Placements, fonts, texts and buttons are
// plain data here, encoded by the movie writer.
struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Bits fill each byte from the top down, while U16 and U32 put the low byte first. acc_ holds the
// bits of the unfinished byte and used_ their number, which is 0 to 7 between calls because the
// eighth bit flushes the byte.
class Bit_Writer {
 public:
  // Sends the low `count` bits, highest first: Bits(5, 3) adds 1, 0, 1. Higher bits of the value
  // are dropped without notice, and a count of 0 writes nothing, which matrices and shapes rely on
  // for absent fields.
  void Bits(std::uint32_t value, unsigned count) {
    for (unsigned i = count; i-- > 0;) {
      acc_ = static_cast<std::uint8_t>((acc_ << 1) | ((value >> i) & 1u));
      if (++used_ == 8) Flush_Byte();
    }
  }
  // The cast keeps the two's complement pattern and Bits cuts it to its low bits, so -3 in 3 bits
  // is 101. A count below what Width gives would change the value.
  void Signed(std::int32_t value, unsigned count) { Bits(static_cast<std::uint32_t>(value), count); }
  void Flag(bool b) { Bits(b ? 1 : 0, 1); }
  // Fills a started byte with zeros at its low end: the bits 101 become 0xA0. On a byte boundary
  // it does nothing, so calling it twice adds no byte.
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
  // 16.16 fixed point: 1.5 becomes 98304, written as 00 80 01 00. Magnitudes must stay below 32768
  // to fit.
  void Fixed(double v) { U32(static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536)))); }
  // 8.8 fixed point: 3 becomes 768, written as 00 03. The range runs from -128 to just under 128.
  void Fixed8(double v) { U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 256)))); }
  void Float(float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
  }
  // The zero byte is the only mark of the end, so text with a zero inside would be read as ending
  // there.
  void String(const std::string& s) {
    Align();
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    bytes_.push_back(0);
  }
  void Raw(const std::vector<std::uint8_t>& b) {
    Align();
    bytes_.insert(bytes_.end(), b.begin(), b.end());
  }
  void Rgb(Color c) {
    U8(c.r);
    U8(c.g);
    U8(c.b);
  }
  void Rgba(Color c) {
    Rgb(c);
    U8(c.a);
  }
  void Color_Of(Color c, bool alpha) { alpha ? Rgba(c) : Rgb(c); }
  // Pads the last byte first, so the caller sees all bits written so far. The reference is to the
  // live buffer: later writes change it and it ends with the writer, so the filter builders return
  // a copy.
  std::vector<std::uint8_t>& bytes() {
    Align();
    return bytes_;
  }

  // Bits a signed field needs for all of the values.
  static unsigned Width(std::initializer_list<std::int32_t> values) {
    // Each value widens `need` until it lies within -2^(need-1) to 2^(need-1)-1, and the widest
    // wins: 0 and -1 need 1 bit, 1 needs 2, 2000 needs 12.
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

// Rounds to the nearest twip, a twentieth of a pixel: 0.33 pixels is 6.6, so 7 twips.
inline std::int32_t Twips(double px) { return static_cast<std::int32_t>(std::lround(px * 20)); }

inline std::vector<std::uint8_t> Compressed(const std::vector<std::uint8_t>& plain) {
  // compressBound gives the worst case, so the buffer has room for data that does not shrink.
  // compress then puts the real length into `size`, and the resize cuts off the rest.
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  std::vector<std::uint8_t> packed(size);
  compress(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size()));
  packed.resize(size);
  return packed;
}

// The order is both x values, then both y values, not corner by corner, and one width serves all
// four. A 100 by 100 pixel stage gives 0, 2000, 0, 2000 at 12 bits each: 5 + 48 = 53 bits, padded
// to 7 bytes.
inline void Write_Rect(Bit_Writer& b, std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1) {
  b.Align();
  const unsigned n = Bit_Writer::Width({x0, x1, y0, y1});
  b.Bits(n, 5);
  b.Signed(x0, n);
  b.Signed(x1, n);
  b.Signed(y0, n);
  b.Signed(y1, n);
  b.Align();
}

// x' = a*x + c*y + tx; the translation in pixels (twips for gradient and
// bitmap matrices, which live in shape space anyway: give `twips`).
struct Matrix_Desc {
  // The defaults are the identity. The other half of the formula is y' = b*x + d*y + ty.
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  bool twips = false;
  static Matrix_Desc Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Matrix_Desc Scale(double sx, double sy, double x = 0, double y = 0) { return {sx, 0, 0, sy, x, y}; }
  // A gradient's square (-16384..16384 twips) onto the pixel rectangle x, y, w, h.
  static Matrix_Desc Gradient_Box(double x, double y, double w, double h) {
    // For w = 100 the scale is 2000 / 32768, so the square's edge at 16384 lands 1000 twips, or 50
    // pixels, from the centre. The translation is therefore the middle of the rectangle, not its
    // corner.
    return {w * 20 / 32768.0, 0, 0, h * 20 / 32768.0, (x + w / 2) * 20, (y + h / 2) * 20, true};
  }
  // A bitmap's pixels onto the stage's, `scale` stage pixels each (the matrix
  // takes a bitmap pixel to twips: 20 shows it at its own size).
  static Matrix_Desc Bitmap_At(double x, double y, double scale = 1) {
    // At scale 2 the factor is 40, so bitmap pixel 3 lands 120 twips, or 6 stage pixels, right of
    // x.
    return {scale * 20, 0, 0, scale * 20, x * 20, y * 20, true};
  }
};

inline void Write_Matrix(Bit_Writer& b, const Matrix_Desc& m) {
  b.Align();
  // The scale pair, then the rotation pair, each left out when it is the identity's.
  const auto pair = [&b](double first, double second, bool present) {
    b.Flag(present);
    if (!present) return;
    // Both values of a pair share one width: a scale of 0.5 is 32768 in 16.16 and needs 17 bits.
    // The width itself has five bits, so it can be 31 at most.
    const auto x = static_cast<std::int32_t>(std::lround(first * 65536));
    const auto y = static_cast<std::int32_t>(std::lround(second * 65536));
    const unsigned n = Bit_Writer::Width({x, y});
    b.Bits(n, 5);
    b.Signed(x, n);
    b.Signed(y, n);
  };
  // The comparison is exact, and one value that differs brings out both: a = 2 with d = 1 writes
  // the two of them. The pairs are a with d and b with c.
  pair(m.a, m.d, m.a != 1 || m.d != 1);
  pair(m.b, m.c, m.b != 0 || m.c != 0);
  const std::int32_t tx = m.twips ? static_cast<std::int32_t>(std::lround(m.tx)) : Twips(m.tx);
  const std::int32_t ty = m.twips ? static_cast<std::int32_t>(std::lround(m.ty)) : Twips(m.ty);
  // The translation has no flag of its own. A width of 0 says it is zero, and the two Signed calls
  // below then write nothing.
  const unsigned n = (tx == 0 && ty == 0) ? 0 : Bit_Writer::Width({tx, ty});
  b.Bits(n, 5);
  b.Signed(tx, n);
  b.Signed(ty, n);
  b.Align();
}

struct Cxform_Desc {
  // Multipliers count in 256ths, so 256 leaves a channel alone and 128 halves it. The order is
  // red, green, blue, alpha; the last entry is ignored when written without alpha.
  std::int32_t mult[4] = {256, 256, 256, 256};
  std::int32_t add[4] = {0, 0, 0, 0};
};

inline void Write_Cxform(Bit_Writer& b, const Cxform_Desc& cx, bool alpha) {
  b.Align();
  const int channels = alpha ? 4 : 3;
  bool has_mult = false, has_add = false;
  unsigned n = 1;
  for (int i = 0; i < channels; ++i) {
    has_mult |= cx.mult[i] != 256;
    has_add |= cx.add[i] != 0;
    // One width serves both groups, and an absent group still counts: the default 256 alone asks
    // for 10 bits. As the width has four bits, each value must fit in 15, from -16384 to 16383.
    n = std::max({n, Bit_Writer::Width({cx.mult[i]}), Bit_Writer::Width({cx.add[i]})});
  }
  // The flag for the added terms comes first, although the multipliers come first in the data.
  b.Flag(has_add);
  b.Flag(has_mult);
  b.Bits(n, 4);
  if (has_mult)
    for (int i = 0; i < channels; ++i) b.Signed(cx.mult[i], n);
  if (has_add)
    for (int i = 0; i < channels; ++i) b.Signed(cx.add[i], n);
  b.Align();
}

struct Fill_Desc {
  // The type decides which other members reach the output: solid fills use the colour, gradients
  // the matrix, spread, interpolation and stops, and the remaining types the bitmap id and matrix.
  std::uint8_t type = 0x00;  // 0x00 solid; 0x10 linear, 0x12 radial, 0x13 focal; 0x40-0x43 bitmap
  Color color;
  Matrix_Desc matrix;
  std::uint8_t spread = 0, interpolation = 0;
  std::vector<std::pair<std::uint8_t, Color>> stops;
  double focal = 0;
  std::uint16_t bitmap = 0;

  static Fill_Desc Solid(Color c) {
    Fill_Desc f;
    f.color = c;
    return f;
  }
  static Fill_Desc Gradient(std::uint8_t type, Matrix_Desc m, std::vector<std::pair<std::uint8_t, Color>> stops,
                            std::uint8_t spread = 0, std::uint8_t interpolation = 0, double focal = 0) {
    Fill_Desc f;
    f.type = type;
    f.matrix = m;
    f.stops = std::move(stops);
    f.spread = spread;
    f.interpolation = interpolation;
    f.focal = focal;
    return f;
  }
  static Fill_Desc Bitmap(std::uint16_t id, Matrix_Desc m, std::uint8_t type = 0x41) {
    Fill_Desc f;
    f.type = type;
    f.bitmap = id;
    f.matrix = m;
    return f;
  }
};

// Writes a fill once (plain) or as a start and end pair (morph, `end` given).
inline void Write_Fill(Bit_Writer& b, const Fill_Desc& f, bool alpha, const Fill_Desc* end = nullptr) {
  // In a morph the type is written once, from the start. The end's own type is not looked at, so
  // both must be of the same kind.
  b.U8(f.type);
  if (f.type == 0x00) {
    b.Color_Of(f.color, alpha);
    if (end) b.Color_Of(end->color, alpha);
  } else if (f.type == 0x10 || f.type == 0x12 || f.type == 0x13) {
    Write_Matrix(b, f.matrix);
    if (end) Write_Matrix(b, end->matrix);
    // Spread takes the top two bits, interpolation the next two and the stop count the low four:
    // spread 1 with 3 stops gives 0x43. Four bits hold a count of 15 at most, so give no more
    // stops than that.
    b.U8(static_cast<std::uint32_t>((f.spread << 6) | (f.interpolation << 4) | (f.stops.size() & 15)));
    for (std::size_t i = 0; i < f.stops.size(); ++i) {
      b.U8(f.stops[i].first);
      b.Color_Of(f.stops[i].second, alpha);
      if (end) {
        // If the end has fewer stops, the start's stop is repeated to complete the pair. Extra
        // stops of the end are not written, because the count came from the start.
        const auto& e = i < end->stops.size() ? end->stops[i] : f.stops[i];
        b.U8(e.first);
        b.Color_Of(e.second, alpha);
      }
    }
    if (f.type == 0x13) {
      b.Fixed8(f.focal);
      if (end) b.Fixed8(end->focal);
    }
  } else {
    b.U16(f.bitmap);
    Write_Matrix(b, f.matrix);
    if (end) Write_Matrix(b, end->matrix);
  }
}

// Shapes below version 4 write only the width and the colour; caps, joins, scaling flags and the
// fill have no place there.
struct Line_Desc {
  double width = 1;  // pixels
  Color color;
  // LINESTYLE2 (DefineShape4, DefineMorphShape2)
  std::uint8_t start_cap = 0, end_cap = 0, join = 0;  // 0 round, 1 none / bevel, 2 square / miter
  double miter = 3;
  bool no_hscale = false, no_vscale = false, pixel_hinting = false, no_close = false;
  std::optional<Fill_Desc> fill;
};

inline void Write_Line2_Flags(Bit_Writer& b, const Line_Desc& l) {
  // The fields up to the end cap add up to 16 bits, so they end on a byte boundary. The miter
  // limit exists in the data only for join 2, and a reader takes its presence from the join bits.
  b.Bits(l.start_cap, 2);
  b.Bits(l.join, 2);
  b.Flag(l.fill.has_value());
  b.Flag(l.no_hscale);
  b.Flag(l.no_vscale);
  b.Flag(l.pixel_hinting);
  b.Bits(0, 5);
  b.Flag(l.no_close);
  b.Bits(l.end_cap, 2);
  if (l.join == 2) b.Fixed8(l.miter);
}

inline void Write_Line(Bit_Writer& b, const Line_Desc& l, int version) {
  b.U16(static_cast<std::uint32_t>(Twips(l.width)));
  if (version < 4) {
    // Colours carry alpha from version 3 on; below that it is dropped.
    b.Color_Of(l.color, version >= 3);
    return;
  }
  Write_Line2_Flags(b, l);
  // The has-fill flag written just before tells the reader which of the two follows, so the choice
  // here must match it.
  if (l.fill) {
    Write_Fill(b, *l.fill, true);
  } else {
    b.Rgba(l.color);
  }
}

// A shape's style tables and records: pen moves, style changes and edges,
// in pixels. Style numbers count from 1 within the current group.
class Shape_Desc {
 public:
  // One type covers all kinds: Change uses the optionals and the new styles, Line uses x and y,
  // and Curve adds cx and cy. Positions are absolute; Write turns the edges into deltas.
  struct Record {
    enum Kind { Change, Line, Curve } kind = Change;
    std::optional<std::pair<double, double>> move;
    // An unset style stays as it was, while 0 switches it off.
    std::optional<unsigned> fill0, fill1, line;
    bool new_styles = false;
    std::vector<Fill_Desc> fills;
    std::vector<Line_Desc> lines;
    double cx = 0, cy = 0, x = 0, y = 0;
  };

  std::vector<Fill_Desc> fills;
  std::vector<Line_Desc> lines;
  std::vector<Record> records;

  // The size after the push is the new entry's number, counted from 1, because 0 means no style.
  unsigned Add_Fill(Fill_Desc f) {
    fills.push_back(std::move(f));
    return static_cast<unsigned>(fills.size());
  }
  unsigned Add_Line(Line_Desc l) {
    lines.push_back(std::move(l));
    return static_cast<unsigned>(lines.size());
  }
  Shape_Desc& Move_To(double x, double y) {
    Record r;
    r.move = std::make_pair(x, y);
    records.push_back(std::move(r));
    return *this;
  }
  // Sets the styles (and moves, when given) in one style change record.
  Shape_Desc& Style(std::optional<unsigned> fill0, std::optional<unsigned> fill1, std::optional<unsigned> line,
                    std::optional<std::pair<double, double>> move = std::nullopt) {
    Record r;
    r.fill0 = fill0;
    r.fill1 = fill1;
    r.line = line;
    r.move = move;
    records.push_back(std::move(r));
    return *this;
  }
  Shape_Desc& New_Styles(std::vector<Fill_Desc> f, std::vector<Line_Desc> l, unsigned fill0, unsigned fill1,
                         unsigned line) {
    // The three numbers name entries of the new arrays, but Write packs them in the index widths
    // of the old ones. With a single fill before, the field has 1 bit, so only 0 or 1 fits; a
    // later Style call can pick higher numbers.
    Record r;
    r.new_styles = true;
    r.fills = std::move(f);
    r.lines = std::move(l);
    r.fill0 = fill0;
    r.fill1 = fill1;
    r.line = line;
    records.push_back(std::move(r));
    return *this;
  }
  Shape_Desc& Line_To(double x, double y) {
    Record r;
    r.kind = Record::Line;
    r.x = x;
    r.y = y;
    records.push_back(std::move(r));
    return *this;
  }
  Shape_Desc& Curve_To(double cx, double cy, double x, double y) {
    Record r;
    r.kind = Record::Curve;
    r.cx = cx;
    r.cy = cy;
    r.x = x;
    r.y = y;
    records.push_back(std::move(r));
    return *this;
  }
  // A rectangle run clockwise on screen: `fill` on its inside (fill 1), outlined by `line`.
  Shape_Desc& Rect(double x, double y, double w, double h, unsigned fill, unsigned line = 0) {
    // With y pointing down, a clockwise run has the inside on its right, which is the fill 1 side,
    // so fill 0 is switched off. The last line returns to the start and closes the outline.
    Style(0, fill, line, std::make_pair(x, y));
    return Line_To(x + w, y).Line_To(x + w, y + h).Line_To(x, y + h).Line_To(x, y);
  }
  // A circle from eight curves, clockwise on screen, fill on its inside.
  Shape_Desc& Circle(double cx, double cy, double r, unsigned fill, unsigned line = 0) {
    const double pi = 3.14159265358979323846;
    Style(0, fill, line, std::make_pair(cx + r, cy));
    for (int i = 0; i < 8; ++i) {
      // Each curve spans 45 degrees, and its control point lies where the tangents at both ends
      // meet, r / cos(22.5 degrees) from the centre: 10.82 for r = 10. Growing angles run
      // clockwise because y points down.
      const double mid = (i + 0.5) * pi / 4, end = (i + 1) * pi / 4, k = r / std::cos(pi / 8);
      Curve_To(cx + k * std::cos(mid), cy + k * std::sin(mid), cx + r * std::cos(end), cy + r * std::sin(end));
    }
    return *this;
  }

  // Bounds of every point, widened by the widest line.
  void Bounds(std::int32_t& x0, std::int32_t& x1, std::int32_t& y0, std::int32_t& y1) const {
    // The limits start inverted, so the first point replaces them all, and a > b later means that
    // no point was seen.
    double a = 1e9, b = -1e9, c = 1e9, d = -1e9, pad = 0;
    for (const Line_Desc& l : lines) pad = std::max(pad, l.width / 2);
    const auto add = [&](double x, double y) {
      a = std::min(a, x);
      b = std::max(b, x);
      c = std::min(c, y);
      d = std::max(d, y);
    };
    for (const Record& r : records) {
      if (r.move) add(r.move->first, r.move->second);
      // Control points count too, so the box covers the curve but may be larger. For Circle they
      // touch the box exactly: radius 10 around the origin gives -200 to 200 twips.
      if (r.kind == Record::Curve) add(r.cx, r.cy);
      if (r.kind != Record::Change) add(r.x, r.y);
      for (const Line_Desc& l : r.lines) pad = std::max(pad, l.width / 2);
    }
    // A shape without points gets an empty box at the origin; the line padding is still added
    // around it.
    if (a > b) a = b = c = d = 0;
    x0 = Twips(a - pad);
    x1 = Twips(b + pad);
    y0 = Twips(c - pad);
    y1 = Twips(d + pad);
  }

  static unsigned Index_Bits(std::size_t count) {
    // Finds the bits for the numbers 0 to count, since 0 is also a valid choice: 1 style needs 1
    // bit, 3 need 2, and 4 need 3.
    unsigned n = 0;
    while ((std::size_t{1} << n) <= count) ++n;
    return count == 0 ? 0 : n;
  }

  // Style arrays of DefineShape `version` (0: none, a glyph's or a morph's records).
  static void Write_Styles(Bit_Writer& b, const std::vector<Fill_Desc>& fills, const std::vector<Line_Desc>& lines,
                           int version) {
    // The byte 0xFF announces a 16-bit count, so 255 itself must already take the long form.
    if (fills.size() >= 255 && version >= 2) {
      b.U8(0xFF);
      b.U16(static_cast<std::uint32_t>(fills.size()));
    } else {
      b.U8(static_cast<std::uint32_t>(fills.size()));
    }
    for (const Fill_Desc& f : fills) Write_Fill(b, f, version >= 3);
    if (lines.size() >= 255) {
      b.U8(0xFF);
      b.U16(static_cast<std::uint32_t>(lines.size()));
    } else {
      b.U8(static_cast<std::uint32_t>(lines.size()));
    }
    for (const Line_Desc& l : lines) Write_Line(b, l, version);
  }

  // The records (after the style arrays, which `version` > 0 writes first).
  // fill_count and line_count give the style counts when there are no arrays.
  void Write(Bit_Writer& b, int version, std::size_t fill_count = 0, std::size_t line_count = 0) const {
    // Version 0 writes no arrays and takes the widths from the counts passed in. With counts of 0,
    // style numbers take no bits at all.
    if (version > 0) {
      Write_Styles(b, fills, lines, version);
      fill_count = fills.size();
      line_count = lines.size();
    }
    unsigned fill_bits = Index_Bits(fill_count), line_bits = Index_Bits(line_count);
    b.Align();
    b.Bits(fill_bits, 4);
    b.Bits(line_bits, 4);
    // The pen is kept in twips. Subtracting rounded absolute positions keeps rounding errors from
    // adding up: 0.33 and 0.66 pixels are 7 and 13 twips, so the deltas are 7 and 6.
    std::int32_t x = 0, y = 0;
    for (const Record& r : records) {
      if (r.kind == Record::Change) {
        // The flags run from new styles down to the move, while the data follow from the move up.
        // A change with nothing set would be six zero bits, the same as the end marker, so a
        // record must set something.
        b.Bits(0, 1);
        b.Flag(r.new_styles);
        b.Flag(r.line.has_value());
        b.Flag(r.fill1.has_value());
        b.Flag(r.fill0.has_value());
        b.Flag(r.move.has_value());
        if (r.move) {
          // A move is measured from the shape's origin, not from the pen, so the position goes out
          // as it is.
          x = Twips(r.move->first);
          y = Twips(r.move->second);
          const unsigned n = Bit_Writer::Width({x, y});
          b.Bits(n, 5);
          b.Signed(x, n);
          b.Signed(y, n);
        }
        // The indices come before the new arrays, in the old index widths,
        // but count in the new arrays.
        if (r.fill0) b.Bits(*r.fill0, fill_bits);
        if (r.fill1) b.Bits(*r.fill1, fill_bits);
        if (r.line) b.Bits(*r.line, line_bits);
        if (r.new_styles) {
          // The first byte write in Write_Styles pads the flags and indices above. Versions 0 and
          // 1 use the version 2 layout here, and from this point indices take the widths of the
          // new arrays.
          Write_Styles(b, r.fills, r.lines, std::max(version, 2));
          fill_bits = Index_Bits(r.fills.size());
          line_bits = Index_Bits(r.lines.size());
          b.Bits(fill_bits, 4);
          b.Bits(line_bits, 4);
        }
      } else if (r.kind == Record::Line) {
        const std::int32_t dx = Twips(r.x) - x, dy = Twips(r.y) - y;
        // The field stores n - 2 in four bits, so n runs from 2 to 17 and an edge can span at most
        // 65535 twips, about 3276 pixels, along an axis.
        const unsigned n = std::max(2u, Bit_Writer::Width({dx, dy}));
        b.Bits(1, 1);
        b.Bits(1, 1);
        b.Bits(n - 2, 4);
        b.Bits(1, 1);  // general line
        b.Signed(dx, n);
        b.Signed(dy, n);
        x += dx;
        y += dy;
      } else {
        const std::int32_t cdx = Twips(r.cx) - x, cdy = Twips(r.cy) - y;
        // The second delta runs from the control point to the end, not from the pen, so the pen
        // moves by the sum of both.
        const std::int32_t adx = Twips(r.x) - Twips(r.cx), ady = Twips(r.y) - Twips(r.cy);
        const unsigned n = std::max(2u, Bit_Writer::Width({cdx, cdy, adx, ady}));
        b.Bits(1, 1);
        b.Bits(0, 1);
        b.Bits(n - 2, 4);
        b.Signed(cdx, n);
        b.Signed(cdy, n);
        b.Signed(adx, n);
        b.Signed(ady, n);
        x += cdx + adx;
        y += cdy + ady;
      }
    }
    b.Bits(0, 6);  // end of shape
    b.Align();
  }
};

// A morph: styles in start and end pairs, the start's records with styles,
// the end's with the same edges in their end positions.
struct Morph_Desc {
  // Style numbers in `start` refer to these pairs, not to the shape's own arrays.
  std::vector<std::pair<Fill_Desc, Fill_Desc>> fills;
  std::vector<std::pair<Line_Desc, Line_Desc>> lines;
  Shape_Desc start, end;
};

// FILTERLIST entries, each written whole.
struct Filter_Desc {
  std::vector<std::uint8_t> bytes;

  static Filter_Desc Blur(double bx, double by, int passes) {
    Bit_Writer b;
    b.U8(1);
    b.Fixed(bx);
    b.Fixed(by);
    b.Bits(static_cast<std::uint32_t>(passes), 5);
    b.Bits(0, 3);
    return {b.bytes()};
  }
  static Filter_Desc Shadow_Or_Glow(std::uint8_t id, Color c, double bx, double by, double angle, double distance,
                                    double strength, bool inner, bool knockout, int passes) {
    Bit_Writer b;
    b.U8(id);
    b.Rgba(c);
    b.Fixed(bx);
    b.Fixed(by);
    // Only id 0 has an angle and a distance; for other ids they are ignored and the strength
    // follows the blur at once.
    if (id == 0) {
      b.Fixed(angle);
      b.Fixed(distance);
    }
    b.Fixed8(strength);
    b.Flag(inner);
    b.Flag(knockout);
    b.Flag(true);  // composite source
    b.Bits(static_cast<std::uint32_t>(passes), 5);
    return {b.bytes()};
  }
  static Filter_Desc Bevel(Color shadow, Color highlight, double blur, double angle, double distance, double strength,
                           int passes) {
    Bit_Writer b;
    b.U8(3);
    b.Rgba(shadow);
    b.Rgba(highlight);
    b.Fixed(blur);
    b.Fixed(blur);
    b.Fixed(angle);
    b.Fixed(distance);
    b.Fixed8(strength);
    b.Flag(true);
    b.Flag(false);
    b.Flag(true);
    b.Flag(true);  // on top
    b.Bits(static_cast<std::uint32_t>(passes), 4);
    return {b.bytes()};
  }
  static Filter_Desc Gradient(std::uint8_t id, std::vector<std::pair<std::uint8_t, Color>> stops, double blur,
                              int passes) {
    Bit_Writer b;
    b.U8(id);
    b.U8(static_cast<std::uint32_t>(stops.size()));
    // All colours go first, then all ratios, unlike the interleaved stops of a gradient fill.
    for (const auto& s : stops) b.Rgba(s.second);
    for (const auto& s : stops) b.U8(s.first);
    b.Fixed(blur);
    b.Fixed(blur);
    // Angle 0.5, distance 4 and strength 1 are constants here, not parameters.
    b.Fixed(0.5);
    b.Fixed(4);
    b.Fixed8(1);
    b.Flag(false);
    b.Flag(false);
    b.Flag(true);
    b.Flag(false);
    b.Bits(static_cast<std::uint32_t>(passes), 4);
    return {b.bytes()};
  }
  static Filter_Desc Convolution(int mx, int my, float divisor, float bias, const std::vector<float>& cells,
                                 Color fallback, bool clamp, bool preserve_alpha) {
    Bit_Writer b;
    b.U8(5);
    b.U8(static_cast<std::uint32_t>(mx));
    b.U8(static_cast<std::uint32_t>(my));
    b.Float(divisor);
    b.Float(bias);
    // No count is written. A reader works it out from the two sizes, so `cells` must hold mx * my
    // values: 9 for a 3 by 3 matrix.
    for (float v : cells) b.Float(v);
    b.Rgba(fallback);
    b.Bits(0, 6);
    b.Flag(clamp);
    b.Flag(preserve_alpha);
    return {b.bytes()};
  }
  static Filter_Desc Color_Matrix(const std::vector<float>& m) {
    Bit_Writer b;
    b.U8(6);
    for (float v : m) b.Float(v);
    return {b.bytes()};
  }
};

inline void Write_Filters(Bit_Writer& b, const std::vector<Filter_Desc>& filters) {
  // The count is one byte. Entries have no length of their own, so each must be complete for the
  // next to be found.
  b.U8(static_cast<std::uint32_t>(filters.size()));
  for (const Filter_Desc& f : filters) b.Raw(f.bytes);
}

// PlaceObject2 or PlaceObject3 with whatever fields are given.
struct Place_Desc {
  // Filters, blend and the bitmap cache are written only from version 3 on. A move with a
  // character replaces what is at the depth; without one it changes what is there.
  int version = 2;
  std::uint16_t depth = 1;
  bool move = false;
  std::optional<std::uint16_t> character;
  std::optional<Matrix_Desc> matrix;
  std::optional<Cxform_Desc> color;
  std::optional<std::uint16_t> ratio;
  std::optional<std::string> name;
  std::optional<std::uint16_t> clip_depth;
  std::optional<std::vector<Filter_Desc>> filters;
  std::optional<std::uint8_t> blend;
  std::optional<bool> cache_as_bitmap;
  std::optional<std::vector<std::uint8_t>> clip_actions;
};

struct Glyph_Desc {
  std::uint16_t code = 0;
  // An outline value of 51.2 is written as 1024, because Twips multiplies by 20.
  Shape_Desc outline;  // in em units (1024, or 20480 for DefineFont3), given as "pixels" / 20
  std::int16_t advance = 0;
};

struct Font_Desc {
  std::string name = "Test";
  bool bold = false, italic = false, layout = true;
  std::vector<Glyph_Desc> glyphs;
  std::uint16_t ascent = 800, descent = 224;
  std::int16_t leading = 0;
  std::vector<std::pair<std::pair<std::uint16_t, std::uint16_t>, std::int16_t>> kerning;
};

struct Text_Record_Desc {
  std::optional<std::uint16_t> font;
  std::optional<Color> color;
  std::optional<std::int16_t> x, y;  // twips
  // Goes out only in records that name a font.
  std::uint16_t height = 240;        // twips
  std::vector<std::pair<std::uint32_t, std::int32_t>> glyphs;  // index, advance (twips)
};

struct Text_Desc {
  std::int32_t x0 = 0, x1 = 2000, y0 = 0, y1 = 400;  // twips
  Matrix_Desc matrix;
  std::vector<Text_Record_Desc> records;
};

struct Edit_Text_Desc {
  std::int32_t x0 = 0, x1 = 2000, y0 = 0, y1 = 400;  // twips
  std::optional<std::string> text;
  bool word_wrap = false, multiline = false, password = false, read_only = true, auto_size = false,
       no_select = false, border = false, was_static = false, html = false, use_outlines = false;
  std::optional<std::uint16_t> font;
  std::uint16_t height = 240;
  std::optional<Color> color;
  std::optional<std::uint16_t> max_length;
  // Alignment, margins, indent and leading are written only when this is set.
  bool layout = false;
  std::uint8_t align = 0;
  std::uint16_t left_margin = 0, right_margin = 0, indent = 0;
  std::int16_t leading = 0;
  std::string variable;
};

struct Button_Record_Desc {
  std::uint8_t states = 1;  // 1 up, 2 over, 4 down, 8 hit
  std::uint16_t character = 0, depth = 1;
  Matrix_Desc matrix;
  Cxform_Desc color;
  std::vector<Filter_Desc> filters;
  std::optional<std::uint8_t> blend;
};

struct Button_Desc {
  bool track_as_menu = false;
  std::vector<Button_Record_Desc> records;
  // DefineButton2: condition bits (low byte, then OverDownToIdle as bit 8), key code, actions.
  struct Action {
    std::uint16_t conditions = 0;
    std::uint8_t key = 0;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Action> actions;
};

}  // namespace tivolda::swf::testing
