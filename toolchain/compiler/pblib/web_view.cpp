// The web gadget: the system's web browser control in atl.dll's control
// container. Without atl.dll or a browser engine it stays a blank window.
#include "state.hpp"

#include <oleauto.h>

namespace pblib {
namespace {

const wchar_t Web_Browser_Class_Id[] = L"{8856F961-340A-11D0-A96B-00C04FD705A2}";

using Init_Function = BOOL(WINAPI*)();
using Get_Control_Function = HRESULT(WINAPI*)(HWND, IUnknown**);

}  // namespace

// The container's window text is the address too, for whoever looks from
// outside.
void Web_Navigate(Gadget_Object& gadget, const std::wstring& url) {
  gadget.text = url;
  SetWindowTextW(gadget.handle.get(), url.c_str());
  if (!gadget.web || url.empty()) return;
  const Bstr address(SysAllocStringLen(url.data(), static_cast<UINT>(url.size())));
  VARIANT none;
  VariantInit(&none);
  gadget.web->Navigate(address.get(), &none, &none, &none, &none);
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
  const auto get_control = hosted ? Module_Function<Get_Control_Function>(s.atl, "AtlAxGetControl") : nullptr;
  Com_Ptr<IUnknown> control;
  if (get_control != nullptr && SUCCEEDED(get_control(g.handle.get(), control.out())) && control &&
      SUCCEEDED(control->QueryInterface(IID_IWebBrowser2, g.web.out_void())))
    g.web->put_Silent(VARIANT_TRUE);  // no dialog boxes of its own
  Web_Navigate(g, url);
  return s.Result(gadget, n, g.handle.get());
}

}  // namespace pblib
