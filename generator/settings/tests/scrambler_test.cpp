#include "scrambler.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tivolda {
namespace {

KeyDraw fixed_key(int k) {
  return [k] { return k; };
}

bool only_alphabet(const std::string& s) {
  return s.find_first_not_of(kScrambleAlphabet) == std::string::npos;
}

TEST(Scrambler, AlphabetIsCapitalsDigitsSmallLettersEachOnce) {
  ASSERT_EQ(kScrambleAlphabet.size(), 62u);
  EXPECT_EQ(kScrambleAlphabet.substr(0, 26), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(kScrambleAlphabet.substr(26, 10), "0123456789");
  EXPECT_EQ(kScrambleAlphabet.substr(36), "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(std::set<char>(kScrambleAlphabet.begin(), kScrambleAlphabet.end()).size(), 62u);
}

TEST(Scrambler, EmptyTextBothWays) {
  EXPECT_EQ(Scramble_Value(""), "");
  EXPECT_EQ(Unscramble_Value(""), "");
}

TEST(Scrambler, PairLayoutForKnownBytes) {
  struct Case { unsigned char byte; int key; const char* pair; };
  const Case cases[] = {
      {'0', 0, "mA"},   // a = 48: 'm' (48), then 0 * 8 + 0 = 'A'
      {0x01, 1, "AB"},  // a = 0:  'A', then 0 * 8 + 1 = 'B'
      {'T', 3, "ZL"},   // a = 87: 'Z' (25), then 1 * 8 + 3 = 'L' (11)
      {0xFF, 5, "Cb"},  // a = 250: 'C' (2), then 4 * 8 + 5 = 'b' (37)
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Scramble_Value(std::string(1, static_cast<char>(c.byte)), fixed_key(c.key)), c.pair);
  }
}

TEST(Scrambler, EveryByteWithEveryKeyRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    for (int k = 0; k <= 5; ++k) {
      const std::string plain(1, static_cast<char>(b));
      const std::string pair = Scramble_Value(plain, fixed_key(k));
      ASSERT_EQ(pair.size(), 2u);
      ASSERT_TRUE(only_alphabet(pair)) << pair;
      const int second = static_cast<int>(kScrambleAlphabet.find(pair[1]));
      ASSERT_EQ(second % 8, k);
      ASSERT_LE(second / 8, 4);
      ASSERT_EQ(Unscramble_Value(pair), plain) << "byte " << b << " key " << k;
    }
  }
}

TEST(Scrambler, ZeroByteEndsTheDecodedText) {
  // Byte 0 with key 0 is the pair "AA"; decoding stops there.
  const std::string scrambled = Scramble_Value("ab", fixed_key(0));
  EXPECT_EQ(Unscramble_Value(scrambled.substr(0, 2) + "AA" + scrambled.substr(2)), "a");
  EXPECT_EQ(Scramble_Value(std::string("\0", 1), fixed_key(0)), "AA");
}

TEST(Scrambler, OneByteValueHasAtMostSixForms) {
  std::set<std::string> forms;
  for (int k = 0; k <= 5; ++k) forms.insert(Scramble_Value("0", fixed_key(k)));
  EXPECT_EQ(forms.size(), 6u);
  for (int i = 0; i < 200; ++i) {
    const std::string s = Scramble_Value("0");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(forms.count(s)) << s;
  }
}

TEST(Scrambler, ClockSeededKeysStayInRangeAndRoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  for (int i = 0; i < 50; ++i) {
    const std::string s = Scramble_Value(all);
    ASSERT_EQ(s.size(), all.size() * 2);
    for (std::size_t j = 1; j < s.size(); j += 2) {
      ASSERT_LE(kScrambleAlphabet.find(s[j]) % 8, 5u);
    }
    ASSERT_EQ(Unscramble_Value(s), all);
  }
}

TEST(Scrambler, ChineseTextGivesFourCharactersPerCharacter) {
  // "斯诺克 ball=1" in code page 936: three double-byte characters, then ASCII.
  const std::string plain = "\xCB\xB9\xC5\xB5\xBF\xCB ball=1";
  const std::string s = Scramble_Value(plain);
  EXPECT_EQ(s.size(), 3u * 4 + 7u * 2);
  EXPECT_TRUE(only_alphabet(s));
  EXPECT_EQ(Unscramble_Value(s), plain);
}

TEST(Scrambler, KeysSixAndSevenDecode) {
  // Second character at positions 6, 7, 14, 15: h = p2 / 8, k = p2 % 8.
  struct Case { const char* pair; int byte; };
  const Case cases[] = {
      {"BG", 1 ^ 6},          // 'G' = 6
      {"BH", 1 ^ 7},          // 'H' = 7
      {"zO", (62 + 61) ^ 6},  // 'O' = 14
      {"zP", (62 + 61) ^ 7},  // 'P' = 15
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Unscramble_Value(c.pair), std::string(1, static_cast<char>(c.byte))) << c.pair;
  }
}

TEST(Scrambler, HighPositionsKeepTheLowEightBits) {
  // 'z' = 61, 'x' = 59 = 7 * 8 + 3: h = 7, byte = (7 * 62 + 61) & 0xFF ^ 3.
  const int want = ((7 * 62 + 61) & 0xFF) ^ 3;
  EXPECT_EQ(Unscramble_Value("zx"), std::string(1, static_cast<char>(want)));
}

TEST(Scrambler, ChangingTheCaseOfOneCharacterChangesItsByte) {
  const std::string plain = "Tivolda";
  const std::string s = Scramble_Value(plain, fixed_key(2));
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::string t = s;
    const char c = t[i];
    if (c >= 'A' && c <= 'Z') t[i] = static_cast<char>(c - 'A' + 'a');
    else if (c >= 'a' && c <= 'z') t[i] = static_cast<char>(c - 'a' + 'A');
    else continue;
    const std::string d = Unscramble_Value(t);
    EXPECT_NE(d, plain) << "position " << i;
    if (d.size() == plain.size()) {
      EXPECT_NE(d[i / 2], plain[i / 2]);
    }
  }
}

TEST(Scrambler, MalformedInputDecodesWithoutError) {
  // Outside the alphabet counts as 'A' (position 0); an odd last character is dropped.
  const std::string good = Scramble_Value("ok", fixed_key(1));
  EXPECT_EQ(Unscramble_Value(good + "Q"), "ok");
  EXPECT_EQ(Unscramble_Value("Q"), "");
  EXPECT_EQ(Unscramble_Value(std::string("=") + good[1] + good.substr(2)),
            Unscramble_Value(std::string("A") + good[1] + good.substr(2)));
  EXPECT_EQ(Unscramble_Value("-B"), std::string(1, '\x01'));  // p1 = 0, k = 1
}

}  // namespace
}  // namespace tivolda
