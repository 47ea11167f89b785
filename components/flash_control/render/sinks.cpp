// The sinks. An edge pixel shared by several fills of one group is painted
// as the sum of their parts (each fill's colour by its coverage), so two
// fills meeting along an edge leave no trace of what lies beneath; where
// their coverages add up to more than the pixel, the later one lies over
// the earlier ones by the excess.
#include "sinks.hpp"

#include <algorithm>

namespace tivolda::flash::raster {

void Paint_Sink::Pixel(int y, int x, const Fragment* f, std::size_t n) {
  if (n == 1 || mode_ == Mode::Lines) {
    Span(y, 1, x, x + 1, f, n);
    return;
  }
  std::uint32_t& pixel = surface_.row(y)[x];
  float acc[4] = {0, 0, 0, 0};  // the fills' colours as they show, premultiplied 0..255
  float behind = 0;             // how much of what lies beneath shows through the covered part
  float covered = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Paint* paint = Paint_Of(f[i].style);
    if (paint == nullptr) continue;
    budget_.left -= paint->cost();
    std::uint32_t color = paint->color();
    if (!paint->solid()) paint->Shade(x, y, 1, &color);
    const float c = static_cast<float>(f[i].coverage) / 255.0f;
    const float alpha = static_cast<float>(color >> 24) / 255.0f;
    const float overlap = std::max(0.0f, covered + c - 1.0f), fresh = c - overlap;
    if (overlap > 0 && covered > 0) {
      const float hidden = std::min(1.0f, overlap / covered) * alpha;
      for (float& v : acc) v *= 1 - hidden;
      behind *= 1 - hidden;
    }
    for (int ch = 0; ch < 4; ++ch) acc[ch] += c * static_cast<float>((color >> (8 * ch)) & 0xFF);
    behind += fresh * (1 - alpha);
    covered += fresh;
  }
  float through = behind + (1 - covered);
  const std::uint8_t* mask = Mask_Row(y, x);
  const float m = mask != nullptr ? static_cast<float>(*mask) / 255.0f : 1.0f;
  std::uint32_t out = 0;
  for (int ch = 0; ch < 4; ++ch) {
    const float under = static_cast<float>((pixel >> (8 * ch)) & 0xFF);
    const float mixed = acc[ch] + under * through;
    const float v = under + (mixed - under) * m;
    out |= static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)) << (8 * ch);
  }
  pixel = out;
}

void Mask_Sink::Span(int y, int rows, int x0, int x1, const Fragment* f, std::size_t n) {
  int sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += f[i].coverage;
  const auto v = static_cast<std::uint8_t>(std::min(sum, 255));
  budget_.left -= (x1 - x0) * rows;
  for (int r = y; r < y + rows; ++r) {
    std::uint8_t* row = Row(r);
    for (int x = x0; x < x1; ++x) row[x] = std::max(row[x], v);
  }
  Grow(x0, y, x1, y + rows);
}

void Mask_Sink::Run(int y, int rows, int x, int n, std::uint32_t, const std::uint8_t* coverage) {
  budget_.left -= n * rows;
  for (int r = y; r < y + rows; ++r) {
    std::uint8_t* row = Row(r) + x;
    for (int i = 0; i < n; ++i) row[i] = std::max(row[i], coverage[i]);
  }
  Grow(x, y, x + n, y + rows);
}

void Mask_Sink::Grow(int x0, int y0, int x1, int y1) {
  Pixel_Rect& b = mask_.bounds;
  if (b.empty()) {
    b = {x0, y0, x1, y1};
  } else {
    b.x0 = std::min(b.x0, x0);
    b.x1 = std::max(b.x1, x1);
    b.y0 = std::min(b.y0, y0);
    b.y1 = std::max(b.y1, y1);
  }
}

}  // namespace tivolda::flash::raster
