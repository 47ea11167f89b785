#include "build_settings.hpp"

#include "ansi_text.hpp"
#include "controls.hpp"

#include <vector>

namespace tivolda {
namespace {

// Text fields and where they go.
struct Player_Field {
  std::string Player_Settings::*member;
  const wchar_t* control;
};
// clang-format off
constexpr Player_Field kPlayerFields[] = {
  {&Player_Settings::logo_link,              L"LOGO图片链接编辑框"},
  {&Player_Settings::website_name,           L"网站名称编辑框"},
  {&Player_Settings::new_game_url,           L"最新游戏URL编辑框"},
  {&Player_Settings::hot_game_url,           L"最热游戏URL编辑框"},
  {&Player_Settings::game_list_url,          L"游戏列表URL编辑框"},
  {&Player_Settings::discuss_url,            L"游戏评论URL编辑框"},
  {&Player_Settings::ad_url,                 L"竖条广告URL编辑框"},
  {&Player_Settings::request_parameter_name, L"游戏评论参数名编辑框"},
  {&Player_Settings::wait_time,              L"广告过度时间编辑框"},
  {&Player_Settings::ad_flash_file,          L"过度广告Flash编辑框"},
  {&Player_Settings::click_sound_file,       L"鼠标点击声音编辑框"},
  {&Player_Settings::logo_file,              L"LOGO图片编辑框"},
  {&Player_Settings::skin_library,           L"皮肤库文件编辑框"},
  {&Player_Settings::skin_path,              L"皮肤目录编辑框"},
};

struct Build_Field {
  std::string Build_Settings::*member;
  const wchar_t* control;
};
constexpr Build_Field kBuildFields[] = {
  {&Build_Settings::compiler_folder, L"编译器目录编辑框"},
  {&Build_Settings::icon,            L"EXE文件图标编辑框"},
  {&Build_Settings::version,         L"生成文件版本号编辑框"},
  {&Build_Settings::output_folder,   L"输出目录编辑框"},
};
// clang-format on

// The field's text in ANSI; a text that has no exact ANSI form is noted.
// A field that a build without skin does not use does not count.
std::string Field_Text(const std::wstring& text, const wchar_t* control, Build_Settings& settings,
                       bool used = true) {
  if (const auto ansi = To_Ansi_Exactly(text)) return *ansi;
  if (used && settings.unwritable_field.empty()) settings.unwritable_field = Caption_Of_Field(control);
  return To_Ansi(text);
}

std::string Field_Text(const Form& form, const wchar_t* control, Build_Settings& settings, bool used = true) {
  return Field_Text(Text_Of(form.Find(control)), control, settings, used);
}

bool Skin_Field(std::string Player_Settings::*member) {
  return member == &Player_Settings::skin_library || member == &Player_Settings::skin_path;
}

// The text of the list box's selected entry; empty when none is selected.
std::wstring Selected_Entry(HWND list) {
  const auto index = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return {};
  const auto length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return {};
  std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  return text.data();
}

}  // namespace

Build_Settings Read_Build_Settings(const Form& form) {
  Build_Settings settings;
  const bool skin = Is_Checked(form.Find(L"使用皮肤选择框"));
  settings.player.use_skin = skin;
  for (const Player_Field& field : kPlayerFields)
    settings.player.*field.member = Field_Text(form, field.control, settings, skin || !Skin_Field(field.member));
  settings.player.skin_file = Field_Text(Selected_Entry(form.Find(L"皮肤列表框")), L"皮肤列表框", settings, skin);
  for (const Build_Field& field : kBuildFields) settings.*field.member = Field_Text(form, field.control, settings);
  settings.output_mode = Is_Checked(form.Find(L"与来源相同单选框")) ? Output_Mode::Same_As_Source
                                                                    : Output_Mode::Output_Folder;
  return settings;
}

std::string Single_Build_Company(const Player_Settings& settings) {
  return settings.website_name + "(" + settings.logo_link + ")";
}

std::string Batch_Build_Company(const Player_Settings& settings) { return settings.logo_link; }

}  // namespace tivolda
