// The native tree plays no sound: its device output is the silent thread.
// A thread's processor time is read with its POSIX clock.
#include <pthread.h>
#include <time.h>

#include "sound_output.hpp"

namespace tivolda::flash {

double Thread_Processor_Seconds(std::thread& thread) {
  clockid_t clock{};
  timespec t{};
  if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 || clock_gettime(clock, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::unique_ptr<Sound_Output> Make_Device_Sound_Output() { return Make_Silent_Sound_Output(); }

}  // namespace tivolda::flash
