// How the control declares each member of the list (shockwave_members.def)
// by its answer: the members of its own code as declarations (defined in
// flash_object.cpp), the others defined here with the answer their mark
// names. Used inside the class that implements IShockwaveFlash:
//
//   #define TIVOLDA_SHOCKWAVE_MEMBER TIVOLDA_SHOCKWAVE_DECLARE
//   #include "shockwave_members.def"
//   #undef TIVOLDA_SHOCKWAVE_MEMBER
#pragma once

#include <windows.h>
#include <oleauto.h>

namespace tivolda::flash::answers {

// Nothing is done, and nothing is written but the result.
inline HRESULT Nothing() { return S_OK; }

inline HRESULT No_Text(BSTR* result) {
  if (result == nullptr) return E_POINTER;
  *result = SysAllocStringLen(L"", 0);
  return *result != nullptr ? S_OK : E_OUTOFMEMORY;
}

template <typename T>
HRESULT Zero(T* result) {
  if (result == nullptr) return E_POINTER;
  *result = T{};
  return S_OK;
}

inline HRESULT Not_Implemented(BSTR* result) {
  if (result != nullptr) *result = nullptr;
  return E_NOTIMPL;
}

}  // namespace tivolda::flash::answers

#define TIVOLDA_SHOCKWAVE_DECLARE(member, parameters, answer) TIVOLDA_SHOCKWAVE_ANSWER_##answer(member, parameters)

#define TIVOLDA_SHOCKWAVE_ANSWER_Own(member, parameters) HRESULT STDMETHODCALLTYPE member parameters override;
#define TIVOLDA_SHOCKWAVE_ANSWER_Nothing(member, parameters) \
  HRESULT STDMETHODCALLTYPE member parameters override { return ::tivolda::flash::answers::Nothing(); }
#define TIVOLDA_SHOCKWAVE_ANSWER_No_Text(member, parameters) \
  HRESULT STDMETHODCALLTYPE member parameters override { return ::tivolda::flash::answers::No_Text(result); }
#define TIVOLDA_SHOCKWAVE_ANSWER_Zero(member, parameters) \
  HRESULT STDMETHODCALLTYPE member parameters override { return ::tivolda::flash::answers::Zero(result); }
#define TIVOLDA_SHOCKWAVE_ANSWER_Not_Implemented(member, parameters) \
  HRESULT STDMETHODCALLTYPE member parameters override { return ::tivolda::flash::answers::Not_Implemented(result); }
