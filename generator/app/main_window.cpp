#include "main_window.hpp"

#include <commctrl.h>

#include <cstring>

#include "ansi_text.hpp"
#include "build_jobs.hpp"
#include "controls.hpp"
#include "game_entries.hpp"
#include "instructions.hpp"
#include "inventory.hpp"
#include "picture.hpp"
#include "picture_box.hpp"
#include "pickers.hpp"
#include "portal_fields.hpp"
#include "resource_ids.h"
#include "settings_store.hpp"
#include "skin_choice.hpp"
#include "temp_intro_files.hpp"
#include "window_basics.hpp"

namespace tivolda {
namespace {

constexpr wchar_t kWindowClass[] = L"TivoldaGeneratorMain";
constexpr int kFirstControlId = 1000;

struct Window_Kind {
  const wchar_t* window_class;
  DWORD style;
  DWORD ex_style;
};

Window_Kind window_kind_of(Kind kind) {
  constexpr DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  switch (kind) {
    case Kind::Tab: return {WC_TABCONTROLW, child | WS_TABSTOP, 0};
    case Kind::Group: return {L"BUTTON", child | BS_GROUPBOX, 0};
    case Kind::Label: return {L"STATIC", child | SS_LEFT, 0};
    case Kind::Frame: return {L"STATIC", child | SS_ETCHEDFRAME, 0};
    case Kind::Edit: return {L"EDIT", child | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case Kind::Multi_Edit:
      return {L"EDIT", child | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
              WS_EX_CLIENTEDGE};
    case Kind::Button: return {L"BUTTON", child | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, 0};
    case Kind::Radio: return {L"BUTTON", child | WS_TABSTOP | BS_AUTORADIOBUTTON, 0};
    case Kind::Check: return {L"BUTTON", child | WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    case Kind::List_Box:
      return {L"LISTBOX", child | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE};
    case Kind::List_View:
      return {WC_LISTVIEWW, child | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
              WS_EX_CLIENTEDGE};
    case Kind::Picture: return {kPictureBoxClass, child, 0};
    case Kind::Link: return {L"STATIC", child | SS_LEFT | SS_NOTIFY, 0};
    case Kind::Page: break;
  }
  return {L"STATIC", child, 0};
}

// Containers pass their children's notifications on to the main window,
// where the handlers are.
LRESULT CALLBACK forward_proc(HWND container, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                              DWORD_PTR main_window) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return SendMessageW(reinterpret_cast<HWND>(main_window), message, wparam, lparam);
    case WM_NCDESTROY:
      RemoveWindowSubclass(container, forward_proc, id);
      break;
    default:
      break;
  }
  return DefSubclassProc(container, message, wparam, lparam);
}

// Where the two hyperlink labels lead.
struct Link_Row {
  Form_Name control;
  const wchar_t* target;
};
constexpr Link_Row kLinks[] = {
    {kHomePageLink,  kMakerHomePage},
    {kEmailLink,     kMakerEmailTarget},
};

void open_portal_home(Generator_Context& context) {
  context.dialogs.Open_With_Shell(context.window, kPortalHome);
}

// Handlers bound to a notification of a named control.
struct Command_Row {
  Form_Name control;
  UINT code;
  void (*run)(Generator_Context&);
};
// clang-format off
constexpr Command_Row kCommands[] = {
  {kPickCompilerFolderButton,  BN_CLICKED,    Pick_Compiler_Folder},
  {kPickOutputFolderButton,    BN_CLICKED,    Pick_Output_Folder},
  {kSameAsSourceRadio,         BN_CLICKED,    Choose_Same_As_Source},
  {kOutputFolderRadio,         BN_CLICKED,    Choose_Output_Folder},
  {kUseSkinCheck,              BN_CLICKED,    Toggle_Skin_Group},
  {kPickSkinFolderButton,      BN_CLICKED,    Pick_Skin_Folder},
  {kSkinList,                  LBN_SELCHANGE, Show_Skin_Preview},
  {kSaveSettingsButton,        BN_CLICKED,    Save_Settings},
  {kBannerBox,                 STN_CLICKED,   open_portal_home},
  {kBrowseButton,              BN_CLICKED,    Browse_Game_File},
  {kAddFileButton,             BN_CLICKED,    Add_Game_File},
  {kAddFolderButton,           BN_CLICKED,    Add_Game_Folder},
  {kDeleteTickedButton,        BN_CLICKED,    Delete_Ticked_Rows},
  {kTickAllButton,             BN_CLICKED,    Tick_All_Rows},
  {kInvertTicksButton,         BN_CLICKED,    Invert_Ticks},
  {kSingleBuildButton,         BN_CLICKED,    Build_Single_Game},
  {kBatchBuildButton,          BN_CLICKED,    Start_Batch_Build},
};
// clang-format on

}  // namespace

Main_Window::Main_Window(Key, const Main_Window_Options& options, Dialogs& dialogs)
    : options_(options), context_(dialogs, options.run_folder) {}

Main_Window::~Main_Window() {
  if (context_.window) DestroyWindow(context_.window);
}

std::unique_ptr<Main_Window> Main_Window::Create(const Main_Window_Options& options, Dialogs& dialogs) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES |
                                                     ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  Register_Picture_Box(options.instance);
  if (!Register_Window_Class(options.instance, kWindowClass, Window_Proc, GetSysColorBrush(COLOR_BTNFACE),
                             LoadIconW(options.instance, MAKEINTRESOURCEW(IDI_GENERATOR))))
    return nullptr;
  auto main = std::make_unique<Main_Window>(Key{}, options, dialogs);
  HWND window = CreateWindowExW(0, kWindowClass, kMainTitle,
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                kMainLeft, kMainTop, kMainWidth, kMainHeight, nullptr, nullptr,
                                options.instance, main.get());
  if (!window) return nullptr;
  return main;
}

LRESULT CALLBACK Main_Window::Window_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Main_Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->context_.window = window;
  }
  auto* self = reinterpret_cast<Main_Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->context_.window = nullptr;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  return self->Handle(message, wparam, lparam);
}

LRESULT Main_Window::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND window = context_.window;
  switch (message) {
    case WM_CREATE:
      On_Create();
      return 0;
    case WM_COMMAND:
      if (lparam) On_Command(reinterpret_cast<HWND>(lparam), HIWORD(wparam));
      return 0;
    case WM_NOTIFY:
      return On_Notify(*reinterpret_cast<const NMHDR*>(lparam));
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // Texts on the pages stand on the tab control's own background.
      HWND control = reinterpret_cast<HWND>(lparam);
      wchar_t window_class[16] = {};
      GetClassNameW(control, window_class, 16);
      if (!IsChild(tab_, control) || lstrcmpiW(window_class, L"EDIT") == 0) break;
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetBkMode(dc, TRANSPARENT);
      const std::wstring name = context_.form.Name_Of(control);
      for (const Link_Row& link : kLinks)
        if (name == link.control.Text()) SetTextColor(dc, RGB(0, 0, 255));
      return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focused = GetFocus();
        if (focused && IsChild(window, focused)) focus_ = focused;
      }
      break;
    case WM_SETFOCUS:
      if (focus_ && IsWindow(focus_)) {
        SetFocus(focus_);
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (context_.busy_pointer.On_Set_Cursor(reinterpret_cast<HWND>(wparam), LOWORD(lparam))) return TRUE;
      break;
    case kBatchFinishedMessage:
      Finish_Batch_Build(context_);
      return 0;
    case WM_CLOSE:
      if (!May_Close_Main_Window(context_)) return 0;
      break;
    case WM_DESTROY:
      // The worker writes into the controls, which go after this message.
      Wait_For_Batch_Build(context_);
      Clear_Temp_Intro_Files(context_.temp_intro_files);
      if (options_.quit_when_closed) PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void Main_Window::On_Create() {
  Build_Controls();
  // Start-up in this order: interface skin, settings file, settings, focus.
  Apply_Interface_Skin();
  context_.settings_file = context_.run_folder + L"\\Config.cfg";
  Load_Settings(context_);
  focus_ = Control(kBrowseButton);
  SetFocus(focus_);
}

void Main_Window::Apply_Interface_Skin() {
  using Attach = int(WINAPI*)(const char* skin_file, const char* password);
  const std::wstring library = context_.run_folder + L"\\SkinH_EL.dll";
  skin_library_.reset(LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!skin_library_) return;
  const FARPROC found = GetProcAddress(skin_library_.get(), "SkinH_Attach_Ex");
  if (!found) return;
  Attach attach = nullptr;
  static_assert(sizeof attach == sizeof found, "function pointers of one size");
  std::memcpy(&attach, &found, sizeof attach);
  const std::string skin_file = To_Ansi(context_.run_folder + L"\\Res\\itunes.she");
  attach(skin_file.c_str(), "");
}

void Main_Window::Build_Controls() {
  HWND window = context_.window;
  font_.reset(CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"宋体"));
  link_font_.reset(CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, GB2312_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, L"宋体"));
  // The instructions text is set a little larger, so that its last lines meet
  // the links and the version label placed beside them.
  text_font_.reset(CreateFontW(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"宋体"));
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  tooltips_ = std::make_unique<Tooltips>(window);

  std::vector<Form_Name> pages;
  int id = kFirstControlId;
  for (const Control_Row& row : Main_Window_Inventory()) {
    HWND parent = window;
    int page = -1;
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == row.parent) page = static_cast<int>(i);
    if (page >= 0)
      parent = tab_;
    else if (row.parent != kTopLevel)
      parent = context_.form.Find(row.parent);

    if (row.kind == Kind::Page) {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<wchar_t*>(row.caption);
      SendMessageW(parent, TCM_INSERTITEMW, pages.size(), reinterpret_cast<LPARAM>(&item));
      pages.emplace_back(row.name);
      continue;
    }
    const Window_Kind kind = window_kind_of(row.kind);
    HWND control = CreateWindowExW(kind.ex_style, kind.window_class, row.caption, kind.style, row.x, row.y,
                                   row.width, row.height, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), options_.instance,
                                   nullptr);
    SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HFONT font = font_.get();
    if (row.kind == Kind::Link) font = link_font_.get();
    if (row.caption == kInstructionsText) font = text_font_.get();
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!row.enabled) EnableWindow(control, FALSE);
    if (row.kind == Kind::Tab) tab_ = control;
    if (row.kind == Kind::Tab || row.kind == Kind::Group)
      SetWindowSubclass(control, forward_proc, 1, reinterpret_cast<DWORD_PTR>(window));
    if (page >= 0) page_members_.emplace_back(control, page);
    context_.form.Add(row.name, control);
  }
  Set_Up_Task_List(context_);
  Set_Up_Build_Jobs(context_);
  // The output choice starts at "the same folder as the source".
  Set_Checked(Control(kSameAsSourceRadio), true);
  Set_Picture(Control(kBannerBox), Decode_Picture(Resource_Bytes(options_.instance, IDR_BANNER)));

  for (const Tooltip_Row& row : Main_Window_Tooltips())
    if (HWND control = Control(row.control)) tooltips_->Hook(control, row);
  context_.hook_tooltip = [this](HWND control, Form_Name form_name) {
    if (const Tooltip_Row* row = Tooltip_Row_Of(form_name)) tooltips_->Hook(control, *row);
  };
  Show_Page(0);
}

void Main_Window::Show_Page(int page) {
  SendMessageW(tab_, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
  for (const auto& [control, member_of] : page_members_)
    ShowWindow(control, member_of == page ? SW_SHOW : SW_HIDE);
}

int Main_Window::Current_Page() const { return static_cast<int>(SendMessageW(tab_, TCM_GETCURSEL, 0, 0)); }

void Main_Window::On_Command(HWND control, UINT code) {
  const std::wstring name = context_.form.Name_Of(control);
  if (name.empty()) return;
  for (const Command_Row& command : kCommands)
    if (code == command.code && name == command.control.Text()) return command.run(context_);
  if (code == BN_CLICKED)
    for (const File_Picker_Row& picker : File_Pickers())
      if (name == picker.button.Text()) return Pick_File(context_, picker);
  if (code == STN_CLICKED)
    for (const Link_Row& link : kLinks)
      if (name == link.control.Text()) return context_.dialogs.Open_With_Shell(context_.window, link.target);
}

LRESULT Main_Window::On_Notify(const NMHDR& header) {
  if (header.hwndFrom == tab_ && header.code == TCN_SELCHANGE) Show_Page(Current_Page());
  if (header.hwndFrom == Control(kTaskList) && header.code == NM_DBLCLK)
    Open_Title_Dialog_On_Double_Click(context_);
  return 0;
}

int Run_Message_Loop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace tivolda
