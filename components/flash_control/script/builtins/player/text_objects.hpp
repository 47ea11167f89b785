// TextFormat objects as the host's text fields take and give them
// (TextField's getTextFormat, setTextFormat and their kin).
#pragma once

#include "../builtins.hpp"

namespace tivolda::flash::script {

// The properties a TextFormat object sets (its null ones left out); none
// when the value is no TextFormat.
std::optional<Script_Host::Host_Format> Host_Format_Of(Vm& vm, const Value& text_format);
// A new TextFormat with the host's properties (the others null).
Value New_Text_Format(Vm& vm, const Script_Host::Host_Format& format);

void Install_Text_Field_Class(Vm& vm);
void Install_Style_Sheet_Class(Vm& vm);  // TextField.StyleSheet

}  // namespace tivolda::flash::script
