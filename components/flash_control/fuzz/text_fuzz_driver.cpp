// A bounded random-input driver for the text fuzz target, for the test run:
// mutates field texts (HTML with every tag of the subset, entities, Chinese
// text, plain text with breaks) for a fixed number of rounds or seconds,
// whichever ends first. Deterministic for a given seed.
//   text_fuzz [rounds] [seconds] [seed]
#include <cstdint>
#include <string>
#include <vector>

#include "bounded_fuzzing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;
using tivolda::fuzzing::Random;

Bytes Seed(std::uint8_t flags, std::uint8_t width, std::uint8_t height, std::uint8_t extra, const std::string& text) {
  Bytes b{flags, width, height, extra};
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

const char* const kPieces[] = {"<b>", "</b>", "<i>", "</i>", "<u>", "</u>", "<p align=\"center\">", "</p>",
                               "<p align='justify'>", "<br>", "<li>", "</li>", "<font face=\"Pixel\" size=\"+3\">",
                               "<font color=\"#ff0000\" size='-20'>", "</font>", "<textformat indent=\"-9\" tabstops=\"5,9\">",
                               "</textformat>", "<tab>", "&amp;", "&#x4E2D;", "&nbsp;", " ", "\t", "\n", "\r",
                               "W", "abc", "\xE4\xB8\xAD\xE6\x96\x87", "-", "<!--", "-->", "<", ">", "\"", "&#"};

std::vector<Bytes> Seeds() {
  return {
      Seed(0x03, 20, 10, 5, "<p align=\"right\"><b>Score</b> <font size=\"20\">100</font></p><p>next line</p>"),
      Seed(0x0B, 8, 40, 200, "<li>one</li><li>two <u>three</u></li>abc W-abc\xE4\xB8\xAD"),
      Seed(0xF7, 3, 3, 1, "a\tb\rc\nd   e aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"),
      Seed(0x63, 200, 200, 255, "<textformat leftmargin=\"4\" leading=\"-30\"><font face=\"_typewriter\">x</font></textformat>"),
      Seed(0x9A, 50, 2, 77, "&lt;&gt;&#65;&#x1F600;<a href=\"x\">link</a><span class='>'>s</span>"),
  };
}

Bytes Mutate(Bytes s, const std::vector<Bytes>& seeds, Random& r) {
  const int edits = 1 + static_cast<int>(r.Below(6));
  for (int i = 0; i < edits; ++i) {
    const std::size_t at = r.Below(s.size() + 1);
    switch (r.Below(5)) {
      case 0:
        if (at < s.size()) s[at] = static_cast<std::uint8_t>(r.Next());
        break;
      case 1: {
        const std::string piece = kPieces[r.Below(sizeof kPieces / sizeof kPieces[0])];
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
        break;
      }
      case 2:
        if (at < s.size())
          s.erase(s.begin() + static_cast<std::ptrdiff_t>(at),
                  s.begin() + static_cast<std::ptrdiff_t>(std::min(s.size(), at + 1 + r.Below(16))));
        break;
      case 3: {
        const Bytes& other = seeds[r.Below(seeds.size())];
        const std::size_t from = r.Below(other.size());
        const std::size_t n = std::min(other.size() - from, r.Below(64));
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), other.begin() + static_cast<std::ptrdiff_t>(from),
                 other.begin() + static_cast<std::ptrdiff_t>(from + n));
        break;
      }
      default:
        if (!s.empty()) s[r.Below(std::min<std::size_t>(s.size(), 4))] = static_cast<std::uint8_t>(r.Next());
        break;
    }
    if (s.size() > 4096) s.resize(4096);
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  return tivolda::fuzzing::Run_Bounded("text_fuzz", argc, argv, {100000, 256, 64}, Seeds(), Mutate,
                                       [](const Bytes& input, Random&) { LLVMFuzzerTestOneInput(input.data(), input.size()); });
}
