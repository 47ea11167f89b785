// A DLL of the tests' own for the runtime's native calls: stdcall and cdecl
// exports, a double, texts in and out, and a small COM object whose
// interface extends IDispatch.
#include <windows.h>
#include <oleauto.h>

#include <cstring>
#include <cwchar>

namespace {

LONG live_things = 0;

// COM interfaces have no virtual destructor: Release deletes the object.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// IDispatch's four methods answer E_NOTIMPL; the two of the object's own
// interface come after them in the vtable.
class Thing final : public IDispatch {
 public:
  Thing() { InterlockedIncrement(&live_things); }
  // Not virtual: the vtable holds the interface's methods only.
  ~Thing() { InterlockedDecrement(&live_things); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  // Slot 7.
  virtual LONG STDMETHODCALLTYPE Twice(LONG x) { return 2 * x; }
  // Slot 8: the length of a real BSTR (its length prefix), into *length.
  virtual HRESULT STDMETHODCALLTYPE Name_Length(BSTR name, LONG* length) {
    if (length == nullptr || name == nullptr) return E_POINTER;
    *length = static_cast<LONG>(SysStringLen(name));
    return std::memcmp(name, L"\x6e38\x620f", 4) == 0 ? S_OK : S_FALSE;
  }

 private:
  LONG references_ = 1;
};

}  // namespace

extern "C" {

__declspec(dllexport) LONG __stdcall Add_Std(LONG a, LONG b) { return a + b; }
__declspec(dllexport) LONG __cdecl Sum_C(LONG a, LONG b, LONG c) { return a + b + c; }
__declspec(dllexport) double __stdcall Half(double x) { return x / 2; }
__declspec(dllexport) LONG __stdcall Ansi_Length(const char* text) { return static_cast<LONG>(std::strlen(text)); }
__declspec(dllexport) LONG __stdcall Wide_Length(const wchar_t* text) { return static_cast<LONG>(std::wcslen(text)); }
// Writes "native" into the caller's buffer of size characters.
__declspec(dllexport) LONG __stdcall Write_Text(wchar_t* buffer, LONG size) {
  const wchar_t text[] = L"native";
  if (size < 7) return 0;
  std::memcpy(buffer, text, sizeof text);
  return 6;
}
__declspec(dllexport) IDispatch* __stdcall Make_Thing() { return new Thing; }
__declspec(dllexport) LONG __stdcall Live_Things() { return live_things; }
// Writes where it is told: with 0, native code that crashes.
__declspec(dllexport) void __stdcall Poke_At(LONG* where) { *where = 1; }

}  // extern "C"
