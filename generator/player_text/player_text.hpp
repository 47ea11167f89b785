// The player's program text that the generator carries: one marked text
// (player.pb) from which the skin and the plain variant are composed, each a
// prologue and a body, as UTF-8 with CR LF line breaks and no byte-order
// mark (the player source's own mark comes before the prologue). The player
// source is the prologue, the generated settings constants and data
// section, then the body.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tivolda {

// With skin: the player binds the skin library and skins its window.
enum class Player_Variant { Skin, Plain };

struct Player_Program_Text {
  // Begins and ends with a line break; ends after the start-up steps that
  // read the ImageLogo and Click_Sound blocks.
  std::string prologue;
  // Begins with the IID_ShockwaveFlash data entry and EndDataSection (the
  // plain body with one line break before them); ends with "End" and a line break.
  std::string body;
};

// The variant, composed from the marked text.
Player_Program_Text Player_Text_For(Player_Variant variant);

// The marked text as the generator carries it (CR LF line breaks).
std::string_view Marked_Player_Text();

// A stretch of a marked text: whole lines of both variants, of one only, or
// the place of the generated text (no lines).
enum class Stretch_Of { Both, Skin, Plain, Generated };
struct Text_Stretch {
  Stretch_Of in;
  std::string_view lines;  // each with its CR LF
};

// The stretches of a marked text in order, without its marker lines. A
// line ";@skin", ";@plain" or ";@end" starts a stretch of the skin variant,
// of the plain variant or of both; ";@generated" is the generated text's
// place; other lines that start with ";@" are notes and belong to no stretch.
std::vector<Text_Stretch> Stretches_Of(std::string_view marked);

// The variant of a marked text: its stretches of both variants and of that
// one, the prologue before the generated text's place, the body after it.
Player_Program_Text Compose_Player_Text(std::string_view marked, Player_Variant variant);

}  // namespace tivolda
