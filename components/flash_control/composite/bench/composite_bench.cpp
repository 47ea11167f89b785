// Milliseconds per compositing step on a 512x512 layer holding an
// anti-aliased disc over a soft gradient: every filter at Flash's qualities,
// the colour transform, the mask and the blend modes. Each step starts from a
// fresh copy of the layer; the copy's own time is taken off.
//   flash_composite_bench [seconds per step]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "blend.hpp"
#include "color_transform.hpp"
#include "filters.hpp"
#include "mask.hpp"

namespace {

using namespace tivolda::flash;
using Clock = std::chrono::steady_clock;

constexpr int kSide = 512;

Surface Layer() {
  Surface s(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double d = std::hypot(x - kSide / 2 + 0.5, y - kSide / 2 + 0.5);
      const double cover = std::clamp(200.5 - d, 0.0, 1.0);
      const auto a = static_cast<std::uint8_t>(std::lround(cover * 255));
      const auto g = static_cast<std::uint8_t>(x / 2);
      s.row(y)[x] = Premultiplied({200, g, 40, a});
    }
  return s;
}

Filter Blurred(Filter::Kind kind, double blur, int passes) {
  Filter f;
  f.kind = kind;
  f.blur_x = f.blur_y = blur;
  f.passes = passes;
  f.strength = 2;
  f.color = {255, 255, 0, 255};
  f.highlight = {255, 255, 255, 255};
  f.angle = 0.785398;
  f.distance = 4;
  f.stops = {{0, {255, 255, 255, 0}}, {128, {255, 128, 0, 128}}, {255, {255, 0, 0, 255}}};
  return f;
}

double Milliseconds(const std::function<void(Surface&)>& step, const Surface& start, double seconds) {
  Surface s = start;
  int runs = 0;
  const Clock::time_point begin = Clock::now();
  double elapsed = 0;
  while (runs < 5 || elapsed < seconds) {
    s = start;
    step(s);
    ++runs;
    elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
  }
  return elapsed * 1000 / runs;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 0.3;
  const Surface layer = Layer();
  const Surface top = Layer();
  Coverage_Mask mask;
  mask.Resize(kSide, kSide);
  mask.bounds = layer.area();
  for (std::size_t i = 0; i < mask.alpha.size(); ++i) mask.alpha[i] = static_cast<std::uint8_t>(i * 7 / kSide);

  const double copy = Milliseconds([](Surface&) {}, layer, seconds);
  std::printf("512x512 layer, ms per step (a copy of the layer, %.3f ms, taken off)\n", copy);
  const auto report = [&](const std::string& name, const std::function<void(Surface&)>& step) {
    std::printf("%-34s %8.3f\n", name.c_str(), Milliseconds(step, layer, seconds) - copy);
  };
  const auto filter = [&](const std::string& name, const Filter& f) {
    report(name, [f](Surface& s) {
      Pixel_Rect area = s.area();
      Apply_Filters(s, area, {f}, 1, 1);
    });
  };
  using Kind = Filter::Kind;
  for (int passes : {1, 2, 3}) {
    const std::string q = passes == 1 ? "low" : passes == 2 ? "medium" : "high";
    filter("blur 4 " + q, Blurred(Kind::Blur, 4, passes));
    filter("blur 16 " + q, Blurred(Kind::Blur, 16, passes));
    filter("glow 10 " + q, Blurred(Kind::Glow, 10, passes));
  }
  Filter inner = Blurred(Kind::Glow, 10, 3);
  inner.inner = true;
  filter("inner glow 10 high", inner);
  Filter knockout = Blurred(Kind::Glow, 10, 3);
  knockout.knockout = true;
  filter("knockout glow 10 high", knockout);
  filter("drop shadow 4 medium", Blurred(Kind::Drop_Shadow, 4, 2));
  filter("drop shadow 32 high", Blurred(Kind::Drop_Shadow, 32, 3));
  filter("bevel 4 low", Blurred(Kind::Bevel, 4, 1));
  filter("bevel 8 high", Blurred(Kind::Bevel, 8, 3));
  filter("gradient glow 10 high", Blurred(Kind::Gradient_Glow, 10, 3));
  filter("gradient bevel 8 high", Blurred(Kind::Gradient_Bevel, 8, 3));
  Filter convolution = Blurred(Kind::Convolution, 0, 1);
  convolution.matrix_x = convolution.matrix_y = 3;
  convolution.matrix = {0, -1, 0, -1, 5, -1, 0, -1, 0};
  filter("convolution 3x3", convolution);
  convolution.preserve_alpha = true;
  filter("convolution 3x3, alpha kept", convolution);
  Filter matrix = Blurred(Kind::Color_Matrix, 0, 1);
  matrix.color_matrix = {0.3f, 0.59f, 0.11f, 0, 0, 0.3f, 0.59f, 0.11f, 0, 0, 0.3f, 0.59f, 0.11f, 0, 0, 0, 0, 0, 1, 0};
  filter("colour matrix", matrix);

  Color_Transform fade;
  fade.mult[3] = 128;
  fade.add[0] = 40;
  report("colour transform", [&](Surface& s) { Apply_Color_Transform(s, s.area(), fade); });
  report("mask", [&](Surface& s) { Apply_Mask(s, mask, s.area()); });
  for (Blend_Mode mode : {Blend_Mode::Normal, Blend_Mode::Multiply, Blend_Mode::Overlay, Blend_Mode::Erase}) {
    report("composite, blend mode " + std::to_string(static_cast<int>(mode)),
           [&](Surface& s) { Composite(s, top, s.area(), mode); });
  }
  return 0;
}
