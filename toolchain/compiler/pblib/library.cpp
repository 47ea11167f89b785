// The library's state: its window classes, the window procedure that turns
// messages into queued events, and the order in which a run's objects go.
#include "pb_values.hpp"
#include "state.hpp"

#include <commctrl.h>

namespace pblib {
namespace {

const wchar_t State_Property[] = L"PBLib.State";

// Both classes: top-level windows and the pages of panels and containers,
// which pass their controls' notifications on in the same way.
LRESULT CALLBACK Library_Window_Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetPropW(hwnd, State_Property, create->lpCreateParams);
  }
  auto* state = static_cast<Library::State*>(GetPropW(hwnd, State_Property));
  if (message == WM_NCDESTROY) RemovePropW(hwnd, State_Property);
  if (state == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  try {
    return state->On_Message(hwnd, message, wparam, lparam);
  } catch (...) {
    // Nothing may unwind through the system's frames; a failed queue
    // insertion loses the event only.
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

Window_Class::Window_Class(const wchar_t* class_name, WNDPROC procedure, HINSTANCE module)
    : name(class_name), instance(module) {
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  c.lpfnWndProc = procedure;
  c.hInstance = module;
  c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  c.hIcon = LoadIconW(module, MAKEINTRESOURCEW(1));  // the program's own icon, when it has one
  c.lpszClassName = class_name;
  registered = RegisterClassExW(&c) != 0;
}

Window_Class::~Window_Class() {
  if (registered) UnregisterClassW(name, instance);
}

Library::State::State()
    : window_class(Window_Class_Name, Library_Window_Procedure, instance),
      page_class(Page_Class_Name, Library_Window_Procedure, instance) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
}

Library::State::~State() {
  // Windows first (each with its gadgets, children before their lists),
  // then what decoded, played and hosted them.
  while (!windows.All().empty()) Free_Window(windows.All().begin()->first);
  while (!gadgets.All().empty()) Free_Gadget(gadgets.All().begin()->first);
  while (!sounds.All().empty()) sounds.Take(sounds.All().begin()->first);
}

Number Library::State::Window_Of(HWND hwnd) const {
  const auto it = window_numbers.find(GetAncestor(hwnd, GA_ROOT));
  return it == window_numbers.end() ? -1 : it->second;
}

RECT Child_Rect(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

LRESULT Library::State::On_Message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  const auto top = window_numbers.find(hwnd);
  const bool top_level = top != window_numbers.end();
  const Number window = top_level ? top->second : Window_Of(hwnd);
  switch (message) {
    case WM_COMMAND:
      On_Command(wparam, lparam, window);
      return 0;
    case WM_NOTIFY:
      On_Notify(*reinterpret_cast<const NMHDR*>(lparam));
      break;
    case WM_NCDESTROY:
      if (top_level) Forget_Window(window);  // what the library destroys is gone from its tables by now
      break;
    case WM_CLOSE:
      if (!top_level) break;
      Post({pb::kPB_Event_CloseWindow, window}, false);
      return 0;
    case WM_SIZE:
      if (top_level && wparam != SIZE_MINIMIZED && windows.Get(window).opened)
        Post({pb::kPB_Event_SizeWindow, window}, true);
      break;
    case WM_TIMER:
      if (top_level) {
        const auto& timers = windows.Get(window).timers;
        for (Number timer : timers)
          if (static_cast<WPARAM>(timer) == wparam) {
            Event e{pb::kPB_Event_Timer, window};
            e.timer = timer;
            Post(e, true);
            return 0;
          }
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void Library::State::On_Command(WPARAM wparam, LPARAM lparam, Number window) {
  if (lparam == 0) {  // a menu item
    if (window < 0) return;
    Event e{pb::kPB_Event_Menu, window};
    e.menu = LOWORD(wparam);
    Post(e, false);
    return;
  }
  const auto it = gadget_numbers.find(reinterpret_cast<HWND>(lparam));
  if (it == gadget_numbers.end()) return;
  const Gadget_Object& gadget = gadgets.Get(it->second);
  const WORD code = HIWORD(wparam);
  Event e{pb::kPB_Event_Gadget, gadget.window, it->second, pb::kPB_EventType_LeftClick};
  switch (gadget.kind) {
    case Gadget_Kind::Button:
      if (code != BN_CLICKED) return;
      break;
    case Gadget_Kind::Image:
    case Gadget_Kind::Text:
      if (code == STN_DBLCLK)
        e.type = pb::kPB_EventType_LeftDoubleClick;
      else if (code != STN_CLICKED)
        return;
      break;
    case Gadget_Kind::String:
      if (code != EN_CHANGE) return;
      e.type = pb::kPB_EventType_Change;
      break;
    default:
      return;
  }
  Post(e, false);
}

void Library::State::On_Notify(const NMHDR& header) {
  const auto it = gadget_numbers.find(header.hwndFrom);
  if (it == gadget_numbers.end() || header.code != static_cast<UINT>(TCN_SELCHANGE)) return;
  Gadget_Object& panel = gadgets.Get(it->second);
  if (panel.kind != Gadget_Kind::Panel) return;
  Show_Panel_Page(panel);
  Post({pb::kPB_Event_Gadget, panel.window, it->second, pb::kPB_EventType_Change}, false);
}

// ---- Requesters and the rest -------------------------------------------------

Library::Library() : state_(std::make_unique<State>()) {}
Library::~Library() = default;

Number Library::Message_Requester(const std::wstring& title, const std::wstring& text, Number flags,
                                  Number parent_id) {
  const HWND parent = As_Window(parent_id);
  if (parent != nullptr && !IsWindow(parent))
    throw Library_Error("MessageRequester(): the parent " + std::to_string(parent_id) + " is not a window.");
  return MessageBoxW(parent, text.c_str(), title.c_str(), static_cast<UINT>(flags & 0xFFFFFFFF));
}

void Library::Delay(Number milliseconds) { Sleep(milliseconds <= 0 ? 0 : static_cast<DWORD>(milliseconds)); }

}  // namespace pblib
