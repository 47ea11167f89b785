// The sound a run played, as a WAV file: 44,100 Hz, 16-bit, stereo,
// samples interleaved left then right.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tivolda::flash {

constexpr int kSampleRate = 44100;

bool Write_Wav(const std::string& path, const std::vector<std::int16_t>& stereo_samples, std::string& error);

}  // namespace tivolda::flash
