#include "scrambler.hpp"

#include <chrono>
#include <random>

namespace tivolda {
namespace {

constexpr int kAlphabetSize = 62;

int position_of(char c) {
  const auto at = kScrambleAlphabet.find(c);
  return at == std::string_view::npos ? 0 : static_cast<int>(at);
}

}  // namespace

std::string Scramble_Value(std::string_view plain, const KeyDraw& draw_key) {
  std::string out;
  out.reserve(plain.size() * 2);
  for (const char c : plain) {
    const int k = draw_key();
    const int a = static_cast<unsigned char>(c) ^ k;
    out += kScrambleAlphabet[static_cast<std::size_t>(a % kAlphabetSize)];
    out += kScrambleAlphabet[static_cast<std::size_t>((a / kAlphabetSize) * 8 + k)];
  }
  return out;
}

std::string Scramble_Value(std::string_view plain) {
  // One generator per call, seeded from the clock: every byte draws a fresh,
  // uniformly distributed key.
  std::minstd_rand random(static_cast<std::minstd_rand::result_type>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  std::uniform_int_distribution<int> key(0, 5);
  return Scramble_Value(plain, [&] { return key(random); });
}

std::string Unscramble_Value(std::string_view scrambled) {
  std::string out;
  out.reserve(scrambled.size() / 2);
  for (std::size_t i = 0; i + 1 < scrambled.size(); i += 2) {
    const int p1 = position_of(scrambled[i]);
    const int p2 = position_of(scrambled[i + 1]);
    const int h = p2 / 8;
    const int k = p2 - 8 * h;
    const int b = ((h * kAlphabetSize + p1) & 0xFF) ^ k;
    if (b == 0) break;
    out += static_cast<char>(b);
  }
  return out;
}

}  // namespace tivolda
