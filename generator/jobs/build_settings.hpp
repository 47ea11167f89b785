// The settings page as a build reads it: every field at build time, saved
// or not, as ANSI text.
#pragma once

#include "build_paths.hpp"
#include "form.hpp"
#include "player_source.hpp"

#include <string>

namespace tivolda {

struct Build_Settings {
  Player_Settings player;
  std::string compiler_folder;  // Compiler_Path, ends with "\"
  std::string icon;             // ICON_File
  std::string version;          // File_Version
  Output_Mode output_mode = Output_Mode::Same_As_Source;
  std::string output_folder;    // Output_Path
  // The first field whose text has a character without an ANSI form (by
  // its caption), or empty; such settings build nothing.
  std::wstring unwritable_field;
};

// Reads the fields of the settings page (through window messages, so any
// thread may call it while the window's own thread handles its messages).
Build_Settings Read_Build_Settings(const Form& form);

// The version resource's company text: the website name, "(", the logo
// link address, ")" in a single build; the logo link address alone in a batch.
std::string Single_Build_Company(const Player_Settings& settings);
std::string Batch_Build_Company(const Player_Settings& settings);

}  // namespace tivolda
