// The skin group of the settings page: on/off, skin folder, preview.
#pragma once

#include "generator_context.hpp"

namespace tivolda {

// Click handler of 使用皮肤选择框: the whole group follows the tick.
void Toggle_Skin_Group(Generator_Context& context);

// The skin folder picker: folder + "\", the list emptied and filled anew.
void Pick_Skin_Folder(Generator_Context& context);

// The preview of the selected skin: skin file + ".jpg", else + ".gif";
// no picture when neither opens.
void Show_Skin_Preview(Generator_Context& context);

}  // namespace tivolda
