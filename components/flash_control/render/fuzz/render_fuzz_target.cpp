// Fuzz target: any bytes read as a shape (styles, paths, edges, matrices,
// colour transforms, clip and mask), drawn every way the renderer offers
// into small surfaces under a bounded budget.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "shape_renderer.hpp"

namespace {

using namespace tivolda::flash;

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  std::int16_t S16() { return static_cast<std::int16_t>(U8() | (U8() << 8)); }
  double Step() { return static_cast<std::int8_t>(U8()) * 4.0; }  // twips, within +-25 pixels
  bool Bit() { return (U8() & 1) != 0; }
  Rgba Color() { return {U8(), U8(), U8(), U8()}; }
  double Number() {
    static const double kValues[] = {0, 1, -1, 0.5, 1.0 / 20, -1.0 / 20, 2, 1e-9, 1e9, -1e9, 1e300,
                                     std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN(), 0.0001, 3.5, -7};
    const std::uint8_t v = U8();
    if (v < 16) return kValues[v];
    return S16() / 64.0;
  }
  Matrix Transform() { return {Number(), Number(), Number(), Number(), S16() * 1.0, S16() * 1.0}; }

 private:
  const std::uint8_t* data_;
  std::size_t size_, at_ = 0;
};

Fill_Style Read_Fill(Reader& r) {
  Fill_Style f;
  f.kind = static_cast<Fill_Style::Kind>(r.U8() % 5);
  f.color = r.Color();
  f.matrix = r.Transform();
  if (r.Bit()) f.matrix = {r.U8() / 256.0, 0, 0, r.U8() / 256.0, r.U8() * 3.0, r.U8() * 2.0};
  const int stops = r.U8() % 17;
  for (int i = 0; i < stops; ++i) f.gradient.stops.push_back({r.U8(), r.Color()});
  f.gradient.spread = static_cast<Spread>(r.U8() % 3);
  f.gradient.interpolation = static_cast<Interpolation>(r.U8() % 2);
  f.gradient.focal = r.Number();
  f.bitmap = static_cast<std::uint16_t>(r.U8() % 3);
  f.repeat = r.Bit();
  f.smooth = r.Bit();
  return f;
}

Shape Read_Shape(Reader& r) {
  Shape s;
  const int fills = r.U8() % 6, lines = r.U8() % 5;
  for (int i = 0; i < fills; ++i) s.fills.push_back(Read_Fill(r));
  for (int i = 0; i < lines; ++i) {
    Line_Style l;
    l.width = static_cast<std::uint16_t>(r.S16());
    l.color = r.Color();
    l.start_cap = static_cast<Cap>(r.U8() % 3);
    l.end_cap = static_cast<Cap>(r.U8() % 3);
    l.join = static_cast<Join>(r.U8() % 3);
    l.miter_limit = r.Number();
    l.no_hscale = r.Bit();
    l.no_vscale = r.Bit();
    l.no_close = r.Bit();
    if (r.Bit()) l.fill = Read_Fill(r);
    s.lines.push_back(l);
  }
  s.nonzero_winding = r.Bit();
  const int paths = r.U8() % 12;
  // Mostly on the surface (37 x 23 pixels at 1:1), sometimes anywhere.
  Point at{r.U8() * 3.0, r.U8() * 2.0};
  for (int i = 0; i < paths; ++i) {
    Path p;
    p.fill0 = r.U8() % (fills + 2);
    p.fill1 = r.U8() % (fills + 2);
    p.line = r.U8() % (lines + 2);
    p.group = r.U8() % 3;
    const std::uint8_t move = r.U8();
    if (move % 4 == 0) at = {r.U8() * 3.0, r.U8() * 2.0};
    if (move == 255) at = {r.S16() * 8.0, r.S16() * 8.0};
    const int edges = r.U8() % 24;
    for (int e = 0; e < edges; ++e) {
      Edge edge;
      edge.from = at;
      edge.curved = r.Bit();
      edge.control = {at.x + r.Step(), at.y + r.Step()};
      edge.to = {at.x + r.Step(), at.y + r.Step()};
      if (r.U8() == 255) edge.to = {r.Number(), r.Number()};
      at = edge.to;
      p.edges.push_back(edge);
    }
    s.paths.push_back(p);
  }
  s.bounds = {r.S16(), r.S16(), r.S16(), r.S16()};
  s.edge_bounds = s.bounds;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader r(data, size);
  // The scene first (bytes that run out read as zeros: the whole surface at 1:1), then the shape.
  Matrix m{1.0 / 20, 0, 0, 1.0 / 20, 0, 0};
  const std::uint8_t how = r.U8();
  if (how % 4 == 1) m = {(how >> 2) / 400.0, 0, (how & 16) / 800.0, 1.0 / 20, -5, 3};  // scaled, skewed
  if (how % 4 == 2) m = {0, 1.0 / 20, -1.0 / 20, 0, 30, 0};                          // turned
  const bool any_matrix = how % 8 == 3;
  const std::uint8_t c0 = r.U8(), c1 = r.U8();
  const Pixel_Rect clip = c0 == 0 && c1 == 0 ? Pixel_Rect{0, 0, 37, 23}
                                             : Pixel_Rect{c0 % 40 - 5, c1 % 30 - 5, c0 / 4 + 5, c1 / 6 + 3};
  const std::uint8_t m0 = r.U8();
  Coverage_Mask mask;
  mask.Resize(37, 23);
  for (std::size_t i = 0; i < mask.alpha.size(); ++i) mask.alpha[i] = static_cast<std::uint8_t>(i * 37 + m0);
  mask.bounds = m0 == 0 ? Pixel_Rect{0, 0, 37, 23} : Pixel_Rect{m0 % 20 - 2, m0 % 13 - 2, m0 % 37 + 2, m0 % 23 + 2};
  Color_Transform ct;
  if (r.U8() % 4 == 3)
    for (int i = 0; i < 4; ++i) {
      ct.mult[i] = r.S16();
      ct.add[i] = r.S16();
    }
  if (any_matrix) m = r.Transform();
  Bitmap bitmap;
  bitmap.width = 1 + r.U8() % 4;
  bitmap.height = 1 + r.U8() % 4;
  for (int i = 0; i < bitmap.width * bitmap.height; ++i)
    bitmap.pixels.push_back(Premultiplied(r.Color()));
  const Bitmap_Lookup bitmaps = [&bitmap](std::uint16_t id) { return id == 1 ? &bitmap : nullptr; };
  const Rgba glyph_color{r.U8(), 200, 100, static_cast<std::uint8_t>(r.U8() | 1)};
  const Shape shape = Read_Shape(r);

  Surface surface(37, 23, 0xFF102030u);
  Shape_Renderer renderer;
  renderer.Set_Budget(2e6);
  renderer.Draw(shape, m, ct, {&surface, clip, nullptr}, bitmaps);
  renderer.Draw(shape, m, ct, {&surface, surface.area(), &mask}, bitmaps);
  renderer.Draw_Solid(shape, m, glyph_color, {&surface, clip, nullptr});
  Coverage_Mask out;
  out.Resize(37, 23);
  renderer.Draw_Coverage(shape, m, out, clip);
  (void)Shape_Renderer::Device_Bounds(shape, m);
  return 0;
}
