// The native tree plays no sound: its device output is the silent thread.
#include "sound_output.hpp"

namespace tivolda::flash {

std::unique_ptr<Sound_Output> Make_Device_Sound_Output() { return Make_Silent_Sound_Output(); }

}  // namespace tivolda::flash
