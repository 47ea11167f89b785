// A bounded random-input driver for the bitmap fuzz target, for the test
// run: mutates bitmap definitions of every kind (the lossless formats made
// here, the JPEG, PNG and GIF pictures of the image tests, a JPEG split into
// tables and image, an alpha plane) for a number of rounds or seconds,
// whichever ends first. Deterministic for a given seed.
//   bitmap_fuzz [rounds] [seconds] [seed]
#include <algorithm>
#include <cstdint>
#include <vector>

#include "bounded_fuzzing.hpp"
#include "image_test_support.hpp"
#include "picture_header.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using tivolda::flash::Jpeg_Segment;
using tivolda::flash::Span;
using tivolda::flash::Walk_Jpeg;
using tivolda::flash::testing::Bytes;
using tivolda::flash::testing::Fixture;
using tivolda::flash::testing::Span_Of;
using tivolda::flash::testing::Zlib;
using tivolda::fuzzing::Random;

constexpr std::size_t kHeader = 7;

Bytes Input(int kind, int format, int width, int height, int table, const Bytes& image, const Bytes& second = {}) {
  Bytes in{static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(format), static_cast<std::uint8_t>(width),
           static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(table),
           static_cast<std::uint8_t>(image.size()), static_cast<std::uint8_t>(image.size() >> 8)};
  in.insert(in.end(), image.begin(), image.end());
  in.insert(in.end(), second.begin(), second.end());
  return in;
}

std::vector<Bytes> Seeds() {
  enum { kWithTables, kJpeg, kJpegAlpha, kLossless, kLosslessAlpha };
  std::vector<Bytes> seeds;
  Bytes rows;
  for (int i = 0; i < 4 * 6 * 4; ++i) rows.push_back(static_cast<std::uint8_t>(i * 37));
  for (const int kind : {kLossless, kLosslessAlpha})
    for (const int format : {3, 4, 5}) {
      Bytes data = rows;
      if (format == 3) data.insert(data.begin(), 16 * 4, 0x80);  // a table of 16 entries
      seeds.push_back(Input(kind, format, 5, 4, 15, Zlib(data)));
    }
  for (const char* file : {"quadrants.jpg", "quadrants_progressive.jpg", "gray.jpg", "rgba.png", "palette.png",
                           "rgb16.png", "transparent.gif", "interlaced.gif"})
    seeds.push_back(Input(kJpeg, 0, 0, 0, 0, Fixture(file)));
  const Bytes jpeg = Fixture("quadrants.jpg");
  seeds.push_back(Input(kJpegAlpha, 0, 0, 0, 0, jpeg, Zlib(Bytes(256, 0x40))));
  Bytes tables{0xFF, 0xD8}, image{0xFF, 0xD9, 0xFF, 0xD8};
  Walk_Jpeg(Span_Of(jpeg), [&](const Jpeg_Segment& s) {
    if (s.marker == 0xD8) return true;
    Bytes& to = s.marker == 0xDB || s.marker == 0xC4 ? tables : image;
    to.insert(to.end(), s.bytes.data, s.bytes.data + s.bytes.size);
    return true;
  });
  tables.insert(tables.end(), {0xFF, 0xD9});
  seeds.push_back(Input(kWithTables, 0, 0, 0, 0, image, tables));
  return seeds;
}

using tivolda::fuzzing::Byte_Edit;

// Mostly the data; now and then the definition's fields.
const tivolda::fuzzing::Byte_Mutation kMutation{
    {Byte_Edit::Flip_Bit, Byte_Edit::Flip_Bit, Byte_Edit::Interesting_Byte, Byte_Edit::Random_Byte,
     Byte_Edit::Erase_Run, Byte_Edit::Insert_From_Seed, Byte_Edit::Insert_From_Seed, Byte_Edit::Truncate},
    3, kHeader, 8, 16, 64, 4096, {0x00, 0x01, 0x7F, 0x80, 0xC0, 0xD8, 0xD9, 0xDA, 0xFE, 0xFF}};

Bytes Mutate(Bytes s, const std::vector<Bytes>& seeds, Random& r) {
  return tivolda::fuzzing::Mutate_Bytes(std::move(s), seeds, r, kMutation);
}

}  // namespace

int main(int argc, char** argv) {
  return tivolda::fuzzing::Run_Bounded("bitmap_fuzz", argc, argv, {100000, 256, 64}, Seeds(), Mutate,
                                       [](const Bytes& input, Random&) {
                                         LLVMFuzzerTestOneInput(input.data(), input.size());
                                       });
}
