// The bounded random-input driver of the reader fuzz target, for the test run:
// mutated movies for a fixed number of rounds or seconds, whichever ends
// first. Deterministic for a given seed.
//   flash_read_fuzz [rounds] [seconds] [seed]
#include <cstddef>
#include <cstdint>

#include "movie_fuzzing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  return tivolda::swf::testing::Run_Movie_Fuzz("flash_read_fuzz", argc, argv, LLVMFuzzerTestOneInput);
}
