#include "player_source.hpp"

#include "entry_paths.hpp"
#include "file_bytes.hpp"
#include "player_text.hpp"
#include "utf8_of_ansi.hpp"

#include <vector>

namespace tivolda {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

// "广告过度时间", the caption of the wait-time field.
constexpr std::string_view kWaitTimeLabel = "\xB9\xE3\xB8\xE6\xB9\xFD\xB6\xC8\xCA\xB1\xBC\xE4";

Player_Variant variant_of(const Player_Settings& settings) {
  return settings.use_skin ? Player_Variant::Skin : Player_Variant::Plain;
}

// One settings constant: its assignment's left side, its value (ANSI), and
// for a refusal the field that holds the value and its caption.
struct Constant_Line {
  std::string_view left;
  std::string value;
  bool quoted;
  std::string_view field;
  std::string_view label;
};

// Captions in code page 936: LOGO图片链接, 最新游戏URL, 最热游戏URL, 游戏列表URL,
// 游戏评论URL, 竖条广告URL, 游戏评论参数名, 网站名称 / 生成标题, 过度广告Flash,
// Flash 文件, 皮肤列表.
std::vector<Constant_Line> constant_lines(const Player_Settings& s, const Player_Game& game) {
  std::vector<Constant_Line> lines = {
      {"Home_Page$ = ", s.logo_link, true, "WebSite", "LOGO\xCD\xBC\xC6\xAC\xC1\xB4\xBD\xD3"},
      {"New_Game_URL$ = ", s.new_game_url, true, "New_Game_URL", "\xD7\xEE\xD0\xC2\xD3\xCE\xCF\xB7" "URL"},
      {"Hot_Game_URL$ = ", s.hot_game_url, true, "Hot_Game_URL", "\xD7\xEE\xC8\xC8\xD3\xCE\xCF\xB7" "URL"},
      {"Game_List_URL$ = ", s.game_list_url, true, "Game_List_URL", "\xD3\xCE\xCF\xB7\xC1\xD0\xB1\xED" "URL"},
      {"Discuss_URL$ = ", s.discuss_url, true, "Discuss_URL", "\xD3\xCE\xCF\xB7\xC6\xC0\xC2\xDB" "URL"},
      {"AD_URL$ = ", s.ad_url, true, "AD_URL", "\xCA\xFA\xCC\xF5\xB9\xE3\xB8\xE6" "URL"},
      {"RequestName$ = ", s.request_parameter_name, true, "Request_Parameter_Name",
       "\xD3\xCE\xCF\xB7\xC6\xC0\xC2\xDB\xB2\xCE\xCA\xFD\xC3\xFB"},
      {"Program_Title$ = ", s.website_name + " - " + game.title, true, "Program_Title",
       "\xCD\xF8\xD5\xBE\xC3\xFB\xB3\xC6 / \xC9\xFA\xB3\xC9\xB1\xEA\xCC\xE2"},
      {"Wait_Time = ", s.wait_time, false, "Wait_Time", kWaitTimeLabel},
      {"Flash_AD$ = ", File_Name_Of(s.ad_flash_file), true, "AD_Flash_File",
       "\xB9\xFD\xB6\xC8\xB9\xE3\xB8\xE6" "Flash"},
      {"Flash_ID$ = ", Base_Name_Of(game.game_file), true, "Flash_File", "Flash \xCE\xC4\xBC\xFE"},
  };
  if (s.use_skin) lines.push_back({"Skin_File$ = ", s.skin_file, true, "Current_Skin", "\xC6\xA4\xB7\xF4\xC1\xD0\xB1\xED"});
  return lines;
}

// One line of the data section: a label line, an empty line, or an
// IncludeBinary line with the embedded file and, for a refusal, the field
// that holds it and its caption.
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
  if (!Is_Whole_Number(settings.wait_time))
    return {{}, Refuse("Wait_Time", kWaitTimeLabel, Refusal_Reason::Not_Whole_Number)};
  if (settings.wait_time.front() == '-')
    return {{}, Refuse("Wait_Time", kWaitTimeLabel, Refusal_Reason::Negative_Number)};
  std::string text(kLineBreak);
  for (const auto& line : constant_lines(settings, game)) {
    const std::optional<std::string> value = Utf8_Of_Ansi(line.value);
    if (!value) return {{}, Refuse(line.field, line.label, Refusal_Reason::Not_Writable)};
    text += line.left;
    text += line.quoted ? Quoted_Constant(*value) : *value;
    text += kLineBreak;
    text += kLineBreak;
  }
  return {text, std::nullopt};
}

Generated_Text Data_Section_Text(const Player_Settings& s, const Player_Game& game) {
  const std::string skin_file = s.skin_path + s.skin_file;
  constexpr std::string_view kInclude = "      IncludeBinary ";
  // Captions in code page 936: 按钮点击声音, LOGO图片, Flash 文件, 过度广告Flash,
  // 游戏介绍文件, 皮肤库文件, 皮肤目录.
  const std::vector<Data_Line> lines = {
      {"DataSection", nullptr, {}, {}},
      {"", nullptr, {}, {}},
      {"   Click_Sound:", nullptr, {}, {}},
      {kInclude, &s.click_sound_file, "Click_Sound_File", "\xB0\xB4\xC5\xA5\xB5\xE3\xBB\xF7\xC9\xF9\xD2\xF4"},
      {"", nullptr, {}, {}},
      {"   ImageLogo:", nullptr, {}, {}},
      {kInclude, &s.logo_file, "Logo_File", "LOGO\xCD\xBC\xC6\xAC"},
      {"", nullptr, {}, {}},
      {"   Flash_Game_Resource:", nullptr, {}, {}},
      {kInclude, &game.game_file, "Flash_File", "Flash \xCE\xC4\xBC\xFE"},
      {"   Flash_Game_Resource_End: ", nullptr, {}, {}},
      {"", nullptr, {}, {}},
      {"   Flash_AD_Resource:", nullptr, {}, {}},
      {kInclude, &s.ad_flash_file, "AD_Flash_File", "\xB9\xFD\xB6\xC8\xB9\xE3\xB8\xE6" "Flash"},
      {"   Flash_AD_Resource_End:", nullptr, {}, {}},
      {"", nullptr, {}, {}},
      {"   Game_HowTo:", nullptr, {}, {}},
      {kInclude, &game.intro_file, "Game_HowTo", "\xD3\xCE\xCF\xB7\xBD\xE9\xC9\xDC\xCE\xC4\xBC\xFE"},
      {"   Game_HowTo_End:", nullptr, {}, {}},
      {"", nullptr, {}, {}},
  };
  const std::vector<Data_Line> skin_lines = {
      {"   Skin_Library:", nullptr, {}, {}},
      {kInclude, &s.skin_library, "Skin_Library", "\xC6\xA4\xB7\xF4\xBF\xE2\xCE\xC4\xBC\xFE"},
      {"   Skin_Library_End:", nullptr, {}, {}},
      {"", nullptr, {}, {}},
      {"   Skin_File:", nullptr, {}, {}},
      {kInclude, &skin_file, "Skin_Path", "\xC6\xA4\xB7\xF4\xC4\xBF\xC2\xBC"},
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

// The three parts of a player source: the fixed prologue, the generated
// text (settings constants, then the data section) and the fixed body.
struct Source_Parts {
  std::string_view prologue;
  std::string generated;
  std::string_view body;
  std::optional<Refusal> refusal;
};

Source_Parts source_parts(const Player_Settings& settings, const Player_Game& game) {
  Generated_Text constants = Settings_Constants_Text(settings, game);
  if (constants.refusal) return {{}, {}, {}, constants.refusal};
  Generated_Text data = Data_Section_Text(settings, game);
  if (data.refusal) return {{}, {}, {}, data.refusal};
  const Player_Program_Text fixed = Player_Text_For(variant_of(settings));
  return {fixed.prologue, constants.text + data.text, fixed.body, std::nullopt};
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
