#include "inventory.hpp"

#include "instructions.hpp"
#include "portal_fields.hpp"

namespace tivolda {
namespace {

using K = Kind;
// A control that nothing else names: its form name is given here only.
using F = Form_Name;
constexpr bool on = true, off = false;

// clang-format off
constexpr Control_Row kRows[] = {
  // name                    kind          parent                x    y    w    h  caption  enabled
  {kMainGroup,                 K::Group,     kTopLevel,            0,  -6, 782, 494, L"", on},
  {kTabControl,                K::Tab,       kMainGroup,           0,   8, 776, 485, L"", on},
  {kSingleBuildPage,           K::Page,      kTabControl,          0,   0, 776, 485, L"  单个游戏生成  ", on},
  {kBatchBuildPage,            K::Page,      kTabControl,          0,   0, 776, 485, L"  批量游戏生成  ", on},
  {kSettingsPage,              K::Page,      kTabControl,          0,   0, 776, 485, L"  游戏生成设置  ", on},
  {kInstructionsPage,          K::Page,      kTabControl,          0,   0, 776, 485, L"  软件使用说明  ", on},
  {kOutputGroup,               K::Group,     kTopLevel,            2, 494, 496, 152, L" 编译输出 ", on},
  {kCompilerOutputBox,         K::Multi_Edit, kOutputGroup,         8,  15, 478, 128, L"", on},
  {kBannerBox,                 K::Picture,   kTopLevel,          504, 501, 269, 144, L"", on},

  // single build page
  {F(L"标签1"),                K::Label,     kSingleBuildPage,    24,  38, 128,  40, L"Flash 文件：", on},
  {F(L"标签31"),               K::Frame,     kSingleBuildPage,   151,  38, 601,  40, L"", on},
  {kGameFileEdit,              K::Edit,      kSingleBuildPage,   155,  42, 493,  32, L"", on},
  {kBrowseButton,              K::Button,    kSingleBuildPage,   652,  42,  96,  32, L"浏览...", on},
  {F(L"标签2"),                K::Label,     kSingleBuildPage,    24,  84, 128,  40, L"游戏标题：", on},
  {F(L"标签34"),               K::Frame,     kSingleBuildPage,   151,  84, 601,  40, L"", on},
  {kTitleEdit,                 K::Edit,      kSingleBuildPage,   155,  88, 592,  32, L"", on},
  {kIntroGroup,                K::Group,     kSingleBuildPage,    24, 144, 464, 317, L" 游戏介绍 ", on},
  {kIntroEdit,                 K::Multi_Edit, kIntroGroup,         12,  21, 439, 282, L"", on},
  {F(L"标签3"),                K::Label,     kSingleBuildPage,   530, 152, 216, 120,
   L"说明：游戏介绍内容既可以是纯文本，也可以是 HTML 代码 。对于 HTML 代码，请参考相关书籍。", on},
  {kSingleBuildButton,         K::Button,    kSingleBuildPage,   531, 344, 216, 109, L"生成 EXE 文件", off},

  // batch build page
  {kTaskList,                  K::List_View, kBatchBuildPage,     13,  32, 755, 365, L"", on},
  {kAddFileButton,             K::Button,    kBatchBuildPage,     24, 409,  56,  56, L"&F", on},
  {kAddFolderButton,           K::Button,    kBatchBuildPage,     96, 409,  56,  56, L"&D", on},
  {kDeleteTickedButton,        K::Button,    kBatchBuildPage,    168, 409,  56,  56, L"&R", on},
  {kTickAllButton,             K::Button,    kBatchBuildPage,    304, 409,  56,  56, L"全选", on},
  {kInvertTicksButton,         K::Button,    kBatchBuildPage,    380, 409,  56,  56, L"反选", on},
  {kBatchBuildButton,          K::Button,    kBatchBuildPage,    556, 409, 176,  56, L"批量生成 EXE 文件", off},

  // settings page, left column
  {F(L"LOGO图片链接标签"),     K::Label,     kSettingsPage,       14,  50, 104,  32, L"LOGO图片链接URL：", on},
  {F(L"LOGO图片链接框标签"),   K::Frame,     kSettingsPage,      117,  46, 265,  32, L"", on},
  {kLogoLinkEdit,              K::Edit,      kSettingsPage,      121,  50, 212,  24, Page_Text_Of(kLogoLinkEdit), off},
  {F(L"网站名称标签"),         K::Label,     kSettingsPage,       14,  81, 104,  32, L"网站名称：", on},
  {F(L"网站名称框标签"),       K::Frame,     kSettingsPage,      117,  77, 265,  32, L"", on},
  {kWebsiteNameEdit,           K::Edit,      kSettingsPage,      121,  81, 212,  24, Page_Text_Of(kWebsiteNameEdit), off},
  {F(L"最新游戏URL标签"),      K::Label,     kSettingsPage,       14, 112, 104,  32, L"最新游戏 URL：", on},
  {F(L"最新游戏URL框标签"),    K::Frame,     kSettingsPage,      117, 108, 265,  32, L"", on},
  {kNewGameUrlEdit,            K::Edit,      kSettingsPage,      121, 112, 256,  24, Page_Text_Of(kNewGameUrlEdit), on},
  {F(L"最热游戏URL标签"),      K::Label,     kSettingsPage,       14, 143, 104,  32, L"最热游戏 URL：", on},
  {F(L"最热游戏URL框标签"),    K::Frame,     kSettingsPage,      117, 139, 265,  32, L"", on},
  {kHotGameUrlEdit,            K::Edit,      kSettingsPage,      121, 143, 256,  24, Page_Text_Of(kHotGameUrlEdit), on},
  {F(L"游戏列表URL标签"),      K::Label,     kSettingsPage,       14, 174, 104,  32, L"游戏列表 URL：", on},
  {F(L"游戏列表URL框标签"),    K::Frame,     kSettingsPage,      117, 170, 265,  32, L"", on},
  {kGameListUrlEdit,           K::Edit,      kSettingsPage,      121, 174, 256,  24, Page_Text_Of(kGameListUrlEdit), on},
  {F(L"竖条广告URL标签"),      K::Label,     kSettingsPage,       14, 205, 104,  32, L"竖条广告 URL：", on},
  {F(L"竖条广告URL框标签"),    K::Frame,     kSettingsPage,      117, 201, 265,  32, L"", on},
  {kAdUrlEdit,                 K::Edit,      kSettingsPage,      121, 205, 256,  24, Page_Text_Of(kAdUrlEdit), on},
  {F(L"游戏评论URL标签"),      K::Label,     kSettingsPage,       14, 236, 104,  32, L"游戏评论 URL：", on},
  {F(L"游戏评论URL框标签"),    K::Frame,     kSettingsPage,      117, 232, 265,  32, L"", on},
  {kDiscussUrlEdit,            K::Edit,      kSettingsPage,      121, 236, 256,  24, Page_Text_Of(kDiscussUrlEdit), on},
  {F(L"游戏评论参数名标签"),   K::Label,     kSettingsPage,       14, 267, 104,  32, L"游戏评论参数名：", on},
  {F(L"游戏评论参数名框标签"), K::Frame,     kSettingsPage,      117, 263, 265,  32, L"", on},
  {kRequestNameEdit,           K::Edit,      kSettingsPage,      121, 267, 256,  24, Page_Text_Of(kRequestNameEdit), on},
  {F(L"编译器目录"),           K::Label,     kSettingsPage,       14, 298, 104,  32, L"编译器目录：", on},
  {F(L"编译器目录框标签"),     K::Frame,     kSettingsPage,      117, 294, 265,  32, L"", on},
  {kCompilerFolderEdit,        K::Edit,      kSettingsPage,      121, 298, 232,  24, Page_Text_Of(kCompilerFolderEdit), on},
  {kPickCompilerFolderButton,  K::Button,    kSettingsPage,      355, 298,  24,  24, L"..", on},
  {F(L"EXE文件图标标签"),      K::Label,     kSettingsPage,       14, 329, 104,  32, L"EXE文件图标：", on},
  {F(L"EXE文件图标框标签"),    K::Frame,     kSettingsPage,      117, 325, 265,  32, L"", on},
  {kIconEdit,                  K::Edit,      kSettingsPage,      121, 329, 232,  24, Page_Text_Of(kIconEdit), on},
  {kPickIconButton,            K::Button,    kSettingsPage,      355, 329,  24,  24, L"..", on},
  {F(L"LOGO图片标签"),         K::Label,     kSettingsPage,       14, 360, 104,  32, L"LOGO图片：", on},
  {F(L"LOGO图片框标签"),       K::Frame,     kSettingsPage,      117, 356, 265,  32, L"", on},
  {kLogoFileEdit,              K::Edit,      kSettingsPage,      121, 360, 232,  24, Page_Text_Of(kLogoFileEdit), on},
  {kPickLogoButton,            K::Button,    kSettingsPage,      355, 360,  24,  24, L"..", on},
  {F(L"按钮点击声音标签"),     K::Label,     kSettingsPage,       14, 391, 104,  32, L"按钮点击声音：", on},
  {F(L"按钮点击声音框标签"),   K::Frame,     kSettingsPage,      117, 387, 265,  32, L"", on},
  {kClickSoundEdit,            K::Edit,      kSettingsPage,      121, 391, 232,  24, Page_Text_Of(kClickSoundEdit), on},
  {kPickClickSoundButton,      K::Button,    kSettingsPage,      355, 391,  24,  24, L"..", on},
  {kOutputFolderGroup,         K::Group,     kSettingsPage,       14, 430, 368,  43, L" 输出目录 ", on},
  {kSameAsSourceRadio,         K::Radio,     kOutputFolderGroup,  13,  22,  85,  16, L"与来源相同", on},
  {kOutputFolderRadio,         K::Radio,     kOutputFolderGroup, 122,  22,  86,  16, L"指定目录：", on},
  {kOutputFolderEdit,          K::Edit,      kOutputFolderGroup, 204,  17, 132,  20, Page_Text_Of(kOutputFolderEdit), off},
  {kPickOutputFolderButton,    K::Button,    kOutputFolderGroup, 340,  14,  24,  24, L"..", off},

  // settings page, right column
  {F(L"过度广告Flash标签"),    K::Label,     kSettingsPage,      394,  50, 104,  32, L"过度广告Flash：", on},
  {F(L"过度广告Flash框标签"),  K::Frame,     kSettingsPage,      497,  46, 265,  32, L"", on},
  {kAdMovieEdit,               K::Edit,      kSettingsPage,      501,  50, 232,  24, Page_Text_Of(kAdMovieEdit), on},
  {kPickAdMovieButton,         K::Button,    kSettingsPage,      735,  50,  24,  24, L"..", on},
  {F(L"广告过度时间标签"),     K::Label,     kSettingsPage,      394,  81, 104,  32, L"广告过度时间：", on},
  {F(L"广告过度时间框标签"),   K::Frame,     kSettingsPage,      497,  77, 265,  32, L"", on},
  {kWaitTimeEdit,              K::Edit,      kSettingsPage,      501,  81, 128,  24, Page_Text_Of(kWaitTimeEdit), on},
  {F(L"广告过度时间单位标签"), K::Label,     kSettingsPage,      639,  82, 100,  20, L"单位：毫秒", on},
  {F(L"生成文件版本标签"),     K::Label,     kSettingsPage,      394, 112, 104,  32, L"生成文件版本：", on},
  {F(L"生成文件版本框标签"),   K::Frame,     kSettingsPage,      497, 108, 265,  32, L"", on},
  {kFileVersionEdit,           K::Edit,      kSettingsPage,      501, 112, 128,  24, Page_Text_Of(kFileVersionEdit), on},
  {F(L"生成文件版本例子标签"), K::Label,     kSettingsPage,      642, 112, 110,  20, L"例如：2,0,0,0", on},
  {kSkinGroup,                 K::Group,     kSettingsPage,      394, 148, 368, 272, L"                ", off},
  {kUseSkinCheck,              K::Check,     kSettingsPage,      410, 143,  72,  22, L"使用皮肤", on},
  {F(L"标签37"),               K::Label,     kSkinGroup,           8,  19, 104,  32, L"皮肤库文件：", off},
  {F(L"标签38"),               K::Frame,     kSkinGroup,         111,  19, 247,  32, L"", off},
  {kSkinLibraryEdit,           K::Edit,      kSkinGroup,         115,  23, 211,  24, Page_Text_Of(kSkinLibraryEdit), off},
  {kPickSkinLibraryButton,     K::Button,    kSkinGroup,         330,  23,  24,  24, L"..", off},
  {F(L"标签39"),               K::Label,     kSkinGroup,           8,  50, 104,  32, L"皮肤目录：", off},
  {F(L"标签40"),               K::Frame,     kSkinGroup,         111,  50, 247,  32, L"", off},
  {kSkinFolderEdit,            K::Edit,      kSkinGroup,         115,  54, 211,  24, Page_Text_Of(kSkinFolderEdit), off},
  {kPickSkinFolderButton,      K::Button,    kSkinGroup,         330,  54,  24,  24, L"..", off},
  {kSkinList,                  K::List_Box,  kSkinGroup,           7,  90, 120, 174, L"", off},
  {kSkinPreview,               K::Picture,   kSkinGroup,         134,  90, 225, 173, L"", off},
  {kSaveSettingsButton,        K::Button,    kSettingsPage,      507, 426, 149,  49, L"保存设置(&S)", on},

  // instructions page
  {kInstructionsLabel,         K::Label,     kInstructionsPage,   29,  52, 720, 400, kInstructionsText, on},
  {kHomePageLink,              K::Link,      kInstructionsPage,  240, 276, 256,  24, kMakerHomePage, on},
  {kEmailLink,                 K::Link,      kInstructionsPage,  240, 307, 224,  24, kMakerEmail, on},
  {F(L"标签42"),               K::Label,     kInstructionsPage,  242, 342, 224,  24, L"V2.0.0.0 正式版本", on},
};
// clang-format on

}  // namespace

Inventory Main_Window_Inventory() { return Inventory{kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace tivolda
