// How long a compile waits: the fixed pause after the build batch file has
// started, and the bound on the waits for that run's end and for the delete
// run's end. One value per main window; tests shorten it.
#pragma once

#include <chrono>

namespace tivolda {

struct Compile_Timing {
  // The fixed pause after the start, in every build.
  std::chrono::milliseconds pause{4000};
  // After the pause, how long the first run of the batch file may still take
  // before the game is given up. The log is read and files are deleted only
  // once that run has ended. The delete run is waited for within the same
  // bound; one that outlasts it is left to end by itself.
  std::chrono::milliseconds run_limit{std::chrono::minutes(5)};
};

// Where one compile's time went, for the benchmark of the generator's own
// share: everything but the waiting is the generator's.
struct Compile_Times {
  std::chrono::steady_clock::duration total{};
  std::chrono::steady_clock::duration waiting{};  // the pause, the first run's end, the delete run's end
};

}  // namespace tivolda
