// The codings a movie's sounds come in and the rates of the format's rate
// field, declared once; the mixer's output format.
#pragma once

#include <array>
#include <cstdint>

namespace tivolda::flash {

// What is mixed and handed to the sound output: 44,100 frames a second,
// two interleaved 16-bit channels.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;

enum class Sound_Coding : std::uint8_t { Pcm_Little, Pcm_Big, Adpcm, Mp3, Not_Played };

// The format field of DefineSound and SoundStreamHead. Format 0 is the
// authoring machine's byte order; Adobe's player reads it as little-endian,
// as the Windows machines the movies are made on write it.
constexpr std::array<Sound_Coding, 16> kCodingOfFormat{
    Sound_Coding::Pcm_Little,  // 0 uncompressed, native byte order
    Sound_Coding::Adpcm,       // 1
    Sound_Coding::Mp3,         // 2
    Sound_Coding::Pcm_Little,  // 3 uncompressed, little-endian
    Sound_Coding::Not_Played,  // 4 Nellymoser 16 kHz
    Sound_Coding::Not_Played,  // 5 Nellymoser 8 kHz
    Sound_Coding::Not_Played,  // 6 Nellymoser
    Sound_Coding::Not_Played, Sound_Coding::Not_Played, Sound_Coding::Not_Played, Sound_Coding::Not_Played,
    Sound_Coding::Not_Played,  // 11 Speex
    Sound_Coding::Not_Played, Sound_Coding::Not_Played, Sound_Coding::Not_Played, Sound_Coding::Not_Played};

inline Sound_Coding Coding_Of_Format(std::uint8_t format) { return kCodingOfFormat[format & 15u]; }

// The rate field: 5.5, 11, 22 and 44 kHz, each half the next.
constexpr std::array<double, 4> kRateOfField{5512.5, 11025.0, 22050.0, 44100.0};

inline double Rate_Of_Field(std::uint8_t rate) { return kRateOfField[rate & 3u]; }

// Frames of the 44,100 Hz output in `seconds`, and back.
inline double Output_Frames(double seconds) { return seconds * kOutputRate; }

}  // namespace tivolda::flash
