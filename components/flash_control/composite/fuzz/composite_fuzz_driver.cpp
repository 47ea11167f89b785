// A bounded random-input run over the compositing functions, for the test
// run: bytes, mutated from a few seeds, choose a small layer and its
// content, an area (anywhere, even off the layer), a scale and a stack of
// filters with wild fields (NaN, huge, negative, sizes that do not match),
// then a colour transform, a mask and a blend. Every result must stay
// premultiplied and inside the layer; a fault aborts with its input.
//   flash_composite_fuzz [rounds] [seconds] [seed]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "blend.hpp"
#include "bounded_fuzzing.hpp"
#include "color_transform.hpp"
#include "filters.hpp"
#include "mask.hpp"

namespace {

using namespace tivolda::flash;
using Bytes = std::vector<std::uint8_t>;
using tivolda::fuzzing::Random;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kSizes[] = {0, 1, 2, 3.5, 4, 9, 16, 255, 1e6, kNan, -5, kInf};
const double kScales[] = {1, 2, 0.5, 0, -1, kNan, 1e9, 3.7};
const double kAngles[] = {0, 0.785398, 3.14159, -1.5, 1e12, kNan, kInf};
const double kAmounts[] = {0, 1, 2, 0.5, 255, 1e9, -3, kNan, 4};
const float kWeights[] = {0, 1, -1, 8, 0.5f, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), 255, -255};

// Values drawn from the input in turn; past its end, zeros.
class Draw {
 public:
  explicit Draw(const Bytes& b) : bytes_(b) {}
  std::uint8_t Byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
  int Below(int n) { return Byte() % n; }
  int Signed() { return static_cast<std::int8_t>(Byte()); }
  template <typename T, std::size_t N>
  T Of(const T (&table)[N]) { return table[Byte() % N]; }
  Rgba Color() { return {Byte(), Byte(), Byte(), Byte()}; }
  std::uint32_t Pixel() {
    const Rgba c = Color();
    return Premultiplied(c);
  }

 private:
  const Bytes& bytes_;
  std::size_t at_ = 0;
};

Filter Random_Filter(Draw& d) {
  Filter f;
  f.kind = static_cast<Filter::Kind>(d.Below(9));  // 8: no such kind
  f.color = d.Color();
  f.highlight = d.Color();
  f.blur_x = d.Of(kSizes);
  f.blur_y = d.Of(kSizes);
  f.angle = d.Of(kAngles);
  f.distance = d.Of(kAmounts) * d.Signed();
  f.strength = d.Of(kAmounts);
  const std::uint8_t flags = d.Byte();
  f.inner = flags & 1;
  f.knockout = flags & 2;
  f.composite_source = flags & 4;
  f.on_top = flags & 8;
  f.passes = d.Signed() / 4;
  for (int i = d.Below(17); i > 0; --i) f.stops.push_back({d.Byte(), d.Color()});
  f.matrix_x = d.Below(18) - 1;
  f.matrix_y = d.Below(18) - 1;
  for (int i = d.Byte() % 2 == 0 ? f.matrix_x * f.matrix_y : d.Below(20); i > 0; --i) f.matrix.push_back(d.Of(kWeights));
  f.divisor = d.Of(kWeights);
  f.bias = d.Of(kWeights);
  f.default_color = d.Color();
  f.clamp = flags & 16;
  f.preserve_alpha = flags & 32;
  for (float& m : f.color_matrix) m = d.Of(kWeights);
  return f;
}

void Check(const Surface& s, const char* after, const Bytes& input) {
  for (std::uint32_t p : s.pixels()) {
    const std::uint32_t a = p >> 24;
    if (((p >> 16) & 0xFF) > a || ((p >> 8) & 0xFF) > a || (p & 0xFF) > a) {
      std::fprintf(stderr, "pixel %08X not premultiplied after %s; input:", static_cast<unsigned>(p), after);
      for (std::uint8_t b : input) std::fprintf(stderr, " %02X", b);
      std::fprintf(stderr, "\n");
      std::abort();
    }
  }
}

void Run(const Bytes& input) {
  Draw d(input);
  Surface layer(d.Below(40) + 1, d.Below(40) + 1);
  const std::uint32_t fill = d.Pixel();
  const Pixel_Rect rect{d.Signed() / 4, d.Signed() / 4, d.Signed() / 2, d.Signed() / 2};
  for (int y = 0; y < layer.height(); ++y)
    for (int x = 0; x < layer.width(); ++x)
      if (x >= rect.x0 && x < rect.x1 && y >= rect.y0 && y < rect.y1) layer.row(y)[x] = (x * y) % 7 ? fill : d.Pixel();
  Pixel_Rect area{d.Signed(), d.Signed(), d.Signed(), d.Signed()};
  const double sx = d.Of(kScales), sy = d.Of(kScales);
  std::vector<Filter> filters;
  for (int i = d.Below(4); i > 0; --i) filters.push_back(Random_Filter(d));
  Filters_Reach(filters, sx, sy);
  Apply_Filters(layer, area, filters, sx, sy);
  if (!area.empty() && (area.x0 < 0 || area.y0 < 0 || area.x1 > layer.width() || area.y1 > layer.height())) {
    std::fprintf(stderr, "filtered area off the layer\n");
    std::abort();
  }
  Check(layer, "filters", input);

  Color_Transform t;
  for (int i = 0; i < 4; ++i) {
    t.mult[i] = d.Signed() * 128;
    t.add[i] = d.Signed() * 4;
  }
  Apply_Color_Transform(layer, {d.Signed(), d.Signed(), d.Signed(), d.Signed()}, t);
  Check(layer, "colour transform", input);

  Coverage_Mask mask;
  mask.Resize(d.Below(30), d.Below(30));
  for (std::uint8_t& m : mask.alpha) m = d.Byte();
  mask.bounds = {d.Signed(), d.Signed(), d.Signed(), d.Signed()};
  if (d.Byte() % 8 == 0) mask.alpha.resize(mask.alpha.size() / 2);  // a mask that lies about its size
  Apply_Mask(layer, mask, {d.Signed(), d.Signed(), d.Signed(), d.Signed()}, d.Signed() * 1000000, d.Signed());
  Check(layer, "mask", input);

  Surface below(d.Below(40) + 1, d.Below(40) + 1, d.Pixel());
  Composite(below, layer, {d.Signed(), d.Signed(), d.Signed(), d.Signed()}, static_cast<Blend_Mode>(d.Below(16)),
            d.Signed() * 100000, d.Signed());
  Check(below, "blend", input);
}

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  for (std::uint8_t kind = 0; kind < 8; ++kind) {
    Bytes b = {20, 20, 200, 100, 50, 255, 8, 8, 60, 60, 0, 0, 40, 40, 0, 0, 1, kind, 255, 255, 255, 255};
    for (int i = 0; i < 96; ++i) b.push_back(static_cast<std::uint8_t>(i * 37 + kind * 11));
    seeds.push_back(b);
  }
  return seeds;
}

Bytes Mutate(Bytes b, const std::vector<Bytes>&, Random& r) {
  for (int edits = 1 + static_cast<int>(r.Below(4)); edits > 0; --edits) {
    const std::size_t at = r.Below(b.size() + 1);
    switch (r.Below(4)) {
      case 0:
        if (at < b.size()) b[at] = static_cast<std::uint8_t>(r.Next());
        break;
      case 1:
        if (at < b.size()) b[at] = static_cast<std::uint8_t>(b[at] ^ (1u << r.Below(8)));
        break;
      case 2:
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(r.Next()));
        break;
      default:
        if (at < b.size()) b.erase(b.begin() + static_cast<std::ptrdiff_t>(at));
        break;
    }
  }
  if (b.size() > 512) b.resize(512);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  return tivolda::fuzzing::Run_Bounded("flash_composite_fuzz", argc, argv, {200000, 256, 64}, Seeds(), Mutate,
                                       [](const Bytes& input, Random&) { Run(input); });
}
