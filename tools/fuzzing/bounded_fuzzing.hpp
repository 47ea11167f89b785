// What the bounded fuzz drivers of the test run share: a small deterministic
// random source, the loop that mutates a pool grown from valid seeds for a
// number of rounds or seconds, whichever ends first, and byte-level edits
// for binary inputs.
//   driver [rounds] [seconds] [seed]
#pragma once

#include <algorithm>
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

// The edits of a binary input; a driver weights them by repeating entries.
enum class Byte_Edit { Flip_Bit, Interesting_Byte, Random_Byte, Erase_Run, Insert_From_Seed, Truncate };

struct Byte_Mutation {
  std::vector<Byte_Edit> edits;    // each edit one of these, evenly
  std::size_t max_edits;           // 1 to this many edits an input
  std::size_t kept_prefix;         // bytes left alone (a signature, a header) ...
  std::size_t prefix_open_one_in;  // ... but by one edit in this many (0: by none)
  std::size_t max_erase, max_insert, max_size;
  std::vector<std::uint8_t> interesting;  // bytes worth trying
};

using Byte_String = std::vector<std::uint8_t>;

inline Byte_String Mutate_Bytes(Byte_String s, const std::vector<Byte_String>& seeds, Random& r,
                                const Byte_Mutation& m) {
  const auto offset = [](std::size_t i) { return static_cast<std::ptrdiff_t>(i); };
  const std::size_t edits = 1 + r.Below(m.max_edits);
  for (std::size_t i = 0; i < edits; ++i) {
    const std::size_t from = m.prefix_open_one_in != 0 && r.Below(m.prefix_open_one_in) == 0 ? 0 : m.kept_prefix;
    const std::size_t at = from + r.Below(s.size() > from ? s.size() - from : 1);
    switch (m.edits[r.Below(m.edits.size())]) {
      case Byte_Edit::Flip_Bit:
        if (at < s.size()) s[at] = static_cast<std::uint8_t>(s[at] ^ (1u << r.Below(8)));
        break;
      case Byte_Edit::Interesting_Byte:
        if (at < s.size()) s[at] = m.interesting[r.Below(m.interesting.size())];
        break;
      case Byte_Edit::Random_Byte:
        if (at < s.size()) s[at] = static_cast<std::uint8_t>(r.Next());
        break;
      case Byte_Edit::Erase_Run:
        if (at < s.size()) s.erase(s.begin() + offset(at), s.begin() + offset(std::min(s.size(), at + 1 + r.Below(m.max_erase))));
        break;
      case Byte_Edit::Insert_From_Seed: {
        const Byte_String& other = seeds[r.Below(seeds.size())];
        const std::size_t start = r.Below(other.size());
        const std::size_t n = std::min(other.size() - start, r.Below(m.max_insert));
        if (at <= s.size()) s.insert(s.begin() + offset(at), other.begin() + offset(start), other.begin() + offset(start + n));
        break;
      }
      case Byte_Edit::Truncate:
        if (at < s.size()) s.resize(at);
        break;
    }
    if (s.size() > m.max_size) s.resize(m.max_size);
  }
  return s;
}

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
