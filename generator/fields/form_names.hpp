// The form names of the controls that code names: one constant each, so
// that a misspelt name does not compile. The main window's inventory gives
// every control its name; these are the ones that handlers, tables and
// tests find again.
#pragma once

#include <cstddef>

namespace tivolda {

// A control's form name. Made from text only where a control is named (the
// window's inventory, the title dialog's table) and in the constants below;
// everything that finds a control takes a Form_Name, not text.
class Form_Name {
 public:
  constexpr explicit Form_Name(const wchar_t* text) : text_(text) {}
  constexpr const wchar_t* Text() const { return text_; }

  friend constexpr bool operator==(Form_Name a, Form_Name b) {
    std::size_t i = 0;
    while (a.text_[i] != L'\0' && a.text_[i] == b.text_[i]) ++i;
    return a.text_[i] == b.text_[i];
  }
  friend constexpr bool operator!=(Form_Name a, Form_Name b) { return !(a == b); }

 private:
  const wchar_t* text_;
};

// The main window and its output box.
inline constexpr Form_Name kMainGroup{L"主分组框"};
inline constexpr Form_Name kTabControl{L"选择夹1"};
inline constexpr Form_Name kOutputGroup{L"分组框"};
inline constexpr Form_Name kCompilerOutputBox{L"编译器输出编辑框"};
inline constexpr Form_Name kBannerBox{L"Logo图片框"};

// The four pages of the tab control (parents of their controls; no window).
inline constexpr Form_Name kSingleBuildPage{L"单个游戏生成页"};
inline constexpr Form_Name kBatchBuildPage{L"批量游戏生成页"};
inline constexpr Form_Name kSettingsPage{L"游戏生成设置页"};
inline constexpr Form_Name kInstructionsPage{L"软件使用说明页"};

// The single build page.
inline constexpr Form_Name kGameFileEdit{L"Flash文件编辑框"};
inline constexpr Form_Name kBrowseButton{L"浏览按钮"};
inline constexpr Form_Name kTitleEdit{L"生成标题编辑框"};
inline constexpr Form_Name kIntroGroup{L"分组框2"};
inline constexpr Form_Name kIntroEdit{L"游戏介绍编辑框"};
inline constexpr Form_Name kSingleBuildButton{L"单个生成按钮"};

// The batch build page.
inline constexpr Form_Name kTaskList{L"Flash文件列表框"};
inline constexpr Form_Name kAddFileButton{L"添加文件按钮"};
inline constexpr Form_Name kAddFolderButton{L"添加目录按钮"};
inline constexpr Form_Name kDeleteTickedButton{L"删除选中按钮"};
inline constexpr Form_Name kTickAllButton{L"全选按钮"};
inline constexpr Form_Name kInvertTicksButton{L"反选按钮"};
inline constexpr Form_Name kBatchBuildButton{L"批量生成按钮"};

// The settings page: the portal's fields and their pickers.
inline constexpr Form_Name kLogoLinkEdit{L"LOGO图片链接编辑框"};
inline constexpr Form_Name kWebsiteNameEdit{L"网站名称编辑框"};
inline constexpr Form_Name kNewGameUrlEdit{L"最新游戏URL编辑框"};
inline constexpr Form_Name kHotGameUrlEdit{L"最热游戏URL编辑框"};
inline constexpr Form_Name kGameListUrlEdit{L"游戏列表URL编辑框"};
inline constexpr Form_Name kAdUrlEdit{L"竖条广告URL编辑框"};
inline constexpr Form_Name kDiscussUrlEdit{L"游戏评论URL编辑框"};
inline constexpr Form_Name kRequestNameEdit{L"游戏评论参数名编辑框"};
inline constexpr Form_Name kCompilerFolderEdit{L"编译器目录编辑框"};
inline constexpr Form_Name kPickCompilerFolderButton{L"选择编译器目录按钮"};
inline constexpr Form_Name kIconEdit{L"EXE文件图标编辑框"};
inline constexpr Form_Name kPickIconButton{L"选择EXE文件图标按钮"};
inline constexpr Form_Name kLogoFileEdit{L"LOGO图片编辑框"};
inline constexpr Form_Name kPickLogoButton{L"选择Logo图片按钮"};
inline constexpr Form_Name kClickSoundEdit{L"鼠标点击声音编辑框"};
inline constexpr Form_Name kPickClickSoundButton{L"选择点击声音按钮"};
inline constexpr Form_Name kOutputFolderGroup{L"输出目录分组框"};
inline constexpr Form_Name kSameAsSourceRadio{L"与来源相同单选框"};
inline constexpr Form_Name kOutputFolderRadio{L"指定目录单选框"};
inline constexpr Form_Name kOutputFolderEdit{L"输出目录编辑框"};
inline constexpr Form_Name kPickOutputFolderButton{L"输出目录按钮"};
inline constexpr Form_Name kAdMovieEdit{L"过度广告Flash编辑框"};
inline constexpr Form_Name kPickAdMovieButton{L"选择Flash文件按钮"};
inline constexpr Form_Name kWaitTimeEdit{L"广告过度时间编辑框"};
inline constexpr Form_Name kFileVersionEdit{L"生成文件版本号编辑框"};
inline constexpr Form_Name kSkinGroup{L"使用皮肤分组框"};
inline constexpr Form_Name kUseSkinCheck{L"使用皮肤选择框"};
inline constexpr Form_Name kSkinLibraryEdit{L"皮肤库文件编辑框"};
inline constexpr Form_Name kPickSkinLibraryButton{L"选择皮肤库文件按钮"};
inline constexpr Form_Name kSkinFolderEdit{L"皮肤目录编辑框"};
inline constexpr Form_Name kPickSkinFolderButton{L"选择皮肤目录按钮"};
inline constexpr Form_Name kSkinList{L"皮肤列表框"};
inline constexpr Form_Name kSkinPreview{L"皮肤预览图片框"};
inline constexpr Form_Name kSaveSettingsButton{L"保存设置按钮"};

// The instructions page.
inline constexpr Form_Name kInstructionsLabel{L"标签41"};
inline constexpr Form_Name kHomePageLink{L"超级链接框1"};
inline constexpr Form_Name kEmailLink{L"超级链接框2"};

// The title dialog's edit field (its tooltip is the main window's).
inline constexpr Form_Name kTitleDialogEdit{L"输入编辑框"};

}  // namespace tivolda
