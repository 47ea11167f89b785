// IShockwaveFlash as hosts call it: a dual interface whose members follow
// IDispatch's in the order of the member list (shockwave_members.def),
// declared from it with the types its callers pass.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace tivolda::flash {

// {D27CDB6E-AE6D-11cf-96B8-444553540000}: the control's class.
inline constexpr CLSID kFlashClassId = {0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr wchar_t kFlashClassIdText[] = L"{D27CDB6E-AE6D-11cf-96B8-444553540000}";
// {D27CDB6C-AE6D-11CF-96B8-444553540000}: IShockwaveFlash.
inline constexpr IID kShockwaveFlashId = {0xD27CDB6C, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

struct IShockwaveFlash : public IDispatch {
#define TIVOLDA_SHOCKWAVE_MEMBER(member, parameters, answer) virtual HRESULT STDMETHODCALLTYPE member parameters = 0;
#include "shockwave_members.def"
#undef TIVOLDA_SHOCKWAVE_MEMBER
};

}  // namespace tivolda::flash
