// What the library reads of media files itself: where a picture in memory
// ends (the system's decoder is given only its bytes, not everything the
// program owns after it) and the parts of a WAV file. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace pblib {

enum class Picture_Format { Unknown, Bmp, Jpeg, Png };

struct Picture_Span {
  Picture_Format format = Picture_Format::Unknown;
  std::size_t size = 0;  // the picture's bytes; all that is there when its end is not found
};

Picture_Span Find_Picture(const std::uint8_t* bytes, std::size_t available);

struct Wave_Sound {
  std::vector<std::uint8_t> format;  // a WAVEFORMATEX (at least 18 bytes, cbSize included)
  const std::uint8_t* samples = nullptr;
  std::size_t sample_bytes = 0;
};

// A RIFF WAVE file with a "fmt " and a "data" chunk; nothing otherwise.
std::optional<Wave_Sound> Parse_Wave(const std::uint8_t* bytes, std::size_t available);

}  // namespace pblib
