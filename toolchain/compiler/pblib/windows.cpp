// Windows, their event queue, timers and keyboard shortcuts.
#include "pb_values.hpp"
#include "state.hpp"

#include <algorithm>

namespace pblib {
namespace {

// Flags that are no window styles: where the window goes, and how it shows.
constexpr DWORD Placement_Flags = static_cast<DWORD>(pb::kPB_Window_ScreenCentered | pb::kPB_Window_WindowCentered);
constexpr DWORD Show_Flags = static_cast<DWORD>(pb::kPB_Window_Invisible | pb::kPB_Window_Maximize |
                                                pb::kPB_Window_Minimize);

RECT Outer_Rect(HWND hwnd, int inner_width, int inner_height) {
  RECT r{0, 0, inner_width, inner_height};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
  return r;
}

bool Key_Down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

// ---- The event queue ---------------------------------------------------------

void Library::State::Post(const Event& event, bool coalesce) {
  if (coalesce)
    for (const Event& e : queue)
      if (e.kind == event.kind && e.window == event.window && e.timer == event.timer) return;
  queue.push_back(event);
}

bool Library::State::Take_Event() {
  if (queue.empty()) return false;
  current = queue.front();
  queue.pop_front();
  return true;
}

bool Library::State::Translate_Shortcut(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  const auto it = window_numbers.find(GetAncestor(message.hwnd, GA_ROOT));
  if (it == window_numbers.end()) return false;
  Number key = static_cast<Number>(message.wParam & 0xFFFF);
  if (Key_Down(VK_SHIFT)) key |= Shortcut_Shift;
  if (Key_Down(VK_CONTROL)) key |= Shortcut_Control;
  if (Key_Down(VK_MENU)) key |= Shortcut_Alt;
  for (const Shortcut& s : windows.Get(it->second).shortcuts)
    if (s.key == key) {
      Event e{pb::kPB_Event_Menu, it->second};
      e.menu = s.menu_item;
      Post(e, false);
      return true;
    }
  return false;
}

// A key for a web gadget goes to the browser first, as an in-place active
// control expects (its own shortcuts, Tab inside the page).
bool Library::State::Translate_For_Web_View(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  for (HWND h = message.hwnd; h != nullptr; h = GetParent(h)) {
    const auto it = gadget_numbers.find(h);
    if (it == gadget_numbers.end()) continue;
    Gadget_Object& g = gadgets.Get(it->second);
    if (g.kind != Gadget_Kind::Web || !g.web) return false;
    Com_Ptr<IOleInPlaceActiveObject> active;
    return SUCCEEDED(g.web->QueryInterface(IID_IOleInPlaceActiveObject, active.out_void())) && active &&
           active->TranslateAccelerator(&message) == S_OK;
  }
  return false;
}

// Handles the thread's messages until one queues an event. Keyboard
// shortcuts are looked at before the focused control sees the key.
bool Library::State::Pump_Until_Event(DWORD timeout) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) continue;  // the program ends with End, not with this
      if (!Translate_Shortcut(message) && !Translate_For_Web_View(message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      if (!queue.empty()) return true;
    }
    DWORD wait = INFINITE;
    if (timeout != INFINITE) {
      const DWORD spent = GetTickCount() - start;
      if (spent >= timeout) return false;
      wait = timeout - spent;
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

Number Library::Wait_Window_Event(Number timeout) {
  State& s = *state_;
  if (s.queue.empty()) {
    if (timeout < 0 && s.windows.All().empty())
      throw Library_Error("WaitWindowEvent() would wait for ever: no window is open.");
    s.Pump_Until_Event(timeout < 0 ? INFINITE : static_cast<DWORD>(std::min<Number>(timeout, 0x7FFFFFFF)));
  }
  if (!s.Take_Event()) {
    s.current = Event{};
    return 0;
  }
  return s.current.kind;
}

Number Library::Window_Event() { return Wait_Window_Event(0); }
Number Library::Event_Window() const { return state_->current.window; }
Number Library::Event_Gadget() const { return state_->current.gadget; }
Number Library::Event_Type() const { return state_->current.type; }
Number Library::Event_Menu() const { return state_->current.menu; }
Number Library::Event_Timer() const { return state_->current.timer; }

void Library::Add_Window_Timer(Number window, Number timer, Number milliseconds) {
  Window_Object& w = state_->Window(window);
  if (timer < 0 || timer > 0xFFFFFFFF) throw Library_Error("AddWindowTimer(): timer " + std::to_string(timer) + " is out of range.");
  const UINT elapse = static_cast<UINT>(std::clamp<Number>(milliseconds, USER_TIMER_MINIMUM, 0x7FFFFFFF));
  if (SetTimer(w.window.get(), static_cast<UINT_PTR>(timer), elapse, nullptr) == 0)
    throw Library_Error("AddWindowTimer(): the system refused timer " + std::to_string(timer) + ".");
  if (std::find(w.timers.begin(), w.timers.end(), timer) == w.timers.end()) w.timers.push_back(timer);
}

void Library::Remove_Window_Timer(Number window, Number timer) {
  Window_Object& w = state_->Window(window);
  const auto it = std::find(w.timers.begin(), w.timers.end(), timer);
  if (it == w.timers.end()) return;
  KillTimer(w.window.get(), static_cast<UINT_PTR>(timer));
  w.timers.erase(it);
  auto& q = state_->queue;
  q.erase(std::remove_if(q.begin(), q.end(),
                         [&](const Event& e) {
                           return e.kind == pb::kPB_Event_Timer && e.window == window && e.timer == timer;
                         }),
          q.end());
}

void Library::Add_Keyboard_Shortcut(Number window, Number shortcut, Number menu_item) {
  auto& list = state_->Window(window).shortcuts;
  for (Shortcut& s : list)
    if (s.key == shortcut) {
      s.menu_item = menu_item;
      return;
    }
  list.push_back({shortcut, menu_item});
}

void Library::Remove_Keyboard_Shortcut(Number window, Number shortcut) {
  auto& list = state_->Window(window).shortcuts;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Shortcut& s) { return s.key == shortcut; }),
             list.end());
}

// ---- Windows -------------------------------------------------------------------

Number Library::Open_Window(Number window, Number x, Number y, Number inner_width, Number inner_height,
                            const std::wstring& title, Number flags, Number parent_id) {
  State& s = *state_;
  s.windows.Check_Number(window);
  if (window != Any && s.windows.Find(window)) s.Free_Window(window);
  const HWND parent = As_Window(parent_id);
  if (parent != nullptr && !IsWindow(parent))
    throw Library_Error("OpenWindow(): the parent " + std::to_string(parent_id) + " is not a window.");

  const DWORD bits = static_cast<DWORD>(flags & 0xFFFFFFFF);
  DWORD style = (bits & ~(Placement_Flags | Show_Flags)) | WS_CLIPCHILDREN;
  if ((style & WS_CAPTION) == 0 && (style & WS_POPUP) == 0) style |= WS_POPUP | WS_BORDER;
  const int width = Clamp_Int(std::max<Number>(inner_width, 0));
  const int height = Clamp_Int(std::max<Number>(inner_height, 0));
  RECT outer{0, 0, width, height};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  const int outer_width = outer.right - outer.left, outer_height = outer.bottom - outer.top;

  int left = x == Ignore ? CW_USEDEFAULT : Clamp_Int(x);
  int top = y == Ignore ? CW_USEDEFAULT : Clamp_Int(y);
  RECT area{};
  if ((bits & pb::kPB_Window_WindowCentered) && parent != nullptr) {
    GetWindowRect(parent, &area);
  } else if (bits & (pb::kPB_Window_ScreenCentered | pb::kPB_Window_WindowCentered)) {
    MONITORINFO monitor{sizeof monitor, {}, {}, 0};
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    area = monitor.rcWork;
  }
  if (area.right > area.left) {
    left = area.left + (area.right - area.left - outer_width) / 2;
    top = area.top + (area.bottom - area.top - outer_height) / 2;
  }

  auto object = std::make_unique<Window_Object>();
  object->window.reset(CreateWindowExW(0, Window_Class_Name, title.c_str(), style, left, top, outer_width,
                                       outer_height, parent, nullptr, s.instance, &s));
  if (!object->window) return 0;
  const HWND hwnd = object->window.get();
  Window_Object& w = *object;
  const Number number = s.windows.Put(window, std::move(object));
  s.window_numbers[hwnd] = number;
  s.lists.assign(1, Gadget_List{number, hwnd, -1});

  if (!(bits & pb::kPB_Window_Invisible))
    ShowWindow(hwnd, (bits & pb::kPB_Window_Maximize)   ? SW_SHOWMAXIMIZED
                     : (bits & pb::kPB_Window_Minimize) ? SW_SHOWMINIMIZED
                                                        : SW_SHOW);
  w.opened = true;
  s.Post({pb::kPB_Event_SizeWindow, number}, true);
  return s.Result(window, number, hwnd);
}

void Library::State::Free_Window(Number number) {
  std::vector<Number> own;
  for (const auto& [n, g] : gadgets.All())
    if (g->window == number && g->container < 0) own.push_back(n);
  for (Number n : own) Free_Gadget(n);
  auto object = windows.Take(number);
  if (!object) return;
  window_numbers.erase(object->window.get());
  lists.erase(std::remove_if(lists.begin(), lists.end(), [&](const Gadget_List& l) { return l.window == number; }),
              lists.end());
  queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const Event& e) { return e.window == number; }),
              queue.end());
}

// The system destroyed the window and its controls already: the handles
// go from the tables without being destroyed once more.
void Library::State::Forget_Window(Number number) {
  for (const auto& [n, g] : gadgets.All())
    if (g->window == number) {
      gadget_numbers.erase(g->handle.get());
      static_cast<void>(g->handle.release());
    }
  if (Window_Object* w = windows.Find(number)) {
    window_numbers.erase(w->window.get());
    static_cast<void>(w->window.release());
    static_cast<void>(w->tooltip.release());
  }
  Free_Window(number);
}

void Library::Close_Window(Number window) {
  state_->Window(window);
  state_->Free_Window(window);
}

Number Library::Window_ID(Number window) {
  return reinterpret_cast<std::intptr_t>(state_->Window(window).window.get());
}

Number Library::Is_Window(Number window) const { return state_->windows.Find(window) != nullptr; }

void Library::Hide_Window(Number window, Number hide, Number) {
  Window_Object& w = state_->Window(window);
  const HWND hwnd = w.window.get();
  if (hide) {
    ShowWindow(hwnd, SW_HIDE);
    return;
  }
  int show = SW_SHOW;
  if (w.pending_state == pb::kPB_Window_Maximize)
    show = SW_SHOWMAXIMIZED;
  else if (w.pending_state == pb::kPB_Window_Minimize)
    show = SW_SHOWMINIMIZED;
  else if (w.pending_state == pb::kPB_Window_Normal && (IsZoomed(hwnd) || IsIconic(hwnd)))
    show = SW_RESTORE;
  w.pending_state = -1;
  ShowWindow(hwnd, show);
}

void Library::Set_Window_State(Number window, Number state) {
  Window_Object& w = state_->Window(window);
  if (state != pb::kPB_Window_Normal && state != pb::kPB_Window_Maximize && state != pb::kPB_Window_Minimize)
    throw Library_Error("SetWindowState(): " + std::to_string(state) + " is no window state.");
  const HWND hwnd = w.window.get();
  if (!IsWindowVisible(hwnd)) {
    w.pending_state = state;
    return;
  }
  ShowWindow(hwnd, state == pb::kPB_Window_Maximize   ? SW_MAXIMIZE
                   : state == pb::kPB_Window_Minimize ? SW_MINIMIZE
                                                      : SW_RESTORE);
}

Number Library::Get_Window_State(Number window) {
  Window_Object& w = state_->Window(window);
  if (w.pending_state >= 0) return w.pending_state;
  if (IsZoomed(w.window.get())) return pb::kPB_Window_Maximize;
  if (IsIconic(w.window.get())) return pb::kPB_Window_Minimize;
  return pb::kPB_Window_Normal;
}

void Library::Set_Window_Title(Number window, const std::wstring& title) {
  SetWindowTextW(state_->Window(window).window.get(), title.c_str());
}

std::wstring Library::Get_Window_Title(Number window) { return Window_Text(state_->Window(window).window.get()); }

// Mode 0: the inner (client) area; any other: the frame.
Number Library::Window_Width(Number window, Number mode) {
  RECT r{};
  const HWND hwnd = state_->Window(window).window.get();
  mode == 0 ? GetClientRect(hwnd, &r) : GetWindowRect(hwnd, &r);
  return r.right - r.left;
}

Number Library::Window_Height(Number window, Number mode) {
  RECT r{};
  const HWND hwnd = state_->Window(window).window.get();
  mode == 0 ? GetClientRect(hwnd, &r) : GetWindowRect(hwnd, &r);
  return r.bottom - r.top;
}

Number Library::Window_X(Number window, Number mode) {
  const HWND hwnd = state_->Window(window).window.get();
  RECT r{};
  GetWindowRect(hwnd, &r);
  if (mode == 0) return r.left;
  POINT p{0, 0};
  ClientToScreen(hwnd, &p);
  return p.x;
}

Number Library::Window_Y(Number window, Number mode) {
  const HWND hwnd = state_->Window(window).window.get();
  RECT r{};
  GetWindowRect(hwnd, &r);
  if (mode == 0) return r.top;
  POINT p{0, 0};
  ClientToScreen(hwnd, &p);
  return p.y;
}

void Library::Resize_Window(Number window, Number x, Number y, Number inner_width, Number inner_height) {
  const HWND hwnd = state_->Window(window).window.get();
  RECT now{}, client{};
  GetWindowRect(hwnd, &now);
  GetClientRect(hwnd, &client);
  const RECT outer = Outer_Rect(hwnd, inner_width == Ignore ? client.right : Clamp_Int(inner_width),
                                inner_height == Ignore ? client.bottom : Clamp_Int(inner_height));
  SetWindowPos(hwnd, nullptr, x == Ignore ? now.left : Clamp_Int(x), y == Ignore ? now.top : Clamp_Int(y),
               outer.right - outer.left, outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Library::Set_Active_Window(Number window) {
  const HWND hwnd = state_->Window(window).window.get();
  SetForegroundWindow(hwnd);
  SetActiveWindow(hwnd);
}

}  // namespace pblib
