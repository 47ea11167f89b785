#include "temp_intro_files.hpp"

namespace tivolda {

void Clear_Temp_Intro_Files(Generator_Context& context) {
  for (const std::wstring& file : context.temp_intro_files) DeleteFileW(file.c_str());
  context.temp_intro_files.clear();
}

}  // namespace tivolda
