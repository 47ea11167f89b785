// The control's connection point: sinks advised and told of fscommand.
#include "event_source.hpp"

#include <olectl.h>
#include <oleauto.h>

#include <vector>

namespace tivolda::flash {

HRESULT Event_Source::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_IConnectionPoint) return E_NOINTERFACE;
  *out = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}

HRESULT Event_Source::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = kShockwaveFlashEventsId;
  return S_OK;
}

HRESULT Event_Source::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (container == nullptr) return E_POINTER;
  *container = &container_;
  container_.AddRef();
  return S_OK;
}

HRESULT Event_Source::Advise(IUnknown* sink, DWORD* cookie) {
  if (cookie) *cookie = 0;
  if (sink == nullptr || cookie == nullptr) return E_POINTER;
  // The events' own interface, or a plain IDispatch that takes them by number.
  Com_Ptr<IDispatch> dispatch;
  if (FAILED(sink->QueryInterface(kShockwaveFlashEventsId, reinterpret_cast<void**>(dispatch.out()))) &&
      FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.out()))))
    return CONNECT_E_CANNOTCONNECT;
  *cookie = next_cookie_++;
  sinks_.emplace(*cookie, std::move(dispatch));
  return S_OK;
}

HRESULT Event_Source::Unadvise(DWORD cookie) { return sinks_.erase(cookie) ? S_OK : CONNECT_E_NOCONNECTION; }

HRESULT Event_Source::EnumConnections(IEnumConnections** connections) {
  if (connections) *connections = nullptr;
  return E_NOTIMPL;
}

void Event_Source::Fire_Fs_Command(std::wstring_view command, std::wstring_view args) {
  if (sinks_.empty()) return;
  // A sink may unadvise while it is told: the list is taken first.
  std::vector<IDispatch*> sinks;
  for (auto& [cookie, sink] : sinks_) {
    sink->AddRef();
    sinks.push_back(sink.get());
  }
  VARIANT arguments[2];  // in reverse order: args, then command
  for (VARIANT& v : arguments) {
    VariantInit(&v);
    v.vt = VT_BSTR;
  }
  arguments[0].bstrVal = SysAllocStringLen(args.data(), static_cast<UINT>(args.size()));
  arguments[1].bstrVal = SysAllocStringLen(command.data(), static_cast<UINT>(command.size()));
  DISPPARAMS params{arguments, nullptr, 2, 0};
  for (IDispatch* sink : sinks) {
    sink->Invoke(kFsCommandDispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                 nullptr);
    sink->Release();
  }
  for (VARIANT& v : arguments) VariantClear(&v);
}

}  // namespace tivolda::flash
