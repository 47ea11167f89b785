// A bounded random-input driver for the renderer's fuzz target, for the test
// run: mutates a few shapes' bytes for a number of rounds or seconds,
// whichever ends first. Deterministic for a given seed.
//   flash_render_fuzz [rounds] [seconds] [seed]
#include <cstdint>
#include <vector>

#include "bounded_fuzzing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;
using tivolda::fuzzing::Random;

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  Random r(7);
  for (int i = 0; i < 12; ++i) {
    Bytes b(64 + i * 48);
    for (auto& v : b) v = static_cast<std::uint8_t>(r.Next());
    seeds.push_back(b);
  }
  // A plain square with one solid fill and a line, at 1:1.
  seeds.push_back({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                             // the scene
                   1, 1, 0, 255, 0, 0, 255, 16, 16, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // fill
                   40, 0, 0, 0, 255, 255, 0, 0, 0, 3, 0, 0, 0, 0,                              // line
                   0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 4, 0, 0, 0, 160, 0, 0, 0, 0, 0, 0, 0, 0, 0, 160});
  return seeds;
}

Bytes Mutate(Bytes s, const std::vector<Bytes>& seeds, Random& r) {
  const int edits = 1 + static_cast<int>(r.Below(8));
  for (int i = 0; i < edits; ++i) {
    const std::size_t at = r.Below(s.size() + 1);
    switch (r.Below(5)) {
      case 0:
        if (at < s.size()) s[at] = static_cast<std::uint8_t>(s[at] ^ (1u << r.Below(8)));
        break;
      case 1:
        if (at < s.size()) s[at] = static_cast<std::uint8_t>(r.Below(16));
        break;
      case 2:
        if (at < s.size()) s.erase(s.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 3: {
        const Bytes& other = seeds[r.Below(seeds.size())];
        const std::size_t from = r.Below(other.size());
        const std::size_t n = std::min<std::size_t>(other.size() - from, r.Below(32));
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), other.begin() + static_cast<std::ptrdiff_t>(from),
                 other.begin() + static_cast<std::ptrdiff_t>(from + n));
        break;
      }
      default:
        if (at < s.size()) s[at] = static_cast<std::uint8_t>(r.Next());
        break;
    }
    if (s.size() > 4096) s.resize(4096);
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  return tivolda::fuzzing::Run_Bounded("flash_render_fuzz", argc, argv, {20000, 256, 64}, Seeds(), Mutate,
                                       [](const Bytes& input, Random&) {
                                         LLVMFuzzerTestOneInput(input.data(), input.size());
                                       });
}
