// The settings page as a build reads it: every field of the portal table at
// build time, saved or not, as ANSI text, into one value.
#pragma once

#include "build_paths.hpp"
#include "main_form.hpp"
#include "player_source.hpp"

#include <string>

namespace tivolda {

struct Build_Settings {
  Player_Settings player;  // every field of the page
  // The first field whose text has a character without an ANSI form (by
  // its caption), or empty; such settings build nothing.
  std::wstring unwritable_field;

  Output_Mode Output() const {
    return player.same_as_source ? Output_Mode::Same_As_Source : Output_Mode::Output_Folder;
  }
};

// Reads the fields of the settings page once (through window messages, so
// any thread may call it while the window's own thread handles its
// messages), in the order of the portal table.
Build_Settings Read_Build_Settings(const Main_Form& form);

// The version resource's company text: the website name, "(", the logo
// link address, ")" in a single build; the logo link address alone in a batch.
std::string Single_Build_Company(const Player_Settings& settings);
std::string Batch_Build_Company(const Player_Settings& settings);

}  // namespace tivolda
