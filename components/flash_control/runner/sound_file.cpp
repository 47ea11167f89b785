// RIFF WAVE: the format chunk of 16-bit PCM, then the data.
#include "sound_file.hpp"

#include <cerrno>
#include <cstring>

#include "files.hpp"

namespace tivolda::flash {

namespace {

void Put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

bool Write_Wav(const std::string& path, const std::vector<std::int16_t>& samples, std::string& error) {
  const std::uint32_t data_size = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> wav;
  wav.reserve(44 + data_size);
  wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
  Put(wav, 36 + data_size, 4);
  wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put(wav, 16, 4);                   // format chunk size
  Put(wav, 1, 2);                    // PCM
  Put(wav, 2, 2);                    // channels
  Put(wav, kSampleRate, 4);          // samples a second
  Put(wav, kSampleRate * 2 * 2, 4);  // bytes a second
  Put(wav, 4, 2);                    // bytes a sample frame
  Put(wav, 16, 2);                   // bits a sample
  wav.insert(wav.end(), {'d', 'a', 't', 'a'});
  Put(wav, data_size, 4);
  for (std::int16_t s : samples) Put(wav, static_cast<std::uint16_t>(s), 2);
  const Output_File file = Open_For_Writing(path);
  if (!file || std::fwrite(wav.data(), 1, wav.size(), file.get()) != wav.size()) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace tivolda::flash
