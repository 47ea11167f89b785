// IDispatch for IShockwaveFlash without a type library: one row a member of
// the member list (shockwave_members.def), in its order, each calling its
// member through the interface with the arguments converted from the
// caller's variants. Properties are reached by their names without the get_
// and put_ halves; each name has one DISPID.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <cstddef>

#include "shockwave_flash.hpp"

namespace tivolda::flash {

struct Dispatch_Member {
  const char* name;  // as in the vtable: get_X, put_X or a method's name
  HRESULT (*invoke)(IShockwaveFlash* self, DISPPARAMS* params, VARIANT* result);
};

const Dispatch_Member* Dispatch_Members(std::size_t& count);

HRESULT Dispatch_Ids_Of_Names(LPOLESTR* names, UINT count, DISPID* ids);
HRESULT Dispatch_Invoke(IShockwaveFlash* self, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result);

}  // namespace tivolda::flash
