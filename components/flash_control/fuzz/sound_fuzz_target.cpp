// Fuzz target: any bytes as a sound definition or as a timeline's streamed
// sound, decoded and mixed by the sound stage with the platform's MP3
// decoder. The input: kind (0 a definition, 1 a stream), the format byte
// of DefineSound and SoundStreamHead (format, rate, 16-bit, stereo), the
// sample count (4 bytes, little-endian), the sound info's flags (stop,
// no multiple, in point, out point, loops; a definition) or the number of
// blocks less one (a stream: the data cut into that many), then the data.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "pcm_reader.hpp"
#include "sound_engine.hpp"

namespace {

using namespace tivolda::flash;

constexpr std::size_t kHeader = 7;

Sound_Info Info_Of(std::uint8_t flags, std::uint32_t count) {
  Sound_Info info;
  info.stop = (flags & 0x20) != 0;
  info.no_multiple = (flags & 0x10) != 0;
  if (flags & 0x01) info.in_point = count % 20000;
  if (flags & 0x02) info.out_point = count % 40000;
  if (flags & 0x04) info.loops = static_cast<std::uint16_t>(1 + flags % 3);
  if (flags & 0x08) info.envelope = {{0, 32768, 0}, {count % 10000, 0, 32768}};
  return info;
}

void Definition(const std::uint8_t* data, std::size_t size, std::uint8_t format, std::uint32_t count,
                std::uint8_t flags) {
  struct Holder {
    Sound_Definition sound;
  };
  auto holder = std::make_shared<Holder>();
  holder->sound = Sound_Definition{static_cast<std::uint8_t>(format >> 4), static_cast<std::uint8_t>((format >> 2) & 3u),
                                   (format & 2) != 0, (format & 1) != 0, count, Span{data, size}};
  const Sound_Pointer sound(holder, &holder->sound);
  if (const std::unique_ptr<Pcm_Reader> reader = Open_Sound_Reader(*sound)) {
    std::vector<std::int16_t> out(4096 * 2);
    std::size_t read = 0;
    while (const std::size_t n = reader->Read(out.data(), 4096)) read += n;
    if (read != reader->length()) __builtin_trap();
  }
  Clocked_Sound_Output output;
  Sound_Engine engine(&output);
  engine.Start_Sound(sound, Info_Of(flags, count), 0);
  engine.Play(sound, 0.01, 2, 1);
  output.Advance(8192);
  if (engine.voice_count() > 32) __builtin_trap();
}

void Stream(const std::uint8_t* data, std::size_t size, std::uint8_t format, std::uint8_t flags) {
  struct Holder {
    Sprite sprite;
  };
  auto holder = std::make_shared<Holder>();
  const std::size_t blocks = 1 + flags % 8;
  holder->sprite.frames.resize(blocks + 1);
  Sound_Stream_Head head;
  head.format = format >> 4;
  head.rate = (format >> 2) & 3u;
  head.sixteen_bit = (format & 2) != 0;
  head.stereo = (format & 1) != 0;
  holder->sprite.frames[flags & 0x80 ? 1 : 0].tags.emplace_back(head);  // now and then after a block
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::size_t from = size * b / blocks, to = size * (b + 1) / blocks;
    holder->sprite.frames[b].tags.emplace_back(Sound_Stream_Block{Span{data + from, to - from}});
  }
  const std::shared_ptr<const Sprite> timeline(holder, &holder->sprite);
  Clocked_Sound_Output output;
  Sound_Engine engine(&output);
  for (std::size_t f = 0; f < 2 * holder->sprite.frames.size(); ++f) {
    engine.Stream_Frame(1, timeline, f % holder->sprite.frames.size(), 24);
    output.Advance(1837);
    engine.Frames_To_Run();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const std::uint32_t count = static_cast<std::uint32_t>(data[2] | (data[3] << 8) | (data[4] << 16)) |
                              (std::uint32_t{data[5]} << 24);
  if (data[0] % 2 == 0) {
    Definition(data + kHeader, size - kHeader, data[1], count, data[6]);
  } else {
    Stream(data + kHeader, size - kHeader, data[1], data[6]);
  }
  return 0;
}
