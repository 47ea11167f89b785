// Box blurs by running sums (see box_blur.hpp). One pass of a kernel with
// radius r and end weight e gives
//   out[i] = (16 * sum(in[i-r .. i+r]) + e * (in[i-r-1] + in[i+r+1])) / (16 * (2r + 1) + 2e)
// rounded; the sum runs along the row (across) or is kept per column while the
// rows go by (down), so the cost does not grow with the width of the box. The
// division is a multiply by the reciprocal; it never rounds above the exact
// value, so no channel outgrows its alpha.
#include "box_blur.hpp"

#include <algorithm>
#include <cmath>

#include "pixel_math.hpp"

namespace tivolda::flash {
namespace {

struct Divider {
  std::uint32_t half, reciprocal;
  explicit Divider(std::uint32_t total)
      : half(total / 2), reciprocal(static_cast<std::uint32_t>((std::uint64_t{1} << 32) / total)) {}
  std::uint8_t operator()(std::uint32_t acc) const {
    return static_cast<std::uint8_t>((std::uint64_t{acc + half} * reciprocal) >> 32);
  }
};

std::uint32_t Total(const Box_Kernel& k) {
  return 16u * (2u * static_cast<std::uint32_t>(k.radius) + 1u) + 2u * static_cast<std::uint32_t>(k.edge);
}

// One pass along a row; `in` is readable from in[-r-1] to in[n+r].
template <bool kEdge>
void Pass_Across(const std::uint8_t* in, std::uint8_t* out, int n, const Box_Kernel& k, const Divider& divide) {
  const int r = k.radius;
  const std::uint32_t e = static_cast<std::uint32_t>(k.edge);
  std::uint32_t sum = 0;
  for (int j = -r; j <= r; ++j) sum += in[j];
  for (int i = 0; i < n; ++i) {
    std::uint32_t acc = 16u * sum;
    if (kEdge) acc += e * (std::uint32_t{in[i - r - 1]} + in[i + r + 1]);
    out[i] = divide(acc);
    sum = sum + in[i + r + 1] - in[i - r];
  }
}

template <bool kEdge>
void Pass_Down(const Plane& in, Plane& out, const Box_Kernel& k, const Divider& divide, std::vector<std::uint32_t>& sums,
               const std::vector<std::uint8_t>& zeros) {
  const int r = k.radius, w = in.width, h = in.height;
  const std::uint32_t e = static_cast<std::uint32_t>(k.edge);
  const auto row = [&](int y) { return y >= 0 && y < h ? in.row(y) : zeros.data(); };
  std::fill(sums.begin(), sums.end(), 0u);
  for (int y = 0; y <= r && y < h; ++y) {
    const std::uint8_t* v = in.row(y);
    for (int x = 0; x < w; ++x) sums[static_cast<std::size_t>(x)] += v[x];
  }
  std::uint32_t* s = sums.data();
  for (int y = 0; y < h; ++y) {
    const std::uint8_t *above = row(y - r - 1), *below = row(y + r + 1), *leaving = row(y - r);
    std::uint8_t* o = out.row(y);
    for (int x = 0; x < w; ++x) {
      std::uint32_t acc = 16u * s[x];
      if (kEdge) acc += e * (std::uint32_t{above[x]} + below[x]);
      o[x] = divide(acc);
      s[x] = s[x] + below[x] - leaving[x];
    }
  }
}

}  // namespace

Box_Kernel Box_Kernel::Of_Width(double width) {
  if (!(width > 1)) return {};  // also NaN
  const double half = (std::min(width, kMaxWidth) - 1) / 2;
  Box_Kernel k;
  k.radius = static_cast<int>(std::floor(half));
  k.edge = static_cast<int>(std::lround((half - k.radius) * 16));
  if (k.edge == 16) {
    ++k.radius;
    k.edge = 0;
  }
  return k;
}

void Box_Blur(Plane& plane, Box_Kernel across, Box_Kernel down, int passes, int content_y0, int content_y1) {
  if (passes <= 0 || plane.width <= 0 || plane.height <= 0) return;
  if (!across.identity()) {
    const int pad = across.radius + 1;
    std::vector<std::uint8_t> a(static_cast<std::size_t>(plane.width + 2 * pad)), b(a.size());
    const Divider divide(Total(across));
    for (int y = std::max(0, content_y0); y < std::min(plane.height, content_y1); ++y) {
      std::copy(plane.row(y), plane.row(y) + plane.width, a.begin() + pad);
      for (int p = 0; p < passes; ++p) {
        if (across.edge > 0)
          Pass_Across<true>(a.data() + pad, b.data() + pad, plane.width, across, divide);
        else
          Pass_Across<false>(a.data() + pad, b.data() + pad, plane.width, across, divide);
        a.swap(b);
      }
      std::copy(a.begin() + pad, a.begin() + pad + plane.width, plane.row(y));
    }
  }
  if (!down.identity()) {
    Plane other;
    other.Resize(plane.width, plane.height);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(plane.width));
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(plane.width));
    const Divider divide(Total(down));
    for (int p = 0; p < passes; ++p) {
      if (down.edge > 0)
        Pass_Down<true>(plane, other, down, divide, sums, zeros);
      else
        Pass_Down<false>(plane, other, down, divide, sums, zeros);
      std::swap(plane.values, other.values);
    }
  }
}

Pixel_Rect Blur_Layer(Surface& layer, Pixel_Rect area, Box_Kernel across, Box_Kernel down, int passes) {
  area = area.Intersect(layer.area());
  if (area.empty() || passes <= 0 || (across.identity() && down.identity())) return area;
  const int rx = passes * across.reach(), ry = passes * down.reach();
  const Pixel_Rect work{area.x0 - rx, area.y0 - ry, area.x1 + rx, area.y1 + ry};
  Plane channels[4];
  for (Plane& c : channels) c.Resize(work.x1 - work.x0, work.y1 - work.y0);
  for (int y = area.y0; y < area.y1; ++y) {
    const std::uint32_t* in = layer.row(y);
    for (int x = area.x0; x < area.x1; ++x)
      for (int c = 0; c < 4; ++c)
        channels[c].row(y - work.y0)[x - work.x0] = static_cast<std::uint8_t>(in[x] >> (24 - 8 * c));
  }
  for (Plane& c : channels) Box_Blur(c, across, down, passes, area.y0 - work.y0, area.y1 - work.y0);
  const Pixel_Rect out = work.Intersect(layer.area());
  for (int y = out.y0; y < out.y1; ++y) {
    std::uint32_t* o = layer.row(y);
    const int py = y - work.y0;
    for (int x = out.x0; x < out.x1; ++x) {
      const int px = x - work.x0;
      o[x] = pixel::Pack(channels[0].at(px, py), channels[1].at(px, py), channels[2].at(px, py),
                         channels[3].at(px, py));
    }
  }
  return out;
}

}  // namespace tivolda::flash
