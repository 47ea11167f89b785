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

std::string Field_Text(const Form& form, const wchar_t* control) { return To_Ansi(Text_Of(form.Find(control))); }

// The text of the list box's selected entry; empty when none is selected.
std::string Selected_Entry(HWND list) {
  const auto index = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return {};
  const auto length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return {};
  std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  return To_Ansi(text.data());
}

}  // namespace

Build_Settings Read_Build_Settings(const Form& form) {
  Build_Settings settings;
  for (const Player_Field& field : kPlayerFields) settings.player.*field.member = Field_Text(form, field.control);
  settings.player.use_skin = Is_Checked(form.Find(L"使用皮肤选择框"));
  settings.player.skin_file = Selected_Entry(form.Find(L"皮肤列表框"));
  for (const Build_Field& field : kBuildFields) settings.*field.member = Field_Text(form, field.control);
  settings.output_mode = Is_Checked(form.Find(L"与来源相同单选框")) ? Output_Mode::Same_As_Source
                                                                    : Output_Mode::Output_Folder;
  return settings;
}

std::string Single_Build_Company(const Player_Settings& settings) {
  return settings.website_name + "(" + settings.logo_link + ")";
}

std::string Batch_Build_Company(const Player_Settings& settings) { return settings.logo_link; }

}  // namespace tivolda
