#include "settings_table.hpp"

#include "portal.hpp"

namespace tivolda {
namespace {

// Shared by Output and Use_Skin when their keys are missing: "1" means
// output into the chosen folder and no skin, so that a first build on fresh
// settings embeds no empty skin paths.
#define TIVOLDA_SHARED_CHOICE L"1"
#define P TIVOLDA_PORTAL_HOST

using B = Binding;
// clang-format off
constexpr Setting_Row kRows[] = {
  {"New_Game_URL",           L"最新游戏URL编辑框",    B::Text,          P L"/NewGame.asp"},
  {"Hot_Game_URL",           L"最热游戏URL编辑框",    B::Text,          P L"/HotGame.asp"},
  {"Game_List_URL",          L"游戏列表URL编辑框",    B::Text,          P L"/GameList.asp"},
  {"AD_URL",                 L"竖条广告URL编辑框",    B::Text,          P L"/AD/AD.asp"},
  {"Discuss_URL",            L"游戏评论URL编辑框",    B::Text,          P L"/discuss.asp"},
  {"Request_Parameter_Name", L"游戏评论参数名编辑框", B::Text,          L"FlashID"},
  {"Output",                 L"与来源相同单选框",     B::Output_Choice, TIVOLDA_SHARED_CHOICE},
  {"Output_Path",            L"输出目录编辑框",       B::Text,          L"C:\\Release\\"},
  {"Compiler_Path",          L"编译器目录编辑框",     B::Text,          L"d:\\Pelidrome\\Compiler\\Compilers\\"},
  {"ICON_File",              L"EXE文件图标编辑框",    B::Text,          L"d:\\Pelidrome\\Res\\Logo.ICO"},
  {"Logo_File",              L"LOGO图片编辑框",       B::Text,          L"d:\\Pelidrome\\Res\\Logo.jpg"},
  {"Click_Sound_File",       L"鼠标点击声音编辑框",   B::Text,          L"d:\\Pelidrome\\Res\\Click.wav"},
  {"AD_Flash_File",          L"过度广告Flash编辑框",  B::Text,          L"d:\\Pelidrome\\Res\\Loading.swf"},
  {"Wait_Time",              L"广告过度时间编辑框",   B::Text,          L"5000"},
  {"File_Version",           L"生成文件版本号编辑框", B::Text,          L"2,0,0,0"},
  {"Use_Skin",               L"使用皮肤选择框",       B::Skin_Check,    TIVOLDA_SHARED_CHOICE},
  {"Skin_Library",           L"皮肤库文件编辑框",     B::Text,          L""},
  {"Skin_Path",              L"皮肤目录编辑框",       B::Text,          L""},
  {"Current_Skin",           L"皮肤列表框",           B::Skin_Index,    L""},
};
// clang-format on
#undef P
#undef TIVOLDA_SHARED_CHOICE

}  // namespace

Settings_Table Settings_Keys() { return Settings_Table{kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace tivolda
