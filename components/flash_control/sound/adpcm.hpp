// SWF ADPCM: the format's adaptive differential coding of 2 to 5 bits a
// sample. The data opens with the code size (2 bits: size - 2); then come
// packets of 4096 frames: for each channel the first sample whole (16 bits,
// signed) and a 6-bit step index, then 4095 codes a channel, channels
// interleaved. Bits are read from each byte's highest first. The last
// packet may be shorter; a frame cut short ends the sound.
#pragma once

#include <cstdint>
#include <memory>

#include "pcm_reader.hpp"

namespace tivolda::flash {

constexpr int kAdpcmPacketFrames = 4096;

// One code of `bits` bits (its top bit the sign) applied to a channel's
// sample and step index: what the decoder does and an encoder repeats.
void Adpcm_Step(int& sample, int& index, unsigned code, int bits);

// The sample step of an index (0..88).
int Adpcm_Step_Size(int index);

std::unique_ptr<Pcm_Reader> Open_Adpcm_Reader(Span data, double rate, bool stereo, std::uint32_t sample_count);

}  // namespace tivolda::flash
