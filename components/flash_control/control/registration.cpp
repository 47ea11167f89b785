#include "registration.hpp"

#include <string>
#include <vector>

#include <olectl.h>

#include "program.hpp"
#include "shockwave_flash.hpp"

namespace tivolda::flash {

namespace {

constexpr wchar_t kClassName[] = L"Tivolda Shockwave Flash Object";
constexpr wchar_t kProgId[] = L"ShockwaveFlash.ShockwaveFlash";

struct Registry_Value {
  std::wstring key;    // under HKEY_CLASSES_ROOT
  const wchar_t* name;  // nullptr: the key's default value
  std::wstring data;
};

std::wstring Class_Key() { return std::wstring(L"CLSID\\") + kFlashClassIdText; }

std::vector<Registry_Value> Values(const std::wstring& module_path) {
  const std::wstring clsid = Class_Key();
  return {
      {clsid, nullptr, kClassName},
      {clsid + L"\\InprocServer32", nullptr, module_path},
      {clsid + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
      {clsid + L"\\ProgID", nullptr, kProgId},
      {clsid + L"\\Control", nullptr, L""},
      {kProgId, nullptr, kClassName},
      {std::wstring(kProgId) + L"\\CLSID", nullptr, kFlashClassIdText},
  };
}

class Registry_Key {
 public:
  Registry_Key() = default;
  Registry_Key(const Registry_Key&) = delete;
  Registry_Key& operator=(const Registry_Key&) = delete;
  ~Registry_Key() {
    if (key_) RegCloseKey(key_);
  }
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

HRESULT Register_Server(HINSTANCE module) {
  const std::wstring path = Module_Path(module);
  if (path.empty()) return HRESULT_FROM_WIN32(GetLastError());
  for (const Registry_Value& value : Values(path)) {
    Registry_Key key;
    LONG status = RegCreateKeyExW(HKEY_CLASSES_ROOT, value.key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  key.out(), nullptr);
    if (status == ERROR_SUCCESS) {
      status = RegSetValueExW(key.get(), value.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.data.c_str()),
                              static_cast<DWORD>((value.data.size() + 1) * sizeof(wchar_t)));
    }
    if (status != ERROR_SUCCESS) return status == ERROR_ACCESS_DENIED ? SELFREG_E_CLASS : HRESULT_FROM_WIN32(status);
  }
  return S_OK;
}

HRESULT Unregister_Server() {
  for (const std::wstring& key : {Class_Key(), std::wstring(kProgId)}) {
    const LONG status = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return HRESULT_FROM_WIN32(status);
    if (status == ERROR_SUCCESS) RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
  }
  return S_OK;
}

}  // namespace tivolda::flash
