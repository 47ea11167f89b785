// The title dialog: a small modal window without caption in which the user
// edits the title of the selected task row.
#pragma once

#include <optional>
#include <string>

#include "generator_context.hpp"

namespace tivolda {

inline constexpr wchar_t kTitleDialogClass[] = L"TivoldaTitleDialog";

// Shows the dialog filled with the title, all of it selected. The text as it
// stands when the user presses OK or Enter (empty text too); nothing when
// the dialog is closed any other way.
std::optional<std::wstring> Run_Title_Dialog(Generator_Context& context, const std::wstring& title);

}  // namespace tivolda
