// Fill and line styles, gradients, filters and blend modes as the format
// lays them out. A plain style and a morphing one share one reader: a morph
// gives every value twice (start, end) where a plain style gives it once.
#include "style_reader.hpp"

#include <algorithm>
#include <cmath>

#include "primitives.hpp"

namespace tivolda::flash {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Reads one fill whose values come `states` times (1 plain, 2 morph) into out[0..states).
bool Read_Fill(Bit_Reader& r, bool alpha, int states, Fill_Style* out) {
  const std::uint8_t type = r.U8();
  switch (type) {
    case 0x00:
      for (int s = 0; s < states; ++s) {
        out[s].kind = Fill_Style::Kind::Solid;
        out[s].color = Read_Color(r, alpha);
      }
      return true;
    case 0x10:
    case 0x12:
    case 0x13: {
      const auto kind = type == 0x10   ? Fill_Style::Kind::Linear
                        : type == 0x12 ? Fill_Style::Kind::Radial
                                       : Fill_Style::Kind::Focal;
      for (int s = 0; s < states; ++s) {
        out[s].kind = kind;
        out[s].matrix = Read_Matrix(r);
      }
      const std::uint8_t head = r.U8();
      const unsigned spread = head >> 6, interpolation = (head >> 4) & 3u, count = head & 15u;
      for (int s = 0; s < states; ++s) {
        Gradient& g = out[s].gradient;
        g.spread = spread == 1 ? Spread::Reflect : spread == 2 ? Spread::Repeat : Spread::Pad;
        g.interpolation = interpolation == 1 ? Interpolation::Linear_Rgb : Interpolation::Rgb;
      }
      for (unsigned i = 0; i < count; ++i) {
        for (int s = 0; s < states; ++s) {
          Gradient_Stop stop;
          stop.ratio = r.U8();
          stop.color = Read_Color(r, alpha);
          out[s].gradient.stops.push_back(stop);
        }
      }
      if (type == 0x13)
        for (int s = 0; s < states; ++s) out[s].gradient.focal = std::clamp(r.Fixed8(), -1.0, 1.0);
      if (count == 0) {
        // No colours at all: nothing to paint.
        for (int s = 0; s < states; ++s) {
          out[s] = Fill_Style{};
          out[s].color = Rgba{0, 0, 0, 0};
        }
      }
      return true;
    }
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43: {
      const std::uint16_t bitmap = r.U16();
      for (int s = 0; s < states; ++s) {
        out[s].kind = Fill_Style::Kind::Bitmap;
        out[s].bitmap = bitmap;
        out[s].repeat = type == 0x40 || type == 0x42;
        out[s].smooth = type == 0x40 || type == 0x41;
        // The file takes a bitmap pixel as one unit of the matrix, the model as 20.
        Matrix m = Read_Matrix(r);
        m.a /= 20;
        m.b /= 20;
        m.c /= 20;
        m.d /= 20;
        out[s].matrix = m;
      }
      return true;
    }
    default:
      return false;
  }
}

Cap Cap_Of(unsigned v) { return v == 1 ? Cap::None : v == 2 ? Cap::Square : Cap::Round; }
Join Join_Of(unsigned v) { return v == 1 ? Join::Bevel : v == 2 ? Join::Miter : Join::Round; }

// LINESTYLE2's flags, miter limit and colour or fill, `states` times where a morph gives two.
bool Read_Line2_Rest(Bit_Reader& r, int states, Line_Style* out) {
  const unsigned start_cap = r.Bits(2), join = r.Bits(2);
  const bool has_fill = r.Flag(), no_hscale = r.Flag(), no_vscale = r.Flag(), hinting = r.Flag();
  r.Bits(5);
  const bool no_close = r.Flag();
  const unsigned end_cap = r.Bits(2);
  const double miter = join == 2 ? r.U16() / 256.0 : 3.0;
  for (int s = 0; s < states; ++s) {
    Line_Style& l = out[s];
    l.start_cap = Cap_Of(start_cap);
    l.end_cap = Cap_Of(end_cap);
    l.join = Join_Of(join);
    l.miter_limit = miter;
    l.no_hscale = no_hscale;
    l.no_vscale = no_vscale;
    l.pixel_hinting = hinting;
    l.no_close = no_close;
  }
  if (!has_fill) {
    for (int s = 0; s < states; ++s) out[s].color = Read_Color(r, true);
    return true;
  }
  Fill_Style fills[2];
  if (!Read_Fill(r, true, states, fills)) return false;
  for (int s = 0; s < states; ++s) {
    // A solid fill is the line's colour; other fills paint the line.
    if (fills[s].kind == Fill_Style::Kind::Solid) {
      out[s].color = fills[s].color;
    } else {
      out[s].fill = fills[s];
    }
  }
  return true;
}

Rgba Read_Filter_Color(Bit_Reader& r) { return Read_Color(r, true); }

// What shadows, glows and bevels share after their colours: the blur, the
// angle and distance (where they have them), the strength, the flags and
// the passes (5 bits; 4 where an on-top flag comes first).
void Read_Effect(Bit_Reader& r, Filter& f, bool placed, bool on_top) {
  f.blur_x = r.Fixed();
  f.blur_y = r.Fixed();
  if (placed) {
    f.angle = r.Fixed();
    f.distance = r.Fixed();
  }
  f.strength = r.Fixed8();
  f.inner = r.Flag();
  f.knockout = r.Flag();
  f.composite_source = r.Flag();
  if (on_top) f.on_top = r.Flag();
  f.passes = static_cast<int>(r.Bits(on_top ? 4 : 5));
}

}  // namespace

bool Read_Fill_Style(Bit_Reader& r, int version, Fill_Style& out) { return Read_Fill(r, version >= 3, 1, &out); }

bool Read_Morph_Fill_Style(Bit_Reader& r, std::pair<Fill_Style, Fill_Style>& out) {
  Fill_Style both[2];
  if (!Read_Fill(r, true, 2, both)) return false;
  out = {both[0], both[1]};
  return true;
}

bool Read_Line_Style(Bit_Reader& r, int version, Line_Style& out) {
  out.width = r.U16();
  if (version >= 4) return Read_Line2_Rest(r, 1, &out);
  out.color = Read_Color(r, version >= 3);
  return true;
}

bool Read_Morph_Line_Style(Bit_Reader& r, int morph_version, std::pair<Line_Style, Line_Style>& out) {
  Line_Style both[2];
  both[0].width = r.U16();
  both[1].width = r.U16();
  if (morph_version >= 2) {
    if (!Read_Line2_Rest(r, 2, both)) return false;
  } else {
    both[0].color = Read_Color(r, true);
    both[1].color = Read_Color(r, true);
  }
  out = {both[0], both[1]};
  return true;
}

std::vector<Filter> Read_Filters(Bit_Reader& r) {
  std::vector<Filter> filters;
  const unsigned count = r.U8();
  for (unsigned i = 0; i < count && !r.overrun(); ++i) {
    Filter f;
    const std::uint8_t id = r.U8();
    if (id > 7) break;
    f.kind = static_cast<Filter::Kind>(id);
    switch (f.kind) {
      case Filter::Kind::Drop_Shadow:
      case Filter::Kind::Glow:
        f.color = Read_Filter_Color(r);
        Read_Effect(r, f, f.kind == Filter::Kind::Drop_Shadow, false);
        break;
      case Filter::Kind::Blur:
        f.blur_x = r.Fixed();
        f.blur_y = r.Fixed();
        f.passes = static_cast<int>(r.Bits(5));
        r.Bits(3);
        break;
      case Filter::Kind::Bevel:
        f.color = Read_Filter_Color(r);  // the shadow
        f.highlight = Read_Filter_Color(r);
        Read_Effect(r, f, true, true);
        break;
      case Filter::Kind::Gradient_Glow:
      case Filter::Kind::Gradient_Bevel: {
        const unsigned colors = r.U8();
        f.stops.resize(colors);
        for (Gradient_Stop& s : f.stops) s.color = Read_Filter_Color(r);
        for (Gradient_Stop& s : f.stops) s.ratio = r.U8();
        Read_Effect(r, f, true, true);
        break;
      }
      case Filter::Kind::Convolution: {
        f.matrix_x = r.U8();
        f.matrix_y = r.U8();
        f.divisor = r.Float();
        f.bias = r.Float();
        const std::size_t cells = static_cast<std::size_t>(f.matrix_x) * static_cast<std::size_t>(f.matrix_y);
        if (cells * 4 > r.remaining()) {
          r.Skip(cells * 4);  // marks the overrun
          break;
        }
        f.matrix.resize(cells);
        for (float& v : f.matrix) v = r.Float();
        f.default_color = Read_Filter_Color(r);
        r.Bits(6);
        f.clamp = r.Flag();
        f.preserve_alpha = r.Flag();
        break;
      }
      case Filter::Kind::Color_Matrix:
        for (float& v : f.color_matrix) v = r.Float();
        break;
    }
    r.Align();
    for (double* v : {&f.blur_x, &f.blur_y, &f.angle, &f.distance, &f.strength})
      if (!std::isfinite(*v)) *v = 0;
    f.angle = std::fmod(f.angle, 2 * kPi);
    if (r.overrun()) break;
    filters.push_back(std::move(f));
  }
  return filters;
}

Blend_Mode Blend_Mode_Of(std::uint8_t value) {
  if (value < 2 || value > static_cast<std::uint8_t>(Blend_Mode::Hardlight)) return Blend_Mode::Normal;
  return static_cast<Blend_Mode>(value);
}

}  // namespace tivolda::flash
