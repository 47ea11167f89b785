// A bounded random-input driver for the movie fuzz target, for the test run:
// mutates movies made by the test writer for a fixed number of rounds or
// seconds, whichever ends first, and hands some of them over compressed.
// Deterministic for a given seed.
//   swf_fuzz [rounds] [seconds] [seed]
#include <cstdint>
#include <vector>

#include "bounded_fuzzing.hpp"
#include "swf_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;
using tivolda::swf::testing::Color;
using tivolda::swf::testing::Swf_Writer;

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  for (int version : {1, 2, 3, 4}) {
    Swf_Writer w(64, 48, 24);
    w.Background({1, 2, 3})
        .Rectangle(1, version, 2, 2, 20, 10, Color{255, 0, 0, 200}, Color{0, 255, 0, 100}, 40)
        .Circle(2, version, 30, 20, 12, Color{0, 0, 255, 255})
        .Place(1, 1, 0, 0)
        .Place_Object(2, 2, 5, 5)
        .Show_Frame()
        .Move(1, 10, 10, 1.5)
        .Tag(999, {1, 2, 3, 4})
        .Show_Frame()
        .Remove(1)
        .Remove_Object(2, 2)
        .Show_Frame();
    seeds.push_back(w.Fws());
  }
  Swf_Writer clip(10, 10, 12);
  clip.Place(1, 1, 2, 2).Place(2, 9, 1, 1).Show_Frame().Move(1, 4, 4).Remove(2).Show_Frame();
  Swf_Writer w(64, 48, 12);
  w.Rectangle(1, 2, 0, 0, 8, 8, Color{9, 9, 9, 255}).Sprite(9, clip).Place(1, 9, 3, 3).Place_Mask(2, 1, 4).Show_Frame();
  seeds.push_back(w.Fws());
  return seeds;
}

using tivolda::fuzzing::Random;

using tivolda::fuzzing::Byte_Edit;

// The signature mostly left alone.
const tivolda::fuzzing::Byte_Mutation kMutation{
    {Byte_Edit::Flip_Bit, Byte_Edit::Interesting_Byte, Byte_Edit::Erase_Run, Byte_Edit::Insert_From_Seed,
     Byte_Edit::Truncate, Byte_Edit::Random_Byte},
    6, 8, 0, 8, 48, 8192, {0x00, 0x01, 0x3F, 0x40, 0x7F, 0x80, 0xFE, 0xFF}};

Bytes Mutate(Bytes s, const std::vector<Bytes>& seeds, Random& r) {
  return tivolda::fuzzing::Mutate_Bytes(std::move(s), seeds, r, kMutation);
}

Bytes Compressed(const Bytes& plain) {
  if (plain.size() < 8) return plain;
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  Bytes out(8 + size);
  compress(out.data() + 8, &size, plain.data() + 8, static_cast<uLong>(plain.size() - 8));
  out.resize(8 + size);
  std::copy(plain.begin(), plain.begin() + 8, out.begin());
  out[0] = 'C';
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  return tivolda::fuzzing::Run_Bounded("swf_fuzz", argc, argv, {100000, 256, 64}, Seeds(), Mutate,
                                       [](const Bytes& input, Random& r) {
                                         const Bytes given = r.Below(8) == 0 ? Compressed(input) : input;
                                         LLVMFuzzerTestOneInput(given.data(), given.size());
                                       });
}
