#include "inventory.hpp"

#include "instructions.hpp"
#include "portal.hpp"

namespace tivolda {
namespace {

using K = Kind;
constexpr bool on = true, off = false;

#define P TIVOLDA_PORTAL_HOST
// clang-format off
constexpr Control_Row kRows[] = {
  // name                    kind           parent              x    y    w    h   caption  enabled
  {L"主分组框",              K::Group,      L"",                0,  -6, 782, 494, L"", on},
  {L"选择夹1",               K::Tab,        L"主分组框",        0,   8, 776, 485, L"", on},
  {kSingleBuildPage,         K::Page,       L"选择夹1",         0,   0, 776, 485, L"  单个游戏生成  ", on},
  {kBatchBuildPage,          K::Page,       L"选择夹1",         0,   0, 776, 485, L"  批量游戏生成  ", on},
  {kSettingsPage,            K::Page,       L"选择夹1",         0,   0, 776, 485, L"  游戏生成设置  ", on},
  {kInstructionsPage,        K::Page,       L"选择夹1",         0,   0, 776, 485, L"  软件使用说明  ", on},
  {L"分组框",                K::Group,      L"",                2, 494, 496, 152, L" 编译输出 ", on},
  {L"编译器输出编辑框",      K::Multi_Edit, L"分组框",          8,  15, 478, 128, L"", on},
  {L"Logo图片框",            K::Picture,    L"",              504, 501, 269, 144, L"", on},

  // single build page
  {L"标签1",                 K::Label,      kSingleBuildPage,  24,  38, 128,  40, L"Flash 文件：", on},
  {L"标签31",                K::Frame,      kSingleBuildPage, 151,  38, 601,  40, L"", on},
  {L"Flash文件编辑框",       K::Edit,       kSingleBuildPage, 155,  42, 493,  32, L"", on},
  {L"浏览按钮",              K::Button,     kSingleBuildPage, 652,  42,  96,  32, L"浏览...", on},
  {L"标签2",                 K::Label,      kSingleBuildPage,  24,  84, 128,  40, L"游戏标题：", on},
  {L"标签34",                K::Frame,      kSingleBuildPage, 151,  84, 601,  40, L"", on},
  {L"生成标题编辑框",        K::Edit,       kSingleBuildPage, 155,  88, 592,  32, L"", on},
  {L"分组框2",               K::Group,      kSingleBuildPage,  24, 144, 464, 317, L" 游戏介绍 ", on},
  {L"游戏介绍编辑框",        K::Multi_Edit, L"分组框2",        12,  21, 439, 282, L"", on},
  {L"标签3",                 K::Label,      kSingleBuildPage, 530, 152, 216, 120,
   L"说明：游戏介绍内容既可以是纯文本，也可以是 HTML 代码 。对于 HTML 代码，请参考相关书籍。", on},
  {L"单个生成按钮",          K::Button,     kSingleBuildPage, 531, 344, 216, 109, L"生成 EXE 文件", off},

  // batch build page
  {L"Flash文件列表框",       K::List_View,  kBatchBuildPage,   13,  32, 755, 365, L"", on},
  {L"添加文件按钮",          K::Button,     kBatchBuildPage,   24, 409,  56,  56, L"&F", on},
  {L"添加目录按钮",          K::Button,     kBatchBuildPage,   96, 409,  56,  56, L"&D", on},
  {L"删除选中按钮",          K::Button,     kBatchBuildPage,  168, 409,  56,  56, L"&R", on},
  {L"全选按钮",              K::Button,     kBatchBuildPage,  304, 409,  56,  56, L"全选", on},
  {L"反选按钮",              K::Button,     kBatchBuildPage,  380, 409,  56,  56, L"反选", on},
  {L"批量生成按钮",          K::Button,     kBatchBuildPage,  556, 409, 176,  56, L"批量生成 EXE 文件", off},

  // settings page, left column
  {L"LOGO图片链接标签",      K::Label,      kSettingsPage,     14,  50, 104,  32, L"LOGO图片链接URL：", on},
  {L"LOGO图片链接框标签",    K::Frame,      kSettingsPage,    117,  46, 265,  32, L"", on},
  {L"LOGO图片链接编辑框",    K::Edit,       kSettingsPage,    121,  50, 212,  24, P L"/", off},
  {L"网站名称标签",          K::Label,      kSettingsPage,     14,  81, 104,  32, L"网站名称：", on},
  {L"网站名称框标签",        K::Frame,      kSettingsPage,    117,  77, 265,  32, L"", on},
  {L"网站名称编辑框",        K::Edit,       kSettingsPage,    121,  81, 212,  24, L"Tivolda", off},
  {L"最新游戏URL标签",       K::Label,      kSettingsPage,     14, 112, 104,  32, L"最新游戏 URL：", on},
  {L"最新游戏URL框标签",     K::Frame,      kSettingsPage,    117, 108, 265,  32, L"", on},
  {L"最新游戏URL编辑框",     K::Edit,       kSettingsPage,    121, 112, 256,  24, P L"/NewGame.asp", on},
  {L"最热游戏URL标签",       K::Label,      kSettingsPage,     14, 143, 104,  32, L"最热游戏 URL：", on},
  {L"最热游戏URL框标签",     K::Frame,      kSettingsPage,    117, 139, 265,  32, L"", on},
  {L"最热游戏URL编辑框",     K::Edit,       kSettingsPage,    121, 143, 256,  24, P L"/HotGame.asp", on},
  {L"游戏列表URL标签",       K::Label,      kSettingsPage,     14, 174, 104,  32, L"游戏列表 URL：", on},
  {L"游戏列表URL框标签",     K::Frame,      kSettingsPage,    117, 170, 265,  32, L"", on},
  {L"游戏列表URL编辑框",     K::Edit,       kSettingsPage,    121, 174, 256,  24, P L"/GameList.asp", on},
  {L"竖条广告URL标签",       K::Label,      kSettingsPage,     14, 205, 104,  32, L"竖条广告 URL：", on},
  {L"竖条广告URL框标签",     K::Frame,      kSettingsPage,    117, 201, 265,  32, L"", on},
  {L"竖条广告URL编辑框",     K::Edit,       kSettingsPage,    121, 205, 256,  24, P L"/AD/AD.asp", on},
  {L"游戏评论URL标签",       K::Label,      kSettingsPage,     14, 236, 104,  32, L"游戏评论 URL：", on},
  {L"游戏评论URL框标签",     K::Frame,      kSettingsPage,    117, 232, 265,  32, L"", on},
  {L"游戏评论URL编辑框",     K::Edit,       kSettingsPage,    121, 236, 256,  24, P L"/discuss.asp", on},
  {L"游戏评论参数名标签",    K::Label,      kSettingsPage,     14, 267, 104,  32, L"游戏评论参数名：", on},
  {L"游戏评论参数名框标签",  K::Frame,      kSettingsPage,    117, 263, 265,  32, L"", on},
  {L"游戏评论参数名编辑框",  K::Edit,       kSettingsPage,    121, 267, 256,  24, L"FlashID", on},
  {L"编译器目录",            K::Label,      kSettingsPage,     14, 298, 104,  32, L"编译器目录：", on},
  {L"编译器目录框标签",      K::Frame,      kSettingsPage,    117, 294, 265,  32, L"", on},
  {L"编译器目录编辑框",      K::Edit,       kSettingsPage,    121, 298, 232,  24, L"d:\\Pelidrome\\Compiler\\Compilers\\", on},
  {L"选择编译器目录按钮",    K::Button,     kSettingsPage,    355, 298,  24,  24, L"..", on},
  {L"EXE文件图标标签",       K::Label,      kSettingsPage,     14, 329, 104,  32, L"EXE文件图标：", on},
  {L"EXE文件图标框标签",     K::Frame,      kSettingsPage,    117, 325, 265,  32, L"", on},
  {L"EXE文件图标编辑框",     K::Edit,       kSettingsPage,    121, 329, 232,  24, L"d:\\Pelidrome\\Res\\Logo.ICO", on},
  {L"选择EXE文件图标按钮",   K::Button,     kSettingsPage,    355, 329,  24,  24, L"..", on},
  {L"LOGO图片标签",          K::Label,      kSettingsPage,     14, 360, 104,  32, L"LOGO图片：", on},
  {L"LOGO图片框标签",        K::Frame,      kSettingsPage,    117, 356, 265,  32, L"", on},
  {L"LOGO图片编辑框",        K::Edit,       kSettingsPage,    121, 360, 232,  24, L"d:\\Pelidrome\\Res\\Logo.jpg", on},
  {L"选择Logo图片按钮",      K::Button,     kSettingsPage,    355, 360,  24,  24, L"..", on},
  {L"按钮点击声音标签",      K::Label,      kSettingsPage,     14, 391, 104,  32, L"按钮点击声音：", on},
  {L"按钮点击声音框标签",    K::Frame,      kSettingsPage,    117, 387, 265,  32, L"", on},
  {L"鼠标点击声音编辑框",    K::Edit,       kSettingsPage,    121, 391, 232,  24, L"d:\\Pelidrome\\Res\\Click.wav", on},
  {L"选择点击声音按钮",      K::Button,     kSettingsPage,    355, 391,  24,  24, L"..", on},
  {L"输出目录分组框",        K::Group,      kSettingsPage,     14, 430, 368,  43, L" 输出目录 ", on},
  {L"与来源相同单选框",      K::Radio,      L"输出目录分组框", 13,  22,  85,  16, L"与来源相同", on},
  {L"指定目录单选框",        K::Radio,      L"输出目录分组框",122,  22,  86,  16, L"指定目录：", on},
  {L"输出目录编辑框",        K::Edit,       L"输出目录分组框",204,  17, 132,  20, L"C:\\Release\\", off},
  {L"输出目录按钮",          K::Button,     L"输出目录分组框",340,  14,  24,  24, L"..", off},

  // settings page, right column
  {L"过度广告Flash标签",     K::Label,      kSettingsPage,    394,  50, 104,  32, L"过度广告Flash：", on},
  {L"过度广告Flash框标签",   K::Frame,      kSettingsPage,    497,  46, 265,  32, L"", on},
  {L"过度广告Flash编辑框",   K::Edit,       kSettingsPage,    501,  50, 232,  24, L"d:\\Pelidrome\\Res\\Loading.swf", on},
  {L"选择Flash文件按钮",     K::Button,     kSettingsPage,    735,  50,  24,  24, L"..", on},
  {L"广告过度时间标签",      K::Label,      kSettingsPage,    394,  81, 104,  32, L"广告过度时间：", on},
  {L"广告过度时间框标签",    K::Frame,      kSettingsPage,    497,  77, 265,  32, L"", on},
  {L"广告过度时间编辑框",    K::Edit,       kSettingsPage,    501,  81, 128,  24, L"5000", on},
  {L"广告过度时间单位标签",  K::Label,      kSettingsPage,    639,  82, 100,  20, L"单位：毫秒", on},
  {L"生成文件版本标签",      K::Label,      kSettingsPage,    394, 112, 104,  32, L"生成文件版本：", on},
  {L"生成文件版本框标签",    K::Frame,      kSettingsPage,    497, 108, 265,  32, L"", on},
  {L"生成文件版本号编辑框",  K::Edit,       kSettingsPage,    501, 112, 128,  24, L"2,0,0,0", on},
  {L"生成文件版本例子标签",  K::Label,      kSettingsPage,    642, 112, 110,  20, L"例如：2,0,0,0", on},
  {L"使用皮肤分组框",        K::Group,      kSettingsPage,    394, 148, 368, 272, L"                ", off},
  {L"使用皮肤选择框",        K::Check,      kSettingsPage,    410, 143,  72,  22, L"使用皮肤", on},
  {L"标签37",                K::Label,      L"使用皮肤分组框",  8,  19, 104,  32, L"皮肤库文件：", off},
  {L"标签38",                K::Frame,      L"使用皮肤分组框",111,  19, 247,  32, L"", off},
  {L"皮肤库文件编辑框",      K::Edit,       L"使用皮肤分组框",115,  23, 211,  24, L"d:\\Pelidrome\\Res\\SkinMagic.dll", off},
  {L"选择皮肤库文件按钮",    K::Button,     L"使用皮肤分组框",330,  23,  24,  24, L"..", off},
  {L"标签39",                K::Label,      L"使用皮肤分组框",  8,  50, 104,  32, L"皮肤目录：", off},
  {L"标签40",                K::Frame,      L"使用皮肤分组框",111,  50, 247,  32, L"", off},
  {L"皮肤目录编辑框",        K::Edit,       L"使用皮肤分组框",115,  54, 211,  24, L"d:\\Pelidrome\\Res\\MagicSkins\\", off},
  {L"选择皮肤目录按钮",      K::Button,     L"使用皮肤分组框",330,  54,  24,  24, L"..", off},
  {L"皮肤列表框",            K::List_Box,   L"使用皮肤分组框",  7,  90, 120, 174, L"", off},
  {L"皮肤预览图片框",        K::Picture,    L"使用皮肤分组框",134,  90, 225, 173, L"", off},
  {L"保存设置按钮",          K::Button,     kSettingsPage,    507, 426, 149,  49, L"保存设置(&S)", on},

  // instructions page
  {L"标签41",                K::Label,      kInstructionsPage, 29,  52, 720, 400, kInstructionsText, on},
  {L"超级链接框1",           K::Link,       kInstructionsPage,240, 276, 256,  24, kMakerHomePage, on},
  {L"超级链接框2",           K::Link,       kInstructionsPage,240, 307, 224,  24, kMakerEmail, on},
  {L"标签42",                K::Label,      kInstructionsPage,242, 342, 224,  24, L"V2.0.0.0 正式版本", on},
};
// clang-format on
#undef P

}  // namespace

Inventory Main_Window_Inventory() { return Inventory{kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace tivolda
