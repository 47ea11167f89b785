// How the build benchmarks report the generator's own time per game.
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tivolda::bench {

// Prints mean, median and maximum of the per-game times against the goal,
// then the time spent waiting for the compiler, which is not counted.
inline void Report_Per_Game(const char* what, std::vector<double> own_ms, double waited_ms) {
  if (own_ms.empty()) return;
  const auto games = static_cast<double>(own_ms.size());
  double sum = 0;
  for (double ms : own_ms) sum += ms;
  std::sort(own_ms.begin(), own_ms.end());
  std::printf("%s, %zu games: generator's own time per game\n", what, own_ms.size());
  std::printf("  mean %.1f ms, median %.1f ms, max %.1f ms (goal: under 100 ms)\n", sum / games,
              own_ms[own_ms.size() / 2], own_ms.back());
  std::printf("  not counted: waiting for the compiler's runs, %.1f ms per game\n", waited_ms / games);
}

}  // namespace tivolda::bench
