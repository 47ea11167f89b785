// Gadgets: real controls in the current gadget list, panels with their
// pages, tooltips and geometry.
#include "pb_values.hpp"
#include "state.hpp"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

namespace pblib {
namespace {

int Size(Number value) { return std::max(0, Clamp_Int(value)); }

}  // namespace

std::wstring Window_Text(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, &text[0], static_cast<int>(text.size()))));
  return text;
}

Number Library::State::Make_Gadget(Number number, Gadget_Kind kind, const wchar_t* class_name,
                                   const std::wstring& text, DWORD style, DWORD extended_style, Number x, Number y,
                                   Number width, Number height) {
  gadgets.Check_Number(number);
  if (lists.empty()) throw Library_Error("No gadget list is open: open a window first.");
  if (number != Any && gadgets.Find(number)) Free_Gadget(number);
  const Gadget_List list = lists.back();
  if (list.parent == nullptr) throw Library_Error("A panel takes gadgets only after its first AddGadgetItem().");
  auto object = std::make_unique<Gadget_Object>();
  object->kind = kind;
  object->window = list.window;
  object->container = list.container;
  object->handle.reset(CreateWindowExW(extended_style, class_name, text.c_str(),
                                       WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, Clamp_Int(x), Clamp_Int(y),
                                       Size(width), Size(height), list.parent, nullptr, instance,
                                       std::wcscmp(class_name, Page_Class_Name) == 0 ? this : nullptr));
  if (!object->handle) return Any;  // no gadget: the caller returns 0
  const HWND hwnd = object->handle.get();
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const Number made = gadgets.Put(number, std::move(object));
  gadget_numbers[hwnd] = made;
  // The control id is the gadget's number: GetDlgCtrlID finds gadget N.
  SetWindowLongPtrW(hwnd, GWLP_ID, static_cast<LONG_PTR>(made));
  return made;
}

void Library::State::Free_Gadget(Number number) {
  std::vector<Number> inside;
  for (const auto& [n, g] : gadgets.All())
    if (g->container == number) inside.push_back(n);
  for (Number n : inside) Free_Gadget(n);
  auto object = gadgets.Take(number);
  if (!object) return;
  gadget_numbers.erase(object->handle.get());
  lists.erase(std::remove_if(lists.begin(), lists.end(), [&](const Gadget_List& l) { return l.container == number; }),
              lists.end());
  if (Window_Object* w = windows.Find(object->window); w && w->tooltip) {
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = GetParent(object->handle.get());
    tool.uId = reinterpret_cast<UINT_PTR>(object->handle.get());
    SendMessageW(w->tooltip.get(), TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void Library::State::Place_Panel_Pages(Gadget_Object& panel) {
  RECT r{};
  GetClientRect(panel.handle.get(), &r);
  SendMessageW(panel.handle.get(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  for (HWND page : panel.pages)
    SetWindowPos(page, nullptr, r.left, r.top, std::max(0L, r.right - r.left), std::max(0L, r.bottom - r.top),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Library::State::Show_Panel_Page(Gadget_Object& panel) {
  const int shown = static_cast<int>(SendMessageW(panel.handle.get(), TCM_GETCURSEL, 0, 0));
  for (std::size_t i = 0; i < panel.pages.size(); ++i)
    ShowWindow(panel.pages[i], static_cast<int>(i) == shown ? SW_SHOWNA : SW_HIDE);
}

// ---- Gadget lists --------------------------------------------------------------

Number Library::Use_Gadget_List(Number window_id) {
  State& s = *state_;
  Number previous = 0;
  if (!s.lists.empty() && s.windows.Find(s.lists.back().window)) previous = Window_ID(s.lists.back().window);
  if (window_id == 0) return previous;  // only asks
  const HWND hwnd = As_Window(window_id);
  const auto it = s.window_numbers.find(hwnd);
  if (it == s.window_numbers.end())
    throw Library_Error("UseGadgetList(): " + std::to_string(window_id) + " is not the WindowID of an open window.");
  s.lists.assign(1, Gadget_List{it->second, hwnd, -1});
  return previous;
}

void Library::Close_Gadget_List() {
  State& s = *state_;
  if (s.lists.size() < 2 || s.lists.back().container < 0)
    throw Library_Error("CloseGadgetList(): no panel or container list is open.");
  s.lists.pop_back();
}

// ---- Gadgets -------------------------------------------------------------------

Number Library::Button_Gadget(Number gadget, Number x, Number y, Number width, Number height,
                              const std::wstring& text, Number flags) {
  const DWORD style = WS_TABSTOP | ((flags & pb::kPB_Button_Default) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  const Number n = state_->Make_Gadget(gadget, Gadget_Kind::Button, L"BUTTON", text, style, 0, x, y, width, height);
  return n == Any ? 0 : state_->Result(gadget, n, state_->Gadget(n).handle.get());
}

Number Library::Text_Gadget(Number gadget, Number x, Number y, Number width, Number height, const std::wstring& text,
                            Number) {
  const Number n =
      state_->Make_Gadget(gadget, Gadget_Kind::Text, L"STATIC", text, SS_LEFT | SS_NOTIFY, 0, x, y, width, height);
  return n == Any ? 0 : state_->Result(gadget, n, state_->Gadget(n).handle.get());
}

Number Library::String_Gadget(Number gadget, Number x, Number y, Number width, Number height,
                              const std::wstring& text, Number) {
  const Number n = state_->Make_Gadget(gadget, Gadget_Kind::String, L"EDIT", text, WS_TABSTOP | ES_AUTOHSCROLL,
                                       WS_EX_CLIENTEDGE, x, y, width, height);
  return n == Any ? 0 : state_->Result(gadget, n, state_->Gadget(n).handle.get());
}

Number Library::Frame_Gadget(Number gadget, Number x, Number y, Number width, Number height,
                             const std::wstring& text, Number) {
  // A control hosted in the frame (AtlAxCreateControl on its GadgetID) is
  // not painted over by the frame.
  const Number n = state_->Make_Gadget(gadget, Gadget_Kind::Frame, L"BUTTON", text, BS_GROUPBOX | WS_CLIPCHILDREN, 0,
                                       x, y, width, height);
  return n == Any ? 0 : state_->Result(gadget, n, state_->Gadget(n).handle.get());
}

Number Library::Image_Gadget(Number gadget, Number x, Number y, Number width, Number height, Number image_id,
                             Number flags) {
  const DWORD extended = (flags & pb::kPB_Image_Border) ? WS_EX_CLIENTEDGE : 0;
  const Number n = state_->Make_Gadget(gadget, Gadget_Kind::Image, L"STATIC", L"", SS_BITMAP | SS_NOTIFY, extended,
                                       x, y, width, height);
  if (n == Any) return 0;
  const HWND hwnd = state_->Gadget(n).handle.get();
  const auto bitmap = reinterpret_cast<HBITMAP>(static_cast<std::intptr_t>(image_id));
  BITMAP info{};
  if (bitmap != nullptr && GetObjectW(bitmap, sizeof info, &info) == sizeof info) {
    SendMessageW(hwnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    RECT r{0, 0, info.bmWidth, info.bmHeight};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE, extended);
    SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return state_->Result(gadget, n, hwnd);
}

Number Library::Container_Gadget(Number gadget, Number x, Number y, Number width, Number height, Number flags) {
  const Number n = state_->Make_Gadget(gadget, Gadget_Kind::Container, Page_Class_Name, L"", WS_CLIPCHILDREN,
                                       flags ? WS_EX_CLIENTEDGE : 0, x, y, width, height);
  if (n == Any) return 0;
  const HWND hwnd = state_->Gadget(n).handle.get();
  state_->lists.push_back(Gadget_List{state_->Gadget(n).window, hwnd, n});
  return state_->Result(gadget, n, hwnd);
}

Number Library::Panel_Gadget(Number gadget, Number x, Number y, Number width, Number height) {
  const Number n = state_->Make_Gadget(gadget, Gadget_Kind::Panel, WC_TABCONTROLW, L"", WS_TABSTOP | WS_CLIPCHILDREN,
                                       0, x, y, width, height);
  if (n == Any) return 0;
  state_->lists.push_back(Gadget_List{state_->Gadget(n).window, nullptr, n});
  return state_->Result(gadget, n, state_->Gadget(n).handle.get());
}

Number Library::Add_Gadget_Item(Number gadget, Number position, const std::wstring& text, Number, Number) {
  State& s = *state_;
  Gadget_Object& panel = s.Gadget(gadget);
  if (panel.kind != Gadget_Kind::Panel)
    throw Library_Error("AddGadgetItem(): #Gadget " + std::to_string(gadget) + " is no panel.");
  const HWND tab = panel.handle.get();
  const int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
  const int at = position < 0 || position > count ? count : static_cast<int>(position);
  std::wstring label = text;
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = &label[0];
  if (SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item)) < 0) return 0;
  const HWND page = CreateWindowExW(WS_EX_CONTROLPARENT, Page_Class_Name, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                    0, 0, 0, 0, tab, nullptr, s.instance, &s);
  if (page == nullptr) {
    SendMessageW(tab, TCM_DELETEITEM, static_cast<WPARAM>(at), 0);
    return 0;
  }
  panel.pages.insert(panel.pages.begin() + at, page);
  if (static_cast<int>(SendMessageW(tab, TCM_GETCURSEL, 0, 0)) < 0) SendMessageW(tab, TCM_SETCURSEL, 0, 0);
  s.Place_Panel_Pages(panel);
  s.Show_Panel_Page(panel);
  for (auto it = s.lists.rbegin(); it != s.lists.rend(); ++it)
    if (it->container == gadget) {
      it->parent = page;
      break;
    }
  return reinterpret_cast<std::intptr_t>(page);
}

Number Library::Gadget_ID(Number gadget) { return reinterpret_cast<std::intptr_t>(state_->Gadget(gadget).handle.get()); }
Number Library::Is_Gadget(Number gadget) const { return state_->gadgets.Find(gadget) != nullptr; }

void Library::Free_Gadget(Number gadget) {
  state_->Gadget(gadget);
  state_->Free_Gadget(gadget);
}

void Library::Hide_Gadget(Number gadget, Number hide) {
  ShowWindow(state_->Gadget(gadget).handle.get(), hide ? SW_HIDE : SW_SHOWNA);
}

void Library::Disable_Gadget(Number gadget, Number disable) {
  EnableWindow(state_->Gadget(gadget).handle.get(), disable ? FALSE : TRUE);
}

void Library::Resize_Gadget(Number gadget, Number x, Number y, Number width, Number height) {
  Gadget_Object& g = state_->Gadget(gadget);
  const HWND hwnd = g.handle.get();
  const RECT now = Child_Rect(hwnd);
  MoveWindow(hwnd, x == Ignore ? now.left : Clamp_Int(x), y == Ignore ? now.top : Clamp_Int(y),
             width == Ignore ? now.right - now.left : Size(width), height == Ignore ? now.bottom - now.top : Size(height),
             TRUE);
  if (g.kind == Gadget_Kind::Panel) state_->Place_Panel_Pages(g);
}

Number Library::Gadget_X(Number gadget, Number) { return Child_Rect(state_->Gadget(gadget).handle.get()).left; }
Number Library::Gadget_Y(Number gadget, Number) { return Child_Rect(state_->Gadget(gadget).handle.get()).top; }

Number Library::Gadget_Width(Number gadget, Number) {
  const RECT r = Child_Rect(state_->Gadget(gadget).handle.get());
  return r.right - r.left;
}

Number Library::Gadget_Height(Number gadget, Number) {
  const RECT r = Child_Rect(state_->Gadget(gadget).handle.get());
  return r.bottom - r.top;
}

void Library::Gadget_Tool_Tip(Number gadget, const std::wstring& text) {
  State& s = *state_;
  Gadget_Object& g = s.Gadget(gadget);
  Window_Object& w = s.Window(g.window);
  if (!w.tooltip) {
    w.tooltip.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, w.window.get(), nullptr,
                                    s.instance, nullptr));
    if (!w.tooltip) return;
  }
  std::wstring tip = text;
  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(g.handle.get());
  tool.uId = reinterpret_cast<UINT_PTR>(g.handle.get());
  SendMessageW(w.tooltip.get(), TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&tool));
  tool.lpszText = &tip[0];
  SendMessageW(w.tooltip.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Library::Set_Gadget_Text(Number gadget, const std::wstring& text) {
  Gadget_Object& g = state_->Gadget(gadget);
  if (g.kind == Gadget_Kind::Web) {
    Web_Navigate(g, text);
    return;
  }
  SetWindowTextW(g.handle.get(), text.c_str());
}

std::wstring Library::Get_Gadget_Text(Number gadget) {
  Gadget_Object& g = state_->Gadget(gadget);
  if (g.kind == Gadget_Kind::Web) return g.text;
  return Window_Text(g.handle.get());
}

void Library::Set_Gadget_State(Number gadget, Number state) {
  Gadget_Object& g = state_->Gadget(gadget);
  if (g.kind != Gadget_Kind::Panel) return;
  SendMessageW(g.handle.get(), TCM_SETCURSEL, static_cast<WPARAM>(std::clamp<Number>(state, 0, 0x7FFF)), 0);
  state_->Show_Panel_Page(g);
}

Number Library::Get_Gadget_State(Number gadget) {
  Gadget_Object& g = state_->Gadget(gadget);
  return g.kind == Gadget_Kind::Panel ? static_cast<int>(SendMessageW(g.handle.get(), TCM_GETCURSEL, 0, 0)) : 0;
}

void Library::Set_Active_Gadget(Number gadget) { SetFocus(state_->Gadget(gadget).handle.get()); }

}  // namespace pblib
