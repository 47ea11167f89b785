#include "windows_host.hpp"

#include "ansi_text.hpp"
#include "crash_report.hpp"
#include "library_binding.hpp"
#include "native_call.hpp"

#include <oleauto.h>

namespace pbc {

namespace {
std::wstring Wide(const std::u16string& t) { return std::wstring(t.begin(), t.end()); }
}  // namespace

std::u16string Windows_Host::From_Ansi(const std::string& bytes) {
  const std::wstring w = tivolda::From_Ansi(bytes);
  return std::u16string(w.begin(), w.end());
}

std::string Windows_Host::To_Ansi(const std::u16string& text) { return tivolda::To_Ansi(Wide(text)); }

bool Windows_Host::Open_Console() {
  out_ = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out_ == nullptr || out_ == INVALID_HANDLE_VALUE) {
    if (!AllocConsole()) return false;
    out_ = GetStdHandle(STD_OUTPUT_HANDLE);
  }
  return out_ != nullptr && out_ != INVALID_HANDLE_VALUE;
}

void Windows_Host::Print(const std::u16string& text) {
  if (out_ == nullptr || out_ == INVALID_HANDLE_VALUE) return;
  const std::string bytes = To_Ansi(text);
  DWORD wrote = 0;
  WriteFile(out_, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
}

std::uintptr_t Windows_Host::Resolve(const std::string& dll, const std::string& function, bool& dll_found) {
  const std::string key = tivolda::To_Ansi(tivolda::From_Ansi(dll));
  auto it = dlls_.find(key);
  if (it == dlls_.end()) {
    Module m(LoadLibraryW(tivolda::From_Ansi(dll).c_str()));
    dll_found = m != nullptr;
    if (!dll_found) return 0;
    it = dlls_.emplace(key, std::move(m)).first;
  }
  dll_found = true;
  return reinterpret_cast<std::uintptr_t>(GetProcAddress(it->second.get(), function.c_str()));
}

Native_Result Windows_Host::Call_Native(std::uintptr_t function, const std::vector<std::uintptr_t>& words,
                                        bool float_result, int line) {
  const Native_Call_Scope scope(line);
  Native_Result r;
  if (float_result)
    r.real = Call_With_Words_Real(function, words);
  else
    r.integer = Call_With_Words(function, words);
  return r;
}

bool Windows_Host::Read_Native_Word(std::uintptr_t address, std::uintptr_t& value) {
  SIZE_T got = 0;
  return ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<const void*>(address), &value, sizeof value, &got) &&
         got == sizeof value;
}

std::uintptr_t Windows_Host::Make_Bstr(const std::u16string& text) {
  const std::wstring w = Wide(text);
  return reinterpret_cast<std::uintptr_t>(SysAllocStringLen(w.data(), static_cast<UINT>(w.size())));
}

void Windows_Host::Free_Bstr(std::uintptr_t bstr) { SysFreeString(reinterpret_cast<BSTR>(bstr)); }

std::uintptr_t Windows_Host::Load_Library(const std::u16string& path) {
  return reinterpret_cast<std::uintptr_t>(LoadLibraryW(Wide(path).c_str()));
}

void Windows_Host::Free_Library(std::uintptr_t library) { FreeLibrary(reinterpret_cast<HMODULE>(library)); }

std::uintptr_t Windows_Host::Library_Function(std::uintptr_t library, const std::string& name) {
  return reinterpret_cast<std::uintptr_t>(GetProcAddress(reinterpret_cast<HMODULE>(library), name.c_str()));
}

std::optional<Value> Windows_Host::Call_Library(const Library_Call& call) { return bindings_.Call(library_, call); }

}  // namespace pbc
