#include "player_source.hpp"

#include "entry_paths.hpp"
#include "file_bytes.hpp"
#include "player_text.hpp"
#include "utf8_of_ansi.hpp"

#include <utility>
#include <vector>

namespace tivolda {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

Player_Variant variant_of(const Player_Settings& settings) {
  return settings.use_skin ? Player_Variant::Skin : Player_Variant::Plain;
}

// One settings constant: its name, its value (ANSI), and for a refusal the
// field that holds the value and its caption (UTF-8).
struct Constant_Line {
  std::string_view name;
  std::string value;
  bool quoted;
  std::string_view field;
  std::string_view label;
};

Constant_Line line_of(const Portal_Field& field, const Player_Settings& s, const Player_Game& game) {
  const std::string& value = s.*field.value.text;
  switch (field.form) {
    case Constant_Form::Whole_Number:
      return {field.constant, value, false, field.key, field.caption};
    case Constant_Form::File_Name:
      return {field.constant, File_Name_Of(value), true, field.key, field.caption};
    case Constant_Form::Titled:
      return {field.constant, value + " - " + game.title, true, field.key, field.caption};
    case Constant_Form::Quoted:
    case Constant_Form::None:
      break;
  }
  return {field.constant, value, true, field.key, field.caption};
}

// The portal's constants that these settings' build reads, of every build
// or of a build with skin.
void add_constants(std::vector<Constant_Line>& lines, Read_By read_by, const Player_Settings& s,
                   const Player_Game& game) {
  for (const Portal_Field& field : kPortalFields)
    if (field.constant && field.read_by == read_by && field.Read_By_Build(s.use_skin))
      lines.push_back(line_of(field, s, game));
}

std::vector<Constant_Line> constant_lines(const Player_Settings& s, const Player_Game& game) {
  std::vector<Constant_Line> lines;
  add_constants(lines, Read_By::Every_Build, s, game);
  lines.push_back({"Flash_ID$", Base_Name_Of(game.game_file), true, "Flash_File", "Flash 文件"});
  add_constants(lines, Read_By::Skin_Build, s, game);
  return lines;
}

// One line of the data section: a label line, an empty line, or an
// IncludeBinary line with the embedded file and, for a refusal, the field
// that holds it and its caption (UTF-8).
struct Data_Line {
  std::string_view text;        // literal text; for an IncludeBinary line, the text before the path
  const std::string* path;      // the embedded file, or nullptr
  std::string_view field;       // for a refusal
  std::string_view label;
};

// Whether UTF-8 text holds a double quote or a character below 32: anything
// that could end a quoted file name or its line.
bool holds_quote_or_control(std::string_view utf8) {
  for (const char c : utf8)
    if (c == '"' || static_cast<unsigned char>(c) < 32) return true;
  return false;
}

}  // namespace

std::string Quoted_Constant(std::string_view utf8_value) {
  std::string out = "\"";
  for (const char c : utf8_value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte < 32) {
      out += "\" + Chr(" + std::to_string(byte) + ") + \"";
    } else {
      out += c;  // a byte of a UTF-8 sequence is never a quote or a control character
    }
  }
  out += '"';
  return out;
}

Generated_Text Settings_Constants_Text(const Player_Settings& settings, const Player_Game& game) {
  const std::vector<Constant_Line> lines = constant_lines(settings, game);
  // A number is written as typed, so it is looked at before anything else.
  for (const auto& line : lines) {
    if (line.quoted) continue;
    if (!Is_Whole_Number(line.value)) return {{}, Refuse(line.field, line.label, Refusal_Reason::Not_Whole_Number)};
    if (line.value.front() == '-') return {{}, Refuse(line.field, line.label, Refusal_Reason::Negative_Number)};
    if (Digits_Above(line.value, kLargestWholeNumber))
      return {{}, Refuse(line.field, line.label, Refusal_Reason::Number_Too_Large)};
  }
  std::string text(kLineBreak);
  for (const auto& line : lines) {
    const std::optional<std::string> value = Utf8_Of_Ansi(line.value);
    if (!value) return {{}, Refuse(line.field, line.label, Refusal_Reason::Not_Writable)};
    text += line.name;
    text += " = ";
    text += line.quoted ? Quoted_Constant(*value) : *value;
    text += kLineBreak;
    text += kLineBreak;
  }
  return {text, std::nullopt};
}

Generated_Text Data_Section_Text(const Player_Settings& s, const Player_Game& game) {
  const std::string skin_file = s.skin_path + s.skin_file;
  constexpr std::string_view kInclude = "      IncludeBinary ";
  // An embedded file of the settings page, named by its field.
  const auto include = [&s, kInclude](std::string Player_Settings::*member) {
    const Portal_Field& field = Field_Of(member);
    return Data_Line{kInclude, &(s.*member), field.key, field.caption};
  };
  const Portal_Field& skin_path = Field_Of(&Player_Settings::skin_path);
  const std::vector<Data_Line> lines = {
      {"DataSection", nullptr, {}, {}},
      {"", nullptr, {}, {}},
      {"   Click_Sound:", nullptr, {}, {}},
      include(&Player_Settings::click_sound_file),
      {"", nullptr, {}, {}},
      {"   ImageLogo:", nullptr, {}, {}},
      include(&Player_Settings::logo_file),
      {"", nullptr, {}, {}},
      {"   Flash_Game_Resource:", nullptr, {}, {}},
      {kInclude, &game.game_file, "Flash_File", "Flash 文件"},
      {"   Flash_Game_Resource_End: ", nullptr, {}, {}},
      {"", nullptr, {}, {}},
      {"   Flash_AD_Resource:", nullptr, {}, {}},
      include(&Player_Settings::ad_flash_file),
      {"   Flash_AD_Resource_End:", nullptr, {}, {}},
      {"", nullptr, {}, {}},
      {"   Game_HowTo:", nullptr, {}, {}},
      {kInclude, &game.intro_file, "Game_HowTo", "游戏介绍文件"},
      {"   Game_HowTo_End:", nullptr, {}, {}},
      {"", nullptr, {}, {}},
  };
  // The skin file lies in the skin folder, whose field names it.
  const std::vector<Data_Line> skin_lines = {
      {"   Skin_Library:", nullptr, {}, {}},
      include(&Player_Settings::skin_library),
      {"   Skin_Library_End:", nullptr, {}, {}},
      {"", nullptr, {}, {}},
      {"   Skin_File:", nullptr, {}, {}},
      {kInclude, &skin_file, skin_path.key, skin_path.caption},
      {"   Skin_File_End:", nullptr, {}, {}},
      {"", nullptr, {}, {}},
  };

  std::string text;
  const auto add = [&text](const Data_Line& line) -> std::optional<Refusal> {
    text += line.text;
    if (line.path != nullptr) {
      const std::optional<std::string> path = Utf8_Of_Ansi(*line.path);
      if (!path) return Refuse(line.field, line.label, Refusal_Reason::Not_Writable);
      if (holds_quote_or_control(*path)) return Refuse(line.field, line.label, Refusal_Reason::Unsafe_Path);
      text += '"';
      text += *path;
      text += '"';
    }
    text += kLineBreak;
    return std::nullopt;
  };
  for (const auto& line : lines)
    if (auto refusal = add(line)) return {{}, refusal};
  if (s.use_skin)
    for (const auto& line : skin_lines)
      if (auto refusal = add(line)) return {{}, refusal};
  return {text, std::nullopt};
}

namespace {

// The three parts of a player source: the variant's prologue, the
// generated text (settings constants, then the data section) and the
// variant's body.
struct Source_Parts {
  std::string prologue;
  std::string generated;
  std::string body;
  std::optional<Refusal> refusal;
};

Source_Parts source_parts(const Player_Settings& settings, const Player_Game& game) {
  Generated_Text constants = Settings_Constants_Text(settings, game);
  if (constants.refusal) return {{}, {}, {}, constants.refusal};
  Generated_Text data = Data_Section_Text(settings, game);
  if (data.refusal) return {{}, {}, {}, data.refusal};
  Player_Program_Text fixed = Player_Text_For(variant_of(settings));
  return {std::move(fixed.prologue), constants.text + data.text, std::move(fixed.body), std::nullopt};
}

}  // namespace

Generated_Text Player_Source_Text(const Player_Settings& settings, const Player_Game& game) {
  const Source_Parts parts = source_parts(settings, game);
  if (parts.refusal) return {{}, parts.refusal};
  std::string text(kUtf8ByteOrderMark);
  text += parts.prologue;
  text += parts.generated;
  text += parts.body;
  return {text, std::nullopt};
}

Write_Outcome Write_Player_Source(const std::string& source_path, const Player_Game& game,
                                  const Player_Settings& settings) {
  const Source_Parts parts = source_parts(settings, game);
  if (parts.refusal) return {false, parts.refusal};
  std::string start(kUtf8ByteOrderMark);
  start += parts.prologue;
  if (!Write_File_Bytes(source_path, start)) return {false, std::nullopt};
  std::string rest = parts.generated;
  rest += parts.body;
  return {Append_File_Bytes(source_path, rest), std::nullopt};
}

}  // namespace tivolda
