// What one program run's library keeps: its objects by number, the event
// queue, the gadget lists, and the system services it opened. Shared by the
// library's source files only.
#pragma once

#include "handles.hpp"
#include "library.hpp"
#include "object_table.hpp"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
#include <exdisp.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace pblib {

// The owners of handles and references the library keeps, from the base.
using tivolda::Bstr;
using tivolda::Com_Ptr;
using tivolda::Module_Function;
using tivolda::Unique_Bitmap;
using tivolda::Unique_Handle;
using tivolda::Unique_Module;
using tivolda::Unique_Window;

// The library's window classes: top-level windows, and the pages of panels
// and containers (which pass their controls' notifications on).
constexpr wchar_t Window_Class_Name[] = L"PBLib.Window";
constexpr wchar_t Page_Class_Name[] = L"PBLib.Page";

struct Event {
  Number kind = 0;
  Number window = -1;
  Number gadget = -1;
  Number type = 0;
  Number menu = 0;
  Number timer = 0;
};

struct Shortcut {
  Number key;
  Number menu_item;
};

struct Window_Object {
  Unique_Window window;
  Unique_Window tooltip;  // made by the first gadget tooltip; goes before its owner
  std::vector<Shortcut> shortcuts;
  std::vector<Number> timers;
  Number pending_state = -1;  // a state set while hidden, taken when shown
  bool opened = false;        // size events are queued from then on
};

enum class Gadget_Kind { Button, Text, String, Frame, Image, Container, Panel, Web };

struct Gadget_Object {
  Gadget_Kind kind = Gadget_Kind::Button;
  Number window = -1;
  Number container = -1;  // the panel or container gadget it sits in
  Unique_Window handle;
  std::vector<HWND> pages;     // a panel's pages, children of its tab control
  Com_Ptr<IWebBrowser2> web;   // released before the container window goes
  std::wstring text;           // a web gadget's address
};

struct Image_Object {
  Unique_Bitmap bitmap;
  int width = 0;
  int height = 0;
};

struct Sound_Object {
  Com_Ptr<IDirectSoundBuffer> buffer;
};

struct File_Object {
  Unique_Handle handle;
};

// Where new gadgets go: a window's client area, a panel page, a container.
struct Gadget_List {
  Number window = -1;
  HWND parent = nullptr;  // none for a panel without a page yet
  Number container = -1;
};

struct Ole_Session {
  bool started = false;
  Ole_Session() = default;
  Ole_Session(const Ole_Session&) = delete;
  Ole_Session& operator=(const Ole_Session&) = delete;
  ~Ole_Session() {
    if (started) OleUninitialize();
  }
};

// GDI+, started the first time a picture needs it (PNG, which not every
// system's OleLoadPicture reads).
struct Gdiplus_Session {
  Unique_Module module;
  ULONG_PTR token = 0;
  Gdiplus_Session() = default;
  Gdiplus_Session(const Gdiplus_Session&) = delete;
  Gdiplus_Session& operator=(const Gdiplus_Session&) = delete;
  ~Gdiplus_Session();
  bool Start();
};

struct Window_Class {
  const wchar_t* name = nullptr;
  HINSTANCE instance = nullptr;
  bool registered = false;
  Window_Class(const wchar_t* class_name, WNDPROC procedure, HINSTANCE module);
  Window_Class(const Window_Class&) = delete;
  Window_Class& operator=(const Window_Class&) = delete;
  ~Window_Class();
};

struct Library::State {
  State();
  ~State();

  HINSTANCE instance = GetModuleHandleW(nullptr);
  Window_Class window_class;
  Window_Class page_class;
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

  // atl.dll stays loaded for the process once it registered its window
  // class: a class whose procedure went with an unloaded DLL would crash
  // the next window of it, and AtlAxWinInit would fail.
  HMODULE atl = nullptr;
  // Released last: what the objects below were made with.
  Ole_Session ole;
  Unique_Module dsound;
  Com_Ptr<IDirectSound> direct_sound;
  Gdiplus_Session gdiplus;

  Object_Table<Window_Object> windows{"Window"};
  Object_Table<Gadget_Object> gadgets{"Gadget"};
  Object_Table<Image_Object> images{"Image"};
  Object_Table<Sound_Object> sounds{"Sound"};
  Object_Table<File_Object> files{"File"};
  std::map<HWND, Number> window_numbers;
  std::map<HWND, Number> gadget_numbers;

  std::deque<Event> queue;
  Event current;
  std::vector<Gadget_List> lists;  // the current gadget list is the last
  bool jpeg_decoder = false;
  bool png_decoder = false;

  // Event queue.
  void Post(const Event& event, bool coalesce);
  bool Pump_Until_Event(DWORD timeout);  // false when the timeout passed
  bool Take_Event();
  bool Translate_Shortcut(const MSG& message);
  bool Translate_For_Web_View(MSG& message);

  // Messages of the library's windows and pages.
  LRESULT On_Message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void On_Command(WPARAM wparam, LPARAM lparam, Number window);
  void On_Notify(const NMHDR& header);

  // Object helpers.
  Window_Object& Window(Number number) { return windows.Get(number); }
  Gadget_Object& Gadget(Number number) { return gadgets.Get(number); }
  Number Window_Of(HWND hwnd) const;
  void Free_Window(Number number);
  void Forget_Window(Number number);  // destroyed by someone else
  void Free_Gadget(Number number);
  void Show_Panel_Page(Gadget_Object& panel);
  void Place_Panel_Pages(Gadget_Object& panel);
  Number Make_Gadget(Number number, Gadget_Kind kind, const wchar_t* class_name, const std::wstring& text,
                     DWORD style, DWORD extended_style, Number x, Number y, Number width, Number height);
  Number Result(Number requested, Number number, HANDLE handle) const {
    return requested == Any ? number : static_cast<Number>(reinterpret_cast<std::intptr_t>(handle));
  }
  void Need_Sound() const;
};

// Coordinates and sizes as the system takes them; handles from numbers.
inline int Clamp_Int(Number value) {
  return static_cast<int>(value < -0x3FFFFFFF ? -0x3FFFFFFF : value > 0x3FFFFFFF ? 0x3FFFFFFF : value);
}
inline HWND As_Window(Number id) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(id)); }
std::wstring Window_Text(HWND hwnd);

// Shows the address or local file in a web gadget; nothing without a browser.
void Web_Navigate(Gadget_Object& gadget, const std::wstring& url);

// Client-area geometry of a child window in its parent's coordinates.
RECT Child_Rect(HWND child);

}  // namespace pblib
