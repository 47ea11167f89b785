// The player's program text that the generator carries: a prologue and a
// body in two variants, as UTF-8 with CR LF line breaks and no byte-order
// mark (the player source's own mark comes before the prologue). The
// player source is the prologue, the generated settings constants and data
// section, then the body.
#pragma once

#include <string_view>

namespace tivolda {

// With skin: the player binds the skin library and skins its window.
enum class Player_Variant { Skin, Plain };

struct Player_Program_Text {
  // Begins and ends with a line break; ends after the start-up steps that
  // read the ImageLogo and Click_Sound blocks.
  std::string_view prologue;
  // Begins with the IID_ShockwaveFlash data entry and EndDataSection (the
  // plain body with one line break before them); ends with "End" and a line break.
  std::string_view body;
};

Player_Program_Text Player_Text_For(Player_Variant variant);

}  // namespace tivolda
