#include "media_formats.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pblib {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes Le32(std::uint32_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}; }
Bytes Be32(std::uint32_t v) { return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)}; }

// SOI, an APP0 segment, a scan whose data holds a stuffed FF 00 and a
// restart marker, then EOI.
const Bytes Jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 'J', 'F', 0xFF, 0xDA, 0x00, 0x03, 0x01,
                    0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0xFF, 0xFF, 0xD9};

struct Picture_Case {
  const char* name;
  Bytes bytes;
  Picture_Format format;
  std::size_t size;
};

TEST(PictureSpan, FindsWhereEachPictureEndsWithinTheBytesThatFollowIt) {
  const Bytes trailing(1000, 0xAB);
  const Bytes png = Of("\x89PNG\r\n\x1A\n") + Be32(2) + Of("IHDR") + Of("ab") + Be32(0) + Be32(0) + Of("IEND") + Be32(0);
  const Bytes bmp = Of("BM") + Le32(30) + Bytes(24, 0);
  const Picture_Case cases[] = {
      {"jpeg", Jpeg + trailing, Picture_Format::Jpeg, Jpeg.size()},
      {"jpeg cut short", Bytes(Jpeg.begin(), Jpeg.end() - 3), Picture_Format::Jpeg, Jpeg.size() - 3},
      {"jpeg with a bad segment", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF}, Picture_Format::Jpeg, 6},
      {"png", png + trailing, Picture_Format::Png, png.size()},
      {"png with a chunk longer than the bytes", Of("\x89PNG\r\n\x1A\n") + Be32(5000) + Of("IDAT"), Picture_Format::Png, 16},
      {"bmp", bmp + trailing, Picture_Format::Bmp, 30},
      {"bmp longer than the bytes", Of("BM") + Le32(5000) + Bytes(24, 0), Picture_Format::Bmp, 30},
      {"no picture", Of("GIF89a") + trailing, Picture_Format::Unknown, 1006},
      {"nothing", {}, Picture_Format::Unknown, 0},
  };
  for (const auto& c : cases) {
    const Picture_Span span = Find_Picture(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(span.format, c.format) << c.name;
    EXPECT_EQ(span.size, c.size) << c.name;
  }
}

Bytes Fmt_Chunk(std::uint32_t size) {
  Bytes fmt = Of("fmt ") + Le32(size) + Bytes{1, 0, 1, 0} + Le32(22050) + Le32(44100) + Bytes{2, 0, 16, 0};
  fmt.resize(8 + size, 0);
  return fmt;
}

Bytes Riff(const Bytes& chunks) { return Of("RIFF") + Le32(std::uint32_t(4 + chunks.size())) + Of("WAVE") + chunks; }

TEST(WaveFile, ReadsTheFormatAndTheSamplesPastOtherChunks) {
  const Bytes file = Riff(Of("LIST") + Le32(3) + Of("abc") + Bytes{0} + Fmt_Chunk(16) + Of("data") + Le32(4) +
                          Bytes{1, 2, 3, 4});
  const auto wave = Parse_Wave(file.data(), file.size());
  ASSERT_TRUE(wave);
  ASSERT_EQ(wave->format.size(), 18u);  // with a zero cbSize
  EXPECT_EQ(wave->format[0], 1);
  EXPECT_EQ(wave->format[16], 0);
  EXPECT_EQ(wave->sample_bytes, 4u);
  EXPECT_EQ(wave->samples, file.data() + file.size() - 4);
}

TEST(WaveFile, KeepsALongerFormatAndCutsDataToTheBytesThere) {
  const Bytes file = Riff(Fmt_Chunk(18) + Of("data") + Le32(100) + Bytes{9, 9});
  const auto wave = Parse_Wave(file.data(), file.size());
  ASSERT_TRUE(wave);
  EXPECT_EQ(wave->format.size(), 18u);
  EXPECT_EQ(wave->sample_bytes, 2u);
}

TEST(WaveFile, RefusesWhatIsNoSound) {
  const Bytes cases[] = {
      {},
      Of("RIFF") + Le32(4) + Of("AVI "),
      Riff(Of("data") + Le32(2) + Bytes{1, 2}),  // no format
      Riff(Fmt_Chunk(16)),                        // no samples
      Riff(Fmt_Chunk(12) + Of("data") + Le32(2) + Bytes{1, 2}),  // format too short
  };
  for (const auto& c : cases) EXPECT_FALSE(Parse_Wave(c.data(), c.size()));
}

}  // namespace
}  // namespace pblib
