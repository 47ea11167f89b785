// The 256 colours of a filter's gradient (see gradient_ramp.hpp).
#include "gradient_ramp.hpp"

namespace tivolda::flash {

Gradient_Ramp Ramp_Of(const std::vector<Gradient_Stop>& stops) {
  Gradient_Ramp ramp{};
  if (stops.empty()) return ramp;
  std::size_t next = 0;  // the first stop beyond i
  for (int i = 0; i < 256; ++i) {
    while (next < stops.size() && stops[next].ratio <= i) ++next;
    if (next == 0 || next == stops.size()) {
      ramp[static_cast<std::size_t>(i)] = Premultiplied(stops[next == 0 ? 0 : stops.size() - 1].color);
      continue;
    }
    const Gradient_Stop &a = stops[next - 1], &b = stops[next];
    const int span = b.ratio - a.ratio, t = i - a.ratio;  // span > 0: a.ratio <= i < b.ratio
    const auto mix = [&](std::uint8_t from, std::uint8_t to) {
      return static_cast<std::uint8_t>((from * (span - t) + to * t + span / 2) / span);
    };
    ramp[static_cast<std::size_t>(i)] =
        Premultiplied({mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                       mix(a.color.a, b.color.a)});
  }
  return ramp;
}

}  // namespace tivolda::flash
