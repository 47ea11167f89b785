// A bounded random-input driver for the library fuzz target, for the test
// run: mutates XML, shared object files, queries and addresses for a fixed
// number of rounds or seconds, whichever ends first. Deterministic for a seed.
//   library_fuzz [rounds] [seconds] [seed]
#include <cstdint>
#include <string>
#include <vector>

#include "bounded_fuzzing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using tivolda::fuzzing::Byte_Edit;
using tivolda::fuzzing::Byte_String;

Byte_String Seed(std::uint8_t kind, const std::string& text) {
  Byte_String b{kind};
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

std::vector<Byte_String> Seeds() {
  return {
      Seed(0x00, "<?xml version=\"1.0\"?><!DOCTYPE x><r xmlns:a='u' id='1'><a:b k=\"&amp;&#x41;\">t<![CDATA[<c>]]></a:b>"
                 "<!-- c --><e/></r>"),
      Seed(0x44, "<a><b><c></a></b><d a='x/><e>"),
      Seed(0x01, std::string("\x06\x02\x00\x00\x00\x01\x00\x00\x00" "a\x04\x00\x00\x00\x00\x00\x00\xf0\x3f"
                             "\x01\x00\x00\x00" "b\x07\x02\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00" "0\x08\x00\x00\x00\x00",
                             38)),
      Seed(0x02, "a=b&%26=%3d&=x&c&d=e=f&%E4%B8%AD=%ZZ"),
      Seed(0x03, "file:///movies/game/../game/sub/x.txt?q#f"),
      Seed(0x83, "sub\\..\\..\\CON.txt"),
  };
}

const tivolda::fuzzing::Byte_Mutation kMutation{
    {Byte_Edit::Flip_Bit, Byte_Edit::Interesting_Byte, Byte_Edit::Random_Byte, Byte_Edit::Erase_Run,
     Byte_Edit::Insert_From_Seed, Byte_Edit::Insert_From_Seed, Byte_Edit::Truncate},
    6, 0, 0, 32, 64, 4096,
    {'<', '>', '/', '&', ';', '=', '"', '\'', '%', ':', '.', '\\', 0, 0xFF, 0x05, 0x06, 0x07, 0x08}};

}  // namespace

int main(int argc, char** argv) {
  return tivolda::fuzzing::Run_Bounded(
      "library_fuzz", argc, argv, {100000, 256, 64}, Seeds(),
      [](const Byte_String& s, const std::vector<Byte_String>& seeds, tivolda::fuzzing::Random& r) {
        return tivolda::fuzzing::Mutate_Bytes(s, seeds, r, kMutation);
      },
      [](const Byte_String& input, tivolda::fuzzing::Random&) { LLVMFuzzerTestOneInput(input.data(), input.size()); });
}
