// The DLL's entry points: the class object, unloading, self-registration.
#include "module.hpp"

#include <ole2.h>

#include <atomic>
#include <memory>

#include "flash_object.hpp"
#include "registration.hpp"

namespace tivolda::flash {

namespace {

constexpr wchar_t kStageClass[] = L"TivoldaFlashStage";

struct Module_State {
  HINSTANCE instance = nullptr;
  std::atomic<long> locks{0};
  bool class_registered = false;
};

Module_State& State() {
  static Module_State state;
  return state;
}

class Class_Factory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The factory lives as long as the module; its references only lock it.
  ULONG STDMETHODCALLTYPE AddRef() override {
    Module_Lock();
    return 2;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    Module_Unlock();
    return 1;
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return Flash_Object::Create(iid, out);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) {
      Module_Lock();
    } else {
      Module_Unlock();
    }
    return S_OK;
  }
};

Class_Factory& Factory() {
  static Class_Factory factory;
  return factory;
}

}  // namespace

HINSTANCE Module_Instance() { return State().instance; }
void Module_Lock() { ++State().locks; }
void Module_Unlock() { --State().locks; }

const wchar_t* Stage_Window_Class() {
  Module_State& state = State();
  if (!state.class_registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcW;  // replaced per window by the object's procedure
    wc.hInstance = state.instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = kStageClass;
    state.class_registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }
  return kStageClass;
}

}  // namespace tivolda::flash

using namespace tivolda::flash;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    State().instance = instance;
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH && State().class_registered) {
    UnregisterClassW(kStageClass, instance);
  }
  return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (clsid != kFlashClassId) return CLASS_E_CLASSNOTAVAILABLE;
  return Factory().QueryInterface(iid, out);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return State().locks == 0 ? S_OK : S_FALSE; }

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() { return Register_Server(Module_Instance()); }

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() { return Unregister_Server(); }
