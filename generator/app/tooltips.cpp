#include "tooltips.hpp"

#include <commctrl.h>

namespace tivolda {
namespace {

using E = Tooltip_Event;

// Each attachment passes two yes/no options. Here the first one means "show
// even while the window is not the active one" (TTS_ALWAYSTIP) and is yes for
// every row; the second one means "draw as a balloon" (TTS_BALLOON).
// clang-format off
constexpr Tooltip_Row kRows[] = {
  {kAddFileButton,             E::Mouse_Move, L"添加单个Flash文件到列表中", true},
  {kAddFolderButton,           E::Mouse_Move, L"添加指定目录中的Flash文件到列表中（不包括子目录）", true},
  {kDeleteTickedButton,        E::Mouse_Move, L"删除列表中选中的项目", true},
  {kTickAllButton,             E::Mouse_Move, L"列表中的所有项目都被选中", true},
  {kInvertTicksButton,         E::Mouse_Move, L"反选列表中被选中的项目", true},
  {kBatchBuildButton,          E::Mouse_Move, L"批量生成 exe 文件", true},
  {kTaskList,                  E::Focus,      L"鼠标左键双击项目可以修改其标题", false},
  {kGameFileEdit,              E::Focus,      L"请点击右边的“浏览”来选定Flash文件", true},
  {kBrowseButton,              E::Mouse_Move, L"选择Flash文件", true},
  {kTitleEdit,                 E::Focus,      L"请在此输入游戏的标题", true},
  {kIntroEdit,                 E::Mouse_Move, L"请在此输入游戏的介绍内容", false},
  {kSingleBuildButton,         E::Mouse_Move, L"生成单个exe文件", true},
  {kTitleDialogEdit,           E::Focus,      L"在此输入Flash文件的标题", true},
  {kPickCompilerFolderButton,  E::Mouse_Move, L"修改编译器所在目录", true},
  {kPickIconButton,            E::Mouse_Move, L"修改EXE文件图标", true},
  {kPickLogoButton,            E::Mouse_Move, L"选择Logo图片", true},
  {kPickClickSoundButton,      E::Mouse_Move, L"选择鼠标点击声音", true},
  {kPickAdMovieButton,         E::Mouse_Move, L"选择Flash广告", true},
  {kWaitTimeEdit,              E::Mouse_Move, L"设置广告过度时间", true},
  {kFileVersionEdit,           E::Mouse_Move, L"设置生成文件版本号", true},
  {kPickOutputFolderButton,    E::Mouse_Move, L"修改输出目录", true},
  {kPickSkinLibraryButton,     E::Mouse_Move, L"设置选择皮肤库文件路径", true},
  {kPickSkinFolderButton,      E::Mouse_Move, L"选择皮肤文件所在目录", true},
  {kSaveSettingsButton,        E::Mouse_Move, L"保存设置", true},
  {kCompilerOutputBox,         E::Mouse_Move, L"在此显示编译输出信息", false},
  {kBannerBox,                 E::Mouse_Move, L"访问网站主页", false},
};
// clang-format on

HWND make_tooltip_window(HWND owner, bool balloon) {
  const DWORD style = WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | (balloon ? TTS_BALLOON : 0);
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, style, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                             reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)),
                             nullptr);
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 400);
  return tip;
}

LRESULT CALLBACK trigger_proc(HWND control, UINT message, WPARAM wparam, LPARAM lparam,
                              UINT_PTR id, DWORD_PTR data) {
  const auto* hook = reinterpret_cast<const Tooltip_Row*>(data);
  auto* tooltips = reinterpret_cast<Tooltips*>(id);
  if ((message == WM_MOUSEMOVE && hook->event == Tooltip_Event::Mouse_Move) ||
      (message == WM_SETFOCUS && hook->event == Tooltip_Event::Focus))
    tooltips->Attach(control, *hook);
  if (message == WM_NCDESTROY) {
    tooltips->Detach(control);
    RemoveWindowSubclass(control, trigger_proc, id);
  }
  return DefSubclassProc(control, message, wparam, lparam);
}

}  // namespace

Tooltip_Table Main_Window_Tooltips() { return Tooltip_Table{kRows, sizeof kRows / sizeof kRows[0]}; }

const Tooltip_Row* Tooltip_Row_Of(Form_Name form_name) {
  for (const auto& row : kRows)
    if (form_name == row.control) return &row;
  return nullptr;
}

Tooltips::Tooltips(HWND owner)
    : plain_(make_tooltip_window(owner, false)), balloon_(make_tooltip_window(owner, true)) {}

HWND Tooltips::Window(bool second_option) const {
  return second_option ? balloon_.get() : plain_.get();
}

void Tooltips::Attach(HWND control, const Tooltip_Row& row) {
  TOOLINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = GetParent(control);
  info.uId = reinterpret_cast<UINT_PTR>(control);
  HWND tip = Window(row.second_option);
  if (SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info))) return;
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.lpszText = const_cast<wchar_t*>(row.text);
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void Tooltips::Detach(HWND control) {
  for (HWND tip : {plain_.get(), balloon_.get()}) {
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = GetParent(control);
    info.uId = reinterpret_cast<UINT_PTR>(control);
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
}

void Tooltips::Hook(HWND control, const Tooltip_Row& row) {
  SetWindowSubclass(control, trigger_proc, reinterpret_cast<UINT_PTR>(this),
                    reinterpret_cast<DWORD_PTR>(&row));
}

}  // namespace tivolda
