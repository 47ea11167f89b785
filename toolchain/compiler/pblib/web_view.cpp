// The web gadget: the system's web browser control in atl.dll's control
// container. Without atl.dll or a browser engine it stays a blank window.
//
// Navigation never holds up the thread that serves the windows: a new
// address is taken up from the message loop (so after the window is shown),
// and an address with a host name first has the host looked up on a worker
// thread; the control is sent there only once the name resolved. A name
// that does not resolve leaves the view blank. A later address, or the
// gadget's end, makes an earlier look-up's answer count for nothing.
#include "state.hpp"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <commctrl.h>
#include <oleauto.h>
#include <shlwapi.h>

#include <memory>

namespace pblib {
namespace {

const wchar_t Web_Browser_Class_Id[] = L"{8856F961-340A-11D0-A96B-00C04FD705A2}";

using Init_Function = BOOL(WINAPI*)();
using Get_Control_Function = HRESULT(WINAPI*)(HWND, IUnknown**);

// The subclass of a web gadget's container window. Its reference data is
// the number of the address now asked for; a navigation message carries
// the number it was made for.
constexpr UINT_PTR kNavigationSubclass = 0x50424C57;  // "PBLW"

UINT Navigate_Message() { return RegisterWindowMessageW(L"PBLib.Web.Navigate"); }

// The browser control in the container, or none.
Com_Ptr<IWebBrowser2> Browser_In(HWND container) {
  Com_Ptr<IWebBrowser2> web;
  const HMODULE atl = GetModuleHandleW(L"atl.dll");
  const auto get_control = atl ? Module_Function<Get_Control_Function>(atl, "AtlAxGetControl") : nullptr;
  Com_Ptr<IUnknown> control;
  if (get_control != nullptr && SUCCEEDED(get_control(container, control.out())) && control)
    control->QueryInterface(IID_IWebBrowser2, web.out_void());
  return web;
}

// Sends the control to the container's address (its window text).
void Navigate_Now(HWND container) {
  const Com_Ptr<IWebBrowser2> web = Browser_In(container);
  const std::wstring url = Window_Text(container);
  if (!web || url.empty()) return;
  const Bstr address(SysAllocStringLen(url.data(), static_cast<UINT>(url.size())));
  VARIANT none;
  VariantInit(&none);
  web->Navigate(address.get(), &none, &none, &none, &none);
}

LRESULT CALLBACK Container_Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                     DWORD_PTR asked) {
  if (message == Navigate_Message()) {
    if (wparam == asked) Navigate_Now(window);
    return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, Container_Procedure, id);
  return DefSubclassProc(window, message, wparam, lparam);
}

// Asks for a new address: its number, which makes every earlier one's
// answer stale.
DWORD_PTR Ask_Anew(HWND container) {
  DWORD_PTR asked = 0;
  GetWindowSubclass(container, Container_Procedure, kNavigationSubclass, &asked);
  ++asked;
  SetWindowSubclass(container, Container_Procedure, kNavigationSubclass, asked);
  return asked;
}

// The host name of an address that names one ("http://host:port/..."); empty
// for a local path or an address without a host.
std::wstring Host_Of(const std::wstring& url) {
  constexpr DWORD kLongestHostName = 256;
  wchar_t host[kLongestHostName + 1] = {};
  DWORD size = kLongestHostName + 1;
  if (!UrlIsW(url.c_str(), URLIS_URL) || UrlIsW(url.c_str(), URLIS_FILEURL)) return {};
  if (FAILED(UrlGetPartW(url.c_str(), host, &size, URL_PART_HOSTNAME, 0))) return {};
  return host;
}

// One look-up on a worker thread, which owns it: the answer goes to the
// container as a navigation message, and only when the name resolved.
struct Host_Lookup {
  HWND container;
  DWORD_PTR asked;
  std::wstring host;
  UINT message;
};

struct Winsock_Session {
  bool started;
  Winsock_Session() {
    WSADATA data;
    started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  Winsock_Session(const Winsock_Session&) = delete;
  Winsock_Session& operator=(const Winsock_Session&) = delete;
  ~Winsock_Session() {
    if (started) WSACleanup();
  }
};

DWORD WINAPI Look_Up_Host(void* parameter) {
  const std::unique_ptr<Host_Lookup> lookup(static_cast<Host_Lookup*>(parameter));
  const Winsock_Session winsock;
  if (!winsock.started) return 0;
  ADDRINFOW hints{};
  hints.ai_socktype = SOCK_STREAM;
  ADDRINFOW* found = nullptr;
  if (GetAddrInfoW(lookup->host.c_str(), nullptr, &hints, &found) != 0) return 0;
  FreeAddrInfoW(found);
  // A container that is gone takes no message; one whose address changed
  // meanwhile ignores it.
  PostMessageW(lookup->container, lookup->message, lookup->asked, 0);
  return 0;
}

}  // namespace

// The container's window text is the address too, for whoever looks from
// outside.
void Web_Navigate(Gadget_Object& gadget, const std::wstring& url) {
  gadget.text = url;
  const HWND container = gadget.handle.get();
  SetWindowTextW(container, url.c_str());
  if (!gadget.web) return;
  const DWORD_PTR asked = Ask_Anew(container);
  if (url.empty()) return;
  const std::wstring host = Host_Of(url);
  if (host.empty()) {
    PostMessageW(container, Navigate_Message(), asked, 0);
    return;
  }
  auto lookup = std::make_unique<Host_Lookup>(Host_Lookup{container, asked, host, Navigate_Message()});
  const Unique_Handle worker(CreateThread(nullptr, 0, Look_Up_Host, lookup.get(), 0, nullptr));
  if (worker) lookup.release();  // the worker owns it now
}

Number Library::Web_Gadget(Number gadget, Number x, Number y, Number width, Number height, const std::wstring& url,
                           Number) {
  State& s = *state_;
  s.gadgets.Check_Number(gadget);
  if (!s.ole.started) s.ole.started = SUCCEEDED(OleInitialize(nullptr));
  if (s.atl == nullptr && GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, L"atl.dll", &s.atl) == FALSE) {
    s.atl = LoadLibraryW(L"atl.dll");
    if (s.atl != nullptr) GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, L"atl.dll", &s.atl);
  }
  const auto init = s.atl ? Module_Function<Init_Function>(s.atl, "AtlAxWinInit") : nullptr;
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  if (init != nullptr) init();  // fails once the class is there: what counts is that it is
  const bool hosted = s.atl != nullptr && GetClassInfoExW(s.atl, L"AtlAxWin", &info);
  const Number n = s.Make_Gadget(gadget, Gadget_Kind::Web, hosted ? L"AtlAxWin" : Page_Class_Name,
                                 hosted ? Web_Browser_Class_Id : L"", WS_CLIPCHILDREN, 0, x, y, width, height);
  if (n == Any) return 0;
  Gadget_Object& g = s.Gadget(n);
  g.web = Browser_In(g.handle.get());
  if (g.web) g.web->put_Silent(VARIANT_TRUE);  // no dialog boxes of its own
  Web_Navigate(g, url);
  return s.Result(gadget, n, g.handle.get());
}

}  // namespace pblib
