// The ".." pickers of the settings page and the output choice.
#pragma once

#include "generator_context.hpp"

namespace tivolda {

struct File_Picker_Row {
  Form_Name button;  // the ".." button
  const wchar_t* title;
  const wchar_t* file_name;  // pre-filled
  const wchar_t* filter;     // "description|pattern"
  Form_Name target;          // edit box that receives the chosen path
};

struct File_Picker_Table {
  const File_Picker_Row* rows;
  std::size_t count;
  const File_Picker_Row* begin() const { return rows; }
  const File_Picker_Row* end() const { return rows + count; }
};

File_Picker_Table File_Pickers();

// The file picker of a button: title, file name and filter set anew, the
// chosen path into the target box; a cancel changes nothing.
void Pick_File(Generator_Context& context, const File_Picker_Row& row);

// The compiler folder: taken, with "\" appended, only when it holds
// pbcompiler.exe (any letter case).
void Pick_Compiler_Folder(Generator_Context& context);

// The output folder, as the folder dialog gives it.
void Pick_Output_Folder(Generator_Context& context);

// Click handlers of the two radio buttons.
void Choose_Same_As_Source(Generator_Context& context);
void Choose_Output_Folder(Generator_Context& context);

}  // namespace tivolda
