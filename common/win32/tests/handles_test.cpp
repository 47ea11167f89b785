// The owners close what they hold once, when they go, and moving one hands
// the handle over: checked on real kernel objects, windows and COM objects.
#include "handles.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "window_basics.hpp"

namespace tivolda {
namespace {

bool Is_Open(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != FALSE;
}

TEST(Handles, AKernelHandleClosesOnceAndMovesOver) {
  HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(raw);
  {
    Unique_Handle first(raw);
    EXPECT_TRUE(first);
    Unique_Handle second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), raw);
    EXPECT_TRUE(Is_Open(raw));
  }
  EXPECT_FALSE(Is_Open(raw));
  // Both of Win32's "none" are empty.
  EXPECT_FALSE(Unique_Handle());
  EXPECT_FALSE(Unique_Handle(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(Unique_Handle(CreateFileW(L"Z:\\no such folder\\x", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
}

LRESULT CALLBACK Plain_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST(Handles, AWindowGoesWithItsOwnerAndIsNotDestroyedTwice) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  ASSERT_TRUE(Register_Window_Class(instance, L"Tivolda.HandlesTest", Plain_Proc));
  EXPECT_TRUE(Register_Window_Class(instance, L"Tivolda.HandlesTest", Plain_Proc)) << "a second time is fine";
  HWND child_window = nullptr;
  {
    Unique_Window child;
    Unique_Window window(CreateWindowExW(0, L"Tivolda.HandlesTest", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                         instance, nullptr));
    ASSERT_TRUE(window);
    child.reset(CreateWindowExW(0, L"Tivolda.HandlesTest", L"", WS_CHILD, 0, 0, 5, 5, window.get(), nullptr,
                                instance, nullptr));
    child_window = child.get();
    ASSERT_TRUE(child_window);
    Process_Pending_Messages();
  }  // the parent goes first and takes its child along; the child's owner finds it gone
  EXPECT_FALSE(IsWindow(child_window));
}

TEST(Handles, AComReferenceIsReleasedOnce) {
  IStream* raw = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &raw), S_OK);
  {
    Com_Ptr<IStream> kept;
    kept.Assign(raw);  // a reference of its own
    Com_Ptr<IStream> moved(std::move(kept));
    EXPECT_FALSE(kept);
    EXPECT_EQ(moved.get(), raw);
    EXPECT_EQ(raw->AddRef(), 3u);
    raw->Release();
  }
  EXPECT_EQ(raw->Release(), 0u) << "ours was the last reference left";

  Com_Ptr<IStream> made;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, made.out()), S_OK);
  Com_Ptr<IUnknown> unknown;
  EXPECT_EQ(made->QueryInterface(IID_IUnknown, unknown.out_void()), S_OK);
  EXPECT_TRUE(unknown);
}

TEST(Handles, ABstrAndAnExportByItsType) {
  Bstr text(SysAllocString(L"游戏"));
  EXPECT_EQ(SysStringLen(text.get()), 2u);
  Bstr other(std::move(text));
  EXPECT_EQ(text.get(), nullptr);
  EXPECT_STREQ(other.get(), L"游戏");

  const Unique_Module kernel(LoadLibraryW(L"kernel32.dll"));
  ASSERT_TRUE(kernel);
  using Tick_Function = DWORD(WINAPI*)();
  const auto tick = Module_Function<Tick_Function>(kernel.get(), "GetTickCount");
  ASSERT_TRUE(tick);
  EXPECT_GT(tick(), 0u);
  EXPECT_EQ(Module_Function<Tick_Function>(kernel.get(), "NoSuchExport"), nullptr);
}

}  // namespace
}  // namespace tivolda
