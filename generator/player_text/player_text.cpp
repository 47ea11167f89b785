#include "player_text.hpp"

namespace tivolda {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

// What a marker line says, or nothing for a line of text.
enum class Marker { None, Skin, Plain, End, Generated, Note };

Marker marker_of(std::string_view line) {
  if (line.substr(0, 2) != ";@") return Marker::None;
  if (line == ";@skin") return Marker::Skin;
  if (line == ";@plain") return Marker::Plain;
  if (line == ";@end") return Marker::End;
  if (line == ";@generated") return Marker::Generated;
  return Marker::Note;
}

}  // namespace

std::vector<Text_Stretch> Stretches_Of(std::string_view marked) {
  std::vector<Text_Stretch> stretches;
  Stretch_Of in = Stretch_Of::Both;
  std::size_t start = 0;  // of the current stretch's lines
  const auto close = [&](std::size_t end) {
    if (end > start) stretches.push_back({in, marked.substr(start, end - start)});
  };
  std::size_t at = 0;
  while (at < marked.size()) {
    std::size_t end = marked.find(kLineBreak, at);
    end = end == std::string_view::npos ? marked.size() : end + kLineBreak.size();
    const std::string_view line = marked.substr(at, end - at);
    const Marker marker = marker_of(line.substr(0, line.find(kLineBreak)));
    if (marker != Marker::None) {
      close(at);
      switch (marker) {
        case Marker::Skin: in = Stretch_Of::Skin; break;
        case Marker::Plain: in = Stretch_Of::Plain; break;
        case Marker::End: in = Stretch_Of::Both; break;
        case Marker::Generated: stretches.push_back({Stretch_Of::Generated, {}}); break;
        case Marker::Note:
        case Marker::None: break;
      }
      start = end;
    }
    at = end;
  }
  close(marked.size());
  return stretches;
}

Player_Program_Text Compose_Player_Text(std::string_view marked, Player_Variant variant) {
  const Stretch_Of own = variant == Player_Variant::Skin ? Stretch_Of::Skin : Stretch_Of::Plain;
  Player_Program_Text text;
  std::string* part = &text.prologue;
  for (const Text_Stretch& stretch : Stretches_Of(marked)) {
    if (stretch.in == Stretch_Of::Generated) part = &text.body;
    if (stretch.in == Stretch_Of::Both || stretch.in == own) part->append(stretch.lines);
  }
  return text;
}

Player_Program_Text Player_Text_For(Player_Variant variant) {
  return Compose_Player_Text(Marked_Player_Text(), variant);
}

}  // namespace tivolda
