// Introduction files that builds write into the temporary folder live until
// the main window goes; then they are deleted.
#pragma once

#include "generator_context.hpp"

namespace tivolda {

// Deletes every listed file (failures are not looked at) and empties the list.
void Clear_Temp_Intro_Files(Generator_Context& context);

}  // namespace tivolda
