// The stored form of a settings value: each byte of the value (in the ANSI
// code page) becomes a pair of characters of a 62-letter alphabet. No cipher:
// the random key number of each byte travels inside its pair.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tivolda {

// Capitals, digits, small letters; both directions use this one order.
inline constexpr std::string_view kScrambleAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";

// Draws a key number from 0 to 5.
using KeyDraw = std::function<int()>;

// Every byte b with key k (0..5) gives a = b ^ k and the pair
// alphabet[a % 62], alphabet[(a / 62) * 8 + k]. The keys come from a
// generator seeded from the clock at each call.
std::string Scramble_Value(std::string_view plain);
// The same with keys drawn by the caller (tests fix them).
std::string Scramble_Value(std::string_view plain, const KeyDraw& draw_key);

// Reverses the pairs. Accepts keys 0..7 and keeps each byte to its low 8
// bits; the text ends at the first zero byte. Input that Scramble_Value did
// not write still decodes without error: a character outside the alphabet
// counts as position 0, and a last character without a partner is dropped.
std::string Unscramble_Value(std::string_view scrambled);

}  // namespace tivolda
