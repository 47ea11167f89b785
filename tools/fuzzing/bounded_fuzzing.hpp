// What the bounded fuzz drivers of the test run share: a small deterministic
// random source, and the loop that mutates a pool grown from valid seeds for
// a number of rounds or seconds, whichever ends first.
//   driver [rounds] [seconds] [seed]
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tivolda::fuzzing {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 2 + 1) {}
  std::uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }

 private:
  std::uint64_t state_;
};

struct Bounds {
  long default_rounds;
  std::size_t pool_limit;  // inputs kept to mutate further
  long clock_every;        // rounds between looks at the clock
};

// Runs `give(input, random)` on mutations of the seeds (`mutate(input,
// seeds, random)`) and prints "<name>: N inputs, no crash" at the end.
template <typename Input, typename Mutate, typename Give>
int Run_Bounded(const char* name, int argc, char** argv, const Bounds& bounds, const std::vector<Input>& seeds,
                Mutate mutate, Give give) {
  const long rounds = argc > 1 ? std::atol(argv[1]) : bounds.default_rounds;
  const double seconds = argc > 2 ? std::atof(argv[2]) : 20.0;
  Random random(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20261220);
  std::vector<Input> pool = seeds;
  const auto start = std::chrono::steady_clock::now();
  long done = 0;
  for (; done < rounds; ++done) {
    if (done % bounds.clock_every == 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds)
      break;
    Input input = mutate(pool[random.Below(pool.size())], seeds, random);
    give(input, random);
    if (pool.size() < bounds.pool_limit && random.Below(16) == 0) pool.push_back(std::move(input));
  }
  std::printf("%s: %ld inputs, no crash\n", name, done);
  return 0;
}

}  // namespace tivolda::fuzzing
