// The control's events as Adobe's control raises them: its one connection
// point, for the DShockwaveFlashEvents dispinterface, through which the
// container's sinks hear FSCommand(command, args) when a movie calls
// fscommand. The point lives inside the control and counts its references
// there.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <map>
#include <string_view>

#include "handles.hpp"

namespace tivolda::flash {

// {D27CDB6D-AE6D-11CF-96B8-444553540000}
inline constexpr IID kShockwaveFlashEventsId = {
    0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// The event's dispatch number.
inline constexpr DISPID kFsCommandDispid = 150;

class Event_Source final : public IConnectionPoint {
 public:
  // `owner` is the control: it holds the references and answers the container.
  Event_Source(IUnknown& owner, IConnectionPointContainer& container) : owner_(owner), container_(container) {}
  Event_Source(const Event_Source&) = delete;
  Event_Source& operator=(const Event_Source&) = delete;

  // IUnknown, counted on the owner
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_.Release(); }
  // IConnectionPoint
  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override;

  // Tells every sink; a sink that fails is passed over.
  void Fire_Fs_Command(std::wstring_view command, std::wstring_view args);
  // The sinks go (the control ends).
  void Drop_All() { sinks_.clear(); }

 private:
  IUnknown& owner_;
  IConnectionPointContainer& container_;
  std::map<DWORD, Com_Ptr<IDispatch>> sinks_;
  DWORD next_cookie_ = 1;
};

}  // namespace tivolda::flash
