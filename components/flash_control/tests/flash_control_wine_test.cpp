// The control as the player meets it: registered in the prefix, created by
// atl.dll's container in a window, asked for IShockwaveFlash, loading movies
// from files and painting them into its own window.
#include <windows.h>
// Has to stand before psapi.h: it makes the header map GetProcessMemoryInfo onto the K32 entry in
// kernel32, so the test needs no psapi library at link time.
#define PSAPI_VERSION 2
#include <psapi.h>
#include <ole2.h>
#include <ocidl.h>
#include <olectl.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "assembler.hpp"
#include "atl_container.hpp"
#include "dispatch.hpp"
#include "event_source.hpp"
#include "flash_registration.hpp"
#include "handles.hpp"
#include "shockwave_flash.hpp"
#include "shockwave_members.hpp"
#include "swf_writer.hpp"
#include "sample_movies.hpp"
#include "swf_descriptions.hpp"
#include "whole_file.hpp"

namespace tivolda::flash {
namespace {

using swf::testing::Color;
using swf::testing::Swf_Writer;
using tivolda::flash::script::Op;
using tivolda::flash::script::testing::Asm;

// Every member of the list answers S_OK and notes its name, whatever it is given.
class Member_Probe final : public IShockwaveFlash {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The probe lives on the test's stack, so the counts are constants and nothing is ever deleted
  // through them.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// Turns each list entry into an override that stores its own name. The parameters go unused, hence
// the silenced warning. The order of these overrides decides nothing: slots follow the declaration
// in IShockwaveFlash, and a signature that differs from it fails to compile through override.
#define TIVOLDA_SHOCKWAVE_MEMBER(member, parameters, answer) \
  HRESULT STDMETHODCALLTYPE member parameters override {     \
    called = #member;                                        \
    return S_OK;                                             \
  }
#include "shockwave_members.def"
#undef TIVOLDA_SHOCKWAVE_MEMBER
#pragma GCC diagnostic pop

  // Points at a string literal, so nothing owns it. The test sets it back to null before each slot
  // call, so a name left from the slot before can't pass for an answer.
  const char* called = nullptr;
};

// Calls the entry of an object's vtable at a slot as a host does, taking it
// for a member of the given type: with the object first and zero arguments.
template <typename Member>
struct Slot_Call;
// Takes the argument types out of a pointer-to-member type. The general template is only declared,
// so a member with another return type or calling convention stops the build instead of being
// called wrongly.
template <typename... Arguments>
struct Slot_Call<HRESULT (STDMETHODCALLTYPE IShockwaveFlash::*)(Arguments...)> {
  // The slot must hold a member of exactly this signature. With stdcall on 32-bit x86 the callee
  // removes its arguments, so a wrong type would unbalance the stack as well as pass the wrong
  // values.
  static HRESULT Call(IShockwaveFlash* object, std::size_t slot) {
    using Entry = HRESULT(STDMETHODCALLTYPE*)(IShockwaveFlash*, Arguments...);
    // A COM object starts with the pointer to its vtable, so reading the object's first word gives
    // the array of entries.
    void* const* vtable = *reinterpret_cast<void* const* const*>(object);
    // Arguments{}... value-initialises each one: zero for numbers, null for pointers and strings.
    // That is enough for the probe, which looks at none of them.
    return reinterpret_cast<Entry>(vtable[slot])(object, Arguments{}...);
  }
};

// One a member of the list, in its order, each of that member's type.
const std::add_pointer_t<HRESULT(IShockwaveFlash*, std::size_t)> kSlotCalls[] = {
#define TIVOLDA_SHOCKWAVE_MEMBER(member, parameters, answer) &Slot_Call<decltype(&IShockwaveFlash::member)>::Call,
#include "shockwave_members.def"
#undef TIVOLDA_SHOCKWAVE_MEMBER
};

// Worked out on the first call and kept for the process, so the reference stays valid and later
// callers compare against the same text.
const std::wstring& Control_Path() {
  static const std::wstring path = testing::Flash_Control_Path();
  return path;
}

// GetTempPathW ends its answer with a backslash, and so does the folder returned here, so callers
// append a bare file name. CreateDirectoryW fails when the folder is there from an earlier run;
// that result is ignored on purpose.
std::wstring Temp_Folder() {
  wchar_t buffer[MAX_PATH];
  GetTempPathW(MAX_PATH, buffer);
  std::wstring folder = std::wstring(buffer) + L"tivolda_flash_test\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// Returns the full path, ready for Load. The inner call is qualified because this function hides
// the one of the same name in the outer namespace.
std::wstring Write_File(const std::wstring& name, const std::vector<std::uint8_t>& bytes) {
  const std::wstring path = Temp_Folder() + name;
  tivolda::Write_File(path, bytes.data(), bytes.size());
  return path;
}

// The control's window belongs to this thread, so its painting, timers and posted input only
// happen while messages are dispatched here. The queue is emptied at least once, even for 0 ms. A
// test that expects a change on screen has to pump before it captures.
void Pump(DWORD ms) {
  // The tick count wraps after about 49 days, so the loop tests the signed difference instead of
  // comparing the two values. With end at 5 and the clock at 0xFFFFFFF0 the difference is 21,
  // still to wait.
  const DWORD end = GetTickCount() + ms;
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

// The window's client pixels, as 0xRRGGBB, read back through WM_PRINT.
struct Pixels {
  // Both stay 0 and data stays empty when the window has no client area; at() checks no bounds, so
  // x and y must lie within width and height.
  int width = 0, height = 0;
  std::vector<std::uint32_t> data;
  // Rows follow each other from the top without padding. The mask drops the fourth byte, which GDI
  // doesn't use for colour, so the result compares directly with 0xRRGGBB constants.
  std::uint32_t at(int x, int y) const { return data[static_cast<std::size_t>(y * width + x)] & 0xFFFFFFu; }
};

// Lets the window draw into a bitmap in memory instead of reading the screen, so other windows
// lying over it don't change the result.
Pixels Capture(HWND window) {
  Pixels p;
  RECT client;
  GetClientRect(window, &client);
  p.width = client.right;
  p.height = client.bottom;
  if (p.width <= 0 || p.height <= 0) return p;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = p.width;
  // A negative height makes the bitmap top-down. With a positive one row 0 would be the bottom
  // line and at() would read the picture upside down.
  info.bmiHeader.biHeight = -p.height;
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a pixel is one uint32 reading 0x00RRGGBB and rows need no padding, which is what
  // the indexing in at() relies on.
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  PrintWindow(window, dc, 1 /* client only */);
  // GDI may batch its drawing. The bits are read straight from memory below, so the batch has to
  // be carried out first.
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  // The bits belong to the bitmap and go with it, so they are copied out before DeleteObject.
  p.data.assign(pixels, pixels + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
  // A bitmap can't be deleted while it is selected into a device context, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return p;
}

using Atl = testing::Atl_Container;

// kBackground is the colour {0x20, 0x40, 0x60} that the sample movies set, written as at() returns
// it.
constexpr std::uint32_t kBackground = 0x204060, kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// A 200 x 150 stage with a red square at 50..100.
std::vector<std::uint8_t> Square_Movie(bool compressed = false) {
  // The fixture's frame is 400 x 300, twice this stage, so the square shows at 100..200 in window
  // pixels and the tests sample its middle at (150, 150).
  Swf_Writer w(200, 150, 24);
  w.Background({0x20, 0x40, 0x60}).Rectangle(1, 1, 50, 50, 50, 50, Color{255, 0, 0}).Place(1, 1, 0, 0).Show_Frame();
  return compressed ? w.Cws() : w.Fws();
}

// Registration happens once for the suite, while each test gets its own top window and child
// frame. The control itself is made by the test through Create_Control, because some tests need
// none, or must set environment variables that a control takes up when it is created.
class FlashControl : public ::testing::Test {
 protected:
  // The order matters. CoInitialize puts the thread in a single-threaded apartment before any COM
  // work, and GetModuleHandleW finds only modules already loaded, so the registration has to come
  // before the lookup.
  static void SetUpTestSuite() {
    CoInitialize(nullptr);
    registration_ = std::make_unique<testing::Registered_Flash_Control>();
    ASSERT_EQ(registration_->result(), S_OK);
    module_ = GetModuleHandleW(Control_Path().c_str());
    ASSERT_NE(module_, nullptr);
    ASSERT_NE(Atl_Dll().create, nullptr);
    Atl_Dll().init();
  }

  // Ends the registration here rather than at static destruction, while COM is still initialised
  // on this thread.
  static void TearDownTestSuite() { registration_.reset(); }

  // Built on first use, then shared by all tests of the suite.
  static Atl& Atl_Dll() {
    static Atl atl;
    return atl;
  }

  // Makes the windows only, no control. The frame's 400 x 300 is what the pixel positions in the
  // tests are computed from; changing it breaks them. Tests that need a second control call this
  // themselves.
  void SetUp() override {
    top_ = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 600, 500, nullptr, nullptr,
                           nullptr, nullptr);
    frame_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 20, 20, 400, 300, top_, nullptr, nullptr,
                             nullptr);
  }
  // Releases the control before its windows. top_ is null when a test has already destroyed the
  // window. Destroying it takes the child frame along, and the pumping lets leftover messages run
  // out before the next test.
  void TearDown() override {
    flash_.reset();
    if (top_) DestroyWindow(top_);
    Pump(20);
  }

  // The player's sequence: create in the frame, ask the frame for the
  // control, query IShockwaveFlash.
  void Create_Control() {
    // The answer isn't looked at here: a creation that failed shows in the next step, when the
    // frame is asked for its control.
    Atl_Dll().create(kFlashClassIdText, frame_, nullptr, nullptr);
    Com_Ptr<IUnknown> unknown;
    ASSERT_EQ(Atl_Dll().get(frame_, unknown.out()), S_OK);
    ASSERT_TRUE(unknown);
    ASSERT_EQ(unknown->QueryInterface(kShockwaveFlashId, reinterpret_cast<void**>(flash_.out())), S_OK);
    // Gives the messages posted during creation and activation time to be handled before the test
    // goes on.
    Pump(50);
  }

  // The state is asked for with no message pumped in between, so a 4 means that LoadMovie had
  // finished before it returned. -1 comes back if the getter wrote nothing.
  long Load(int layer, const std::wstring& path) {
    EXPECT_EQ(flash_->LoadMovie(layer, Bstr(SysAllocString(path.c_str())).get()), S_OK);
    long state = -1;
    EXPECT_EQ(flash_->get_ReadyState(&state), S_OK);
    return state;
  }

  // A fresh control plays the movie for `ms` milliseconds with its trace
  // on (every frame drawn too, when asked), then ends: the trace.
  std::string Traced_Run(const wchar_t* name, const std::vector<std::uint8_t>& movie, int ms, bool frames) {
    // The same file serves each run, so it is deleted first; otherwise lines of an earlier run
    // could be counted with this one's.
    const std::wstring trace = Temp_Folder() + L"run.log";
    DeleteFileW(trace.c_str());
    SetEnvironmentVariableW(L"TIVOLDA_FLASH_TRACE", trace.c_str());
    // A null value removes the variable, so a run without frames isn't affected by an earlier one
    // with them.
    SetEnvironmentVariableW(L"TIVOLDA_FLASH_TRACE_FRAMES", frames ? L"1" : nullptr);
    // The fixture's present control and windows are replaced, because the variables must be set
    // before the control that is to be traced is created.
    TearDown();
    SetUp();
    Create_Control();
    Load(0, Write_File(name, movie));
    Pump(ms);
    // The fixture's reference and the hosting window both go before the trace is read, so the text
    // covers the control's whole life. top_ is cleared to keep TearDown from destroying the window
    // a second time.
    flash_.reset();
    DestroyWindow(top_);
    top_ = nullptr;
    SetEnvironmentVariableW(L"TIVOLDA_FLASH_TRACE", nullptr);
    SetEnvironmentVariableW(L"TIVOLDA_FLASH_TRACE_FRAMES", nullptr);
    return tivolda::flash::testing::Read_Trace(trace);
  }

  // Null when the control has no window, for instance after its container's window was destroyed;
  // one test relies on that answer.
  HWND Control_Window() {
    Com_Ptr<IOleInPlaceObject> in_place;
    HWND window = nullptr;
    if (SUCCEEDED(flash_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(in_place.out()))))
      in_place->GetWindow(&window);
    return window;
  }

  static std::unique_ptr<testing::Registered_Flash_Control> registration_;
  static HMODULE module_;
  HWND top_ = nullptr, frame_ = nullptr;
  Com_Ptr<IShockwaveFlash> flash_;
};

std::unique_ptr<testing::Registered_Flash_Control> FlashControl::registration_;
HMODULE FlashControl::module_ = nullptr;

TEST_F(FlashControl, RegistersAnApartmentServerForItsClass) {
  HKEY key = nullptr;
  const std::wstring sub = std::wstring(L"CLSID\\") + kFlashClassIdText + L"\\InprocServer32";
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, sub.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  wchar_t value[MAX_PATH * 2] = {};
  DWORD size = sizeof value;
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size), ERROR_SUCCESS);
  // Windows paths ignore case, so the comparison does too.
  EXPECT_EQ(lstrcmpiW(value, Control_Path().c_str()), 0);
  // RegQueryValueExW takes the buffer's size in and gives the value's size back through the same
  // variable, so it has to be set again before the next query.
  size = sizeof value;
  EXPECT_EQ(RegQueryValueExW(key, L"ThreadingModel", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(value, L"Apartment");
  RegCloseKey(key);

  using Register = HRESULT(STDAPICALLTYPE*)();
  // The detour through void* keeps the compiler from warning about a cast between unlike function
  // types.
  auto can_unload =
      reinterpret_cast<Register>(reinterpret_cast<void*>(GetProcAddress(module_, "DllCanUnloadNow")));
  {
    // The block ends this object's life before DllCanUnloadNow is asked a second time. This test
    // makes no hosted control, so this is the only object it adds to the count.
    Com_Ptr<IShockwaveFlash> direct;
    ASSERT_EQ(CoCreateInstance(kFlashClassId, nullptr, CLSCTX_INPROC_SERVER, kShockwaveFlashId,
                               reinterpret_cast<void**>(direct.out())),
              S_OK);
    long state = -1;
    EXPECT_EQ(direct->get_ReadyState(&state), S_OK);
    EXPECT_NE(state, 4);  // nothing loaded yet
    EXPECT_EQ(can_unload(), S_FALSE);
  }
  // Also shows that the controls of the tests before this one were fully released, since the
  // module counts for the whole process.
  EXPECT_EQ(can_unload(), S_OK);  // no object left

  // Unregistered, the class is gone; registered again, it is back.
  auto unreg = reinterpret_cast<Register>(reinterpret_cast<void*>(GetProcAddress(module_, "DllUnregisterServer")));
  auto reg = reinterpret_cast<Register>(reinterpret_cast<void*>(GetProcAddress(module_, "DllRegisterServer")));
  ASSERT_EQ(unreg(), S_OK);
  Com_Ptr<IUnknown> none;
  EXPECT_EQ(CoCreateInstance(kFlashClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(none.out())),
            REGDB_E_CLASSNOTREG);
  // The suite registers only once, so later tests depend on this. The check before it is an
  // EXPECT, so that a failure there doesn't skip the registration.
  ASSERT_EQ(reg(), S_OK);
}

// Holds three things to one order: the dispatch table, the list of names and the vtable the
// compiler laid out. A member added or moved in only one of them fails here at its slot.
TEST_F(FlashControl, VtableFollowsTheMemberListSlotForSlot) {
  std::size_t count = 0;
  const Dispatch_Member* members = Dispatch_Members(count);
  // An ASSERT, because the loop indexes the names and the slot calls with this count.
  ASSERT_EQ(count, kShockwaveMemberCount);
  Member_Probe probe;
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_STREQ(members[i].name, kShockwaveMembers[i]);
    // Called by its slot, as the player's own declaration of the interface calls it.
    probe.called = nullptr;
    // The slots before the first member belong to IUnknown and IDispatch, so entry i of the list
    // is found i places after them.
    EXPECT_EQ(kSlotCalls[i](&probe, kFirstShockwaveSlot + i), S_OK);
    EXPECT_STREQ(probe.called, kShockwaveMembers[i]) << "slot " << kFirstShockwaveSlot + i;
  }
}

TEST_F(FlashControl, MembersTheListMarksAsDoingNothingAnswerAsItSays) {
  Create_Control();
  EXPECT_EQ(flash_->SetZoomRect(0, 0, 1, 1), S_OK);
  EXPECT_EQ(flash_->Zoom(50), S_OK);
  EXPECT_EQ(flash_->Pan(1, 2, 0), S_OK);
  const Bstr target(SysAllocString(L"/clip"));
  EXPECT_EQ(flash_->TGotoLabel(target.get(), target.get()), S_OK);
  EXPECT_EQ(flash_->SetVariable(target.get(), target.get()), S_OK);
  EXPECT_EQ(flash_->TSetProperty(target.get(), 1, target.get()), S_OK);
  EXPECT_EQ(flash_->TCallFrame(target.get(), 1), S_OK);
  EXPECT_EQ(flash_->TCallLabel(target.get(), target.get()), S_OK);
  EXPECT_EQ(flash_->TSetPropertyNum(target.get(), 1, 2.5), S_OK);
  EXPECT_EQ(flash_->put_InlineData(nullptr), S_OK);
  EXPECT_EQ(flash_->EnforceLocalSecurity(), S_OK);
  EXPECT_EQ(flash_->SetReturnValue(target.get()), S_OK);
  EXPECT_EQ(flash_->DisableLocalSecurity(), S_OK);

  // An empty text (not a null one), zero, null; the result's pointer is needed.
  for (auto ask : {+[](IShockwaveFlash* f, BSTR t, BSTR* r) { return f->TCurrentLabel(t, r); },
                   +[](IShockwaveFlash* f, BSTR t, BSTR* r) { return f->GetVariable(t, r); },
                   +[](IShockwaveFlash* f, BSTR t, BSTR* r) { return f->TGetProperty(t, 1, r); }}) {
    // The plus signs above turn the lambdas into plain function pointers of one type, so they fit
    // one list. The string is made anew for each, so it starts out null.
    Bstr text;
    EXPECT_EQ(ask(flash_.get(), target.get(), text.out()), S_OK);
    // SysStringLen gives 0 for a null string too, so the length alone couldn't tell an empty text
    // from none.
    ASSERT_NE(text.get(), nullptr);
    EXPECT_EQ(SysStringLen(text.get()), 0u);
    EXPECT_EQ(ask(flash_.get(), target.get(), nullptr), E_POINTER);
  }
  // Starts at something other than zero, so that the 0.0 below must have been written by the call.
  double number = 1.5;
  EXPECT_EQ(flash_->TGetPropertyNum(target.get(), 1, &number), S_OK);
  EXPECT_EQ(number, 0.0);
  number = 1.5;
  EXPECT_EQ(flash_->TGetPropertyAsNumber(target.get(), 1, &number), S_OK);
  EXPECT_EQ(number, 0.0);
  EXPECT_EQ(flash_->TGetPropertyNum(target.get(), 1, nullptr), E_POINTER);
  // Borrows the control's pointer only to start non-null. No reference is taken, and the getter
  // replaces it with null, so there is nothing to release.
  IUnknown* inline_data = flash_.get();
  EXPECT_EQ(flash_->get_InlineData(&inline_data), S_OK);
  EXPECT_EQ(inline_data, nullptr);
  EXPECT_EQ(flash_->get_InlineData(nullptr), E_POINTER);

  // A call that isn't carried out must leave no text behind: the string is set before and null
  // after.
  Bstr response(SysAllocString(L"not yet"));
  EXPECT_EQ(flash_->CallFunction(target.get(), response.out()), E_NOTIMPL);
  EXPECT_EQ(response.get(), nullptr);
  // Unlike the getters above, the missing result pointer isn't reported here: E_NOTIMPL comes
  // first.
  EXPECT_EQ(flash_->CallFunction(target.get(), nullptr), E_NOTIMPL);
}

TEST_F(FlashControl, HostedByAtlItFillsTheFramePaintsTheMovieAndFollowsTheSize) {
  Create_Control();
  const HWND window = Control_Window();
  ASSERT_NE(window, nullptr);
  // The control's window is a direct child of the frame, so moving, hiding or destroying the frame
  // acts on it as well.
  EXPECT_EQ(GetParent(window), frame_);
  EXPECT_EQ(Load(0, Write_File(L"square.swf", Square_Movie())), 4);
  long frames = 0;
  EXPECT_EQ(flash_->get_TotalFrames(&frames), S_OK);
  EXPECT_EQ(frames, 1);
  Pump(200);

  Pixels p = Capture(window);
  ASSERT_EQ(p.width, 400);
  ASSERT_EQ(p.height, 300);
  EXPECT_EQ(p.at(10, 10), kBackground);
  EXPECT_EQ(p.at(150, 150), kRed);  // the square, twice its size
  // 250 in the window is 125 on the stage, right of the square's edge at 100.
  EXPECT_EQ(p.at(250, 150), kBackground);

  // A square frame: the stage is 300 x 225, 37 pixels down, the bars above
  // and below in the background colour.
  MoveWindow(frame_, 20, 20, 300, 300, TRUE);
  // Room for the container to pass the new size on and for the control to repaint.
  Pump(200);
  p = Capture(window);
  ASSERT_EQ(p.width, 300);
  ASSERT_EQ(p.height, 300);
  // The scale is the smaller of 300/200 and 300/150, so 1.5, and the bars are (300 - 225) / 2 = 37
  // rows. 112 / 1.5 is about 75, the middle of the square.
  EXPECT_EQ(p.at(112, 37 + 112), kRed);
  EXPECT_EQ(p.at(112, 20), kBackground);
  // 60 / 1.5 = 40, inside the stage but above the square, whose top is at 50.
  EXPECT_EQ(p.at(112, 37 + 60), kBackground);

  // IsWindowVisible also looks at the parents, so hiding the frame is enough to make the control's
  // window count as hidden.
  ShowWindow(frame_, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(window));
  ShowWindow(frame_, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(FlashControl, CompressedMoviesLoadLikePlainOnes) {
  Create_Control();
  // The same movie as the plain test's, only written compressed, so the same pixel has to come out
  // red.
  EXPECT_EQ(Load(0, Write_File(L"packed.swf", Square_Movie(true))), 4);
  Pump(150);
  EXPECT_EQ(Capture(Control_Window()).at(150, 150), kRed);

  // The host may set the background; -1 gives the movie's back.
  long color = 0;
  EXPECT_EQ(flash_->get_BackgroundColor(&color), S_OK);
  EXPECT_EQ(static_cast<std::uint32_t>(color), kBackground);
  EXPECT_EQ(flash_->put_BackgroundColor(0x00FF00), S_OK);
  Pump(100);
  EXPECT_EQ(Capture(Control_Window()).at(10, 10), 0x00FF00u);
  // The colour set by the host stays in force until this call, so the last check shows the movie's
  // own colour was kept beside it.
  flash_->put_BackgroundColor(-1);
  Pump(100);
  EXPECT_EQ(Capture(Control_Window()).at(10, 10), kBackground);
}

TEST_F(FlashControl, LoadsTheMoviesWeShip) {
  Create_Control();
  // Beside Components: Res holds the loading movie, Games the sample games.
  std::wstring pelidrome = Control_Path();
  // Cuts after the backslash before the last Components folder: C:\app\Components\x.dll leaves
  // C:\app\, to which the folder names are added.
  pelidrome.resize(pelidrome.rfind(L"\\Components\\") + 1);
  std::vector<std::wstring> movies = {pelidrome + L"Res\\Loading.swf"};
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((pelidrome + L"Games\\*.swf").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      movies.push_back(pelidrome + L"Games\\" + found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  // The loading movie is in the list from the start, so three means that at least two games were
  // found.
  EXPECT_GE(movies.size(), 3u);  // the sample games are part of every Windows build
  for (const std::wstring& movie : movies) {
    // The path is narrowed character by character, only for the failure message.
    EXPECT_EQ(Load(0, movie), 4) << std::string(movie.begin(), movie.end());
    long frames = 0;
    flash_->get_TotalFrames(&frames);
    EXPECT_GT(frames, 1);
  }
}

TEST_F(FlashControl, MissingAndInvalidFilesAreNotReadyAndShowNothing) {
  Create_Control();
  const std::string text = "<html>not a movie</html>";
  const std::wstring cases[] = {
      Temp_Folder() + L"no such movie.swf",
      Write_File(L"invalid.swf", std::vector<std::uint8_t>(text.begin(), text.end())),
      Write_File(L"empty.swf", {}),
  };
  for (const std::wstring& path : cases) {
    // Each round starts from a movie that plays, so that the white window below shows the failed
    // load removed it, not that nothing was ever there.
    ASSERT_EQ(Load(0, Write_File(L"square.swf", Square_Movie())), 4);
    EXPECT_NE(Load(0, path), 4);
    long frames = -1;
    flash_->get_TotalFrames(&frames);
    // Starts at -1, so the 0 has to come from the control: a failed load leaves no frames, not
    // those of the movie before.
    EXPECT_EQ(frames, 0);
    Pump(100);
    const Pixels p = Capture(Control_Window());
    EXPECT_EQ(p.at(10, 10), kWhite);
    EXPECT_EQ(p.at(150, 150), kWhite);  // the movie before it is gone too
  }
}

TEST_F(FlashControl, HigherLayersPlayAboveLayerZero) {
  Create_Control();
  // Its blue square is 40 on the stage, so 80 in the window, and its green background must never
  // show: a layer above 0 draws only its shapes.
  Swf_Writer top(200, 150, 12);
  top.Background({0, 255, 0}).Rectangle(1, 1, 0, 0, 40, 40, Color{0, 0, 255}).Place(1, 1, 0, 0).Show_Frame();
  ASSERT_EQ(Load(0, Write_File(L"square.swf", Square_Movie())), 4);
  ASSERT_EQ(Load(1, Write_File(L"top.swf", top.Fws())), 4);
  Pump(150);
  Pixels p = Capture(Control_Window());
  EXPECT_EQ(p.at(20, 20), kBlue);
  EXPECT_EQ(p.at(150, 150), kRed);
  // Lies outside both squares, so it tells layer 0's background from the green of the upper movie.
  EXPECT_EQ(p.at(300, 250), kBackground);

  ASSERT_EQ(Load(0, Write_File(L"square.swf", Square_Movie())), 4);  // layer 0 replaces everything
  Pump(150);
  p = Capture(Control_Window());
  // The blue square was here. Loading into layer 0 has to drop the layers above it as well.
  EXPECT_EQ(p.at(20, 20), kBackground);
}

TEST_F(FlashControl, PlaysAtTheMovieRateLoopsAndStops) {
  Create_Control();
  Swf_Writer w(100, 100, 20);
  w.Background({0, 0, 0}).Rectangle(1, 1, 0, 0, 10, 10, Color{255, 0, 0}).Place(1, 1, 0, 0).Show_Frame();
  // Frame i, counted from 0, has the square at x = 10 * i. The checks of the stopped picture below
  // build on this.
  for (int i = 1; i < 10; ++i) w.Move(1, i * 10, 0).Show_Frame();
  ASSERT_EQ(Load(0, Write_File(L"moving.swf", w.Fws())), 4);
  VARIANT_BOOL playing = VARIANT_FALSE;
  EXPECT_EQ(flash_->IsPlaying(&playing), S_OK);
  EXPECT_EQ(playing, VARIANT_TRUE);  // plays by itself

  // At 20 frames a second over ten frames: past the last and round again
  // within about a second (a busy machine gets up to five).
  std::vector<long> seen;
  // The loop ends once the movie has come round and twelve frames are noted, or after five
  // seconds, which then fails the checks after it.
  bool looped = false;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 5000 && !(looped && seen.size() >= 12)) {
    Pump(20);
    long frame = -1;
    flash_->CurrentFrame(&frame);
    // Polling every 20 ms sees a 50 ms frame more than once, so only changes are noted.
    if (seen.empty() || seen.back() != frame) seen.push_back(frame);
    // Within one pass the number only grows, so a smaller one than before means that the movie
    // began again.
    looped |= seen.size() > 1 && seen.back() < seen[seen.size() - 2];  // back to the start
  }
  EXPECT_GE(seen.size(), 12u);
  EXPECT_TRUE(looped);
  const DWORD elapsed = GetTickCount() - start;
  // Twelve entries have eleven gaps of 50 ms between them; the limit leaves 50 ms for the first
  // frame having begun before the clock was read.
  EXPECT_GE(elapsed, 500u);  // no faster than the movie's rate: 12 frame changes take 550 ms

  EXPECT_EQ(flash_->Stop(), S_OK);
  long stopped = -1, later = -1;
  flash_->CurrentFrame(&stopped);
  // 300 ms is six frames at this rate. A movie still running would be elsewhere, and couldn't have
  // come round to the same one of ten.
  Pump(300);
  flash_->CurrentFrame(&later);
  EXPECT_EQ(stopped, later);
  // Frames are counted from 0 here, so 4 is the fifth one, with the square at x = 40.
  EXPECT_EQ(flash_->GotoFrame(4), S_OK);
  flash_->get_FrameNum(&later);
  EXPECT_EQ(later, 4);
  Pump(100);
  const Pixels p = Capture(Control_Window());  // 400 x 300 frame: stage 300 x 300 from x = 50
  EXPECT_EQ(p.at(50 + 135, 15), kRed);         // the square at x 40..50 of the stage, 3x
  // 15 / 3 = 5 on the stage, where the square stood in frame 0; black shows that the earlier frame
  // isn't left on the picture.
  EXPECT_EQ(p.at(50 + 15, 15), 0u);
  flash_->Rewind();
  flash_->CurrentFrame(&later);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(flash_->Play(), S_OK);
  flash_->get_Playing(&playing);
  EXPECT_EQ(playing, VARIANT_TRUE);
}

TEST_F(FlashControl, AnswersByNameThroughIDispatch) {
  Create_Control();
  const std::wstring path = Write_File(L"square.swf", Square_Movie());
  // Gives DISPID_UNKNOWN for any failure, so a test needs to compare only one value. The cast is
  // there because GetIDsOfNames takes its names as non-const pointers.
  auto id_of = [this](const wchar_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = flash_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    return hr == S_OK ? id : DISPID_UNKNOWN;
  };
  const DISPID load = id_of(L"LoadMovie"), ready = id_of(L"ReadyState"), movie = id_of(L"movie"),
               frames = id_of(L"TotalFrames");
  EXPECT_NE(load, DISPID_UNKNOWN);
  EXPECT_NE(ready, DISPID_UNKNOWN);
  EXPECT_NE(movie, DISPID_UNKNOWN);
  EXPECT_EQ(id_of(L"NoSuchMember"), DISPID_UNKNOWN);

  // IDispatch takes arguments last one first, so LoadMovie(layer, url) has the path in args[0] and
  // the layer in args[1].
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[1].vt = VT_I2;  // converted as a caller's script would pass it
  args[1].iVal = 0;
  args[0].vt = VT_BSTR;
  args[0].bstrVal = SysAllocString(path.c_str());
  DISPPARAMS params{args, nullptr, 2, 0};
  EXPECT_EQ(flash_->Invoke(load, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
  // The caller of Invoke keeps ownership of its arguments, so the string is freed here.
  VariantClear(&args[0]);

  VARIANT result;
  VariantInit(&result);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(flash_->Invoke(ready, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 4);
  // The variant is reused without clearing because a VT_I4 owns nothing. Only the string read last
  // has to be cleared.
  EXPECT_EQ(flash_->Invoke(frames, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.lVal, 1);
  EXPECT_EQ(flash_->Invoke(movie, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(std::wstring(result.bstrVal), path);
  VariantClear(&result);

  // Putting Movie loads it into layer 0.
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(L"C:\\missing.swf");
  // A property put must name its one value argument DISPID_PROPERTYPUT, hence one argument that is
  // also the one named argument.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS put_params{&value, &put, 1, 1};
  // The put answers S_OK although the file is missing; the failure shows only in the ready state,
  // read below as 0.
  EXPECT_EQ(flash_->Invoke(movie, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put_params, nullptr, nullptr, nullptr), S_OK);
  VariantClear(&value);
  long state = -1;
  flash_->get_ReadyState(&state);
  EXPECT_EQ(state, 0);
}

TEST_F(FlashControl, TheRestAnswersQuietly) {
  Create_Control();
  long l = 0;
  int i = 0;
  VARIANT_BOOL b = 0;
  Bstr s;
  EXPECT_EQ(flash_->get_FrameNum(&l), S_OK);
  EXPECT_EQ(l, -1);  // no movie
  EXPECT_EQ(flash_->PercentLoaded(&l), S_OK);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(flash_->put_Quality(2), S_OK);
  EXPECT_EQ(flash_->get_Quality(&i), S_OK);
  EXPECT_EQ(i, 2);
  // The mode comes back exactly as it was set.
  EXPECT_EQ(flash_->put_WMode(Bstr(SysAllocString(L"Transparent")).get()), S_OK);
  EXPECT_EQ(flash_->get_WMode(s.out()), S_OK);
  EXPECT_STREQ(s.get(), L"Transparent");
  EXPECT_EQ(flash_->get_Loop(&b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(flash_->FlashVersion(&l), S_OK);
  EXPECT_EQ(flash_->SetZoomRect(0, 0, 1, 1), S_OK);
  EXPECT_EQ(flash_->Back(), S_OK);
  EXPECT_EQ(flash_->Forward(), S_OK);
  EXPECT_EQ(flash_->GetVariable(Bstr(SysAllocString(L"x")).get(), s.out()), S_OK);
  EXPECT_EQ(flash_->get_ReadyState(nullptr), E_POINTER);
  Com_Ptr<IConnectionPointContainer> points;
  ASSERT_EQ(flash_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(points.out())), S_OK);
  Com_Ptr<IConnectionPoint> point;
  // Asking for plain IDispatch finds nothing; a sink has to ask by the events interface's own id.
  EXPECT_EQ(points->FindConnectionPoint(IID_IDispatch, point.out()), CONNECT_E_NOCONNECTION);

  // Drawn for the container into any device context.
  ASSERT_EQ(Load(0, Write_File(L"square.swf", Square_Movie())), 4);
  Com_Ptr<IViewObject> view;
  ASSERT_EQ(flash_->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(view.out())), S_OK);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen and not from dc: a fresh memory context holds a 1 x 1 monochrome bitmap,
  // and a bitmap compatible with that would have no colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 150);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECTL bounds{0, 0, 200, 150};
  EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0), S_OK);
  // The bounds equal the stage, so positions aren't scaled and (75, 75) is the square's middle.
  // GetPixel gives red in the low byte, so the value is compared with RGB() and not with kRed.
  EXPECT_EQ(GetPixel(dc, 75, 75), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0x20, 0x40, 0x60));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);

  // The container's window may go before the control's last reference.
  DestroyWindow(top_);
  // Keeps TearDown from destroying the window again.
  top_ = nullptr;
  Pump(50);
  EXPECT_EQ(Control_Window(), nullptr);
  // With its window gone the control is held only by the test's reference, and calls must still be
  // answered.
  EXPECT_EQ(flash_->Play(), S_OK);
}

TEST_F(FlashControl, TracesItsCallsOnlyWhenAskedTo) {
  const std::wstring trace = Temp_Folder() + L"trace.log";
  DeleteFileW(trace.c_str());
  const std::wstring movie = Write_File(L"square.swf", Square_Movie());

  // The whole first half runs with the variable unset, so that the missing file below shows
  // tracing is off by default.
  Create_Control();  // without the variable
  Load(0, movie);
  Pump(100);
  flash_.reset();
  DestroyWindow(top_);
  EXPECT_EQ(GetFileAttributesW(trace.c_str()), INVALID_FILE_ATTRIBUTES);

  SetEnvironmentVariableW(L"TIVOLDA_FLASH_TRACE", trace.c_str());
  // Called by hand to put new windows in place of those just destroyed, so that the second control
  // is created with the variable set.
  SetUp();
  Create_Control();
  Load(0, movie);
  Load(1, Temp_Folder() + L"gone.swf");
  Pump(200);
  // Cleared so that controls of later tests write no trace. The control is still alive when its
  // file is read, so its lines must already have reached the disk.
  SetEnvironmentVariableW(L"TIVOLDA_FLASH_TRACE", nullptr);

  const std::string text = tivolda::flash::testing::Read_Trace(trace);
  // One UTF-16 unit needs at most three bytes in UTF-8, so this is always large enough; the resize
  // then cuts it to what was written. The length is passed, so no terminator is added.
  std::string utf8_movie(movie.size() * 3, '\0');
  utf8_movie.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, movie.c_str(), static_cast<int>(movie.size()),
                                                                 utf8_movie.data(), static_cast<int>(utf8_movie.size()),
                                                                 nullptr, nullptr)));
  EXPECT_NE(text.find("\tCreate\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tInPlaceActivate\t0\t0\t400\t300\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tLoadMovie\t0\t" + utf8_movie + "\t4\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tget_ReadyState\t4\r\n"), std::string::npos) << text;
  // The path stands between layer and state, so the line for the missing movie is checked in two
  // pieces; its last field is the state 0.
  EXPECT_NE(text.find("\tLoadMovie\t1\t"), std::string::npos) << text;
  EXPECT_NE(text.find("gone.swf\t0\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tPainted\t0\t400\t300\r\n"), std::string::npos) << text;
  // Every line starts with the time in milliseconds.
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // atoll reads the leading digits and stops at the tab. A line that doesn't begin with a number
    // gives 0 and fails.
    const long long ms = std::atoll(line.c_str());
    EXPECT_GT(ms, 1600000000000LL) << line;
  }
}

// A button on a 200 x 150 stage: up red, over blue, down white; at 50..100.
std::vector<std::uint8_t> Button_Movie() {
  swf::testing::Button_Movie_Desc s;
  s.stage_width = 200;
  s.stage_height = 150;
  s.background = {0x20, 0x40, 0x60};
  // 50..100 on the stage is 100..200 in the fixture's frame. Only over and down get a colour here;
  // the red of the up state is the description's default.
  s.x = s.y = s.size = 50;
  s.over = {0, 0, 255};
  s.down = {255, 255, 255};
  return swf::testing::Button_Movie(s);
}

TEST_F(FlashControl, TheMouseOverItsWindowDrivesButtons) {
  Create_Control();
  ASSERT_EQ(Load(0, Write_File(L"button.swf", Button_Movie())), 4);
  const HWND window = Control_Window();
  Pump(100);
  EXPECT_EQ(Capture(window).at(150, 150), kRed);
  struct Step {
    UINT message;
    int x, y;
    std::uint32_t shown;
  } steps[] = {{WM_MOUSEMOVE, 150, 150, kBlue}, {WM_LBUTTONDOWN, 150, 150, kWhite}, {WM_LBUTTONUP, 150, 150, kBlue},
               {WM_MOUSEMOVE, 20, 20, kRed}};
  // The steps build on each other: the release shows blue and not red because the pointer is still
  // over the button, and only the last move, to (10, 10) on the stage, leaves it.
  for (const Step& s : steps) {
    // Posted with client coordinates, so the real cursor plays no part and the message goes
    // through the queue like a user's input.
    PostMessageW(window, s.message, s.message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(s.x, s.y));
    Pump(100);
    EXPECT_EQ(Capture(window).at(150, 150), s.shown) << s.message;
  }
}

// A sink of the control's events: the FSCommand calls it was told of.
class Event_Sink final : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    // Accepts the events interface's own id besides the two standard ones, since a connection
    // point may ask for exactly that when advised.
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != kShockwaveFlashEventsId) return E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  // The sink stands on the test's stack and isn't counted, so the test must unadvise it before it
  // goes out of scope.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Arguments arrive last one first: rgvarg[1] is the command and rgvarg[0] its argument, noted as
  // "hello|world". Other events, or arguments of other types, are answered S_OK and not noted.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id == kFsCommandDispid && p && p->cArgs == 2 && p->rgvarg[0].vt == VT_BSTR && p->rgvarg[1].vt == VT_BSTR)
      commands.push_back(std::wstring(p->rgvarg[1].bstrVal) + L"|" + p->rgvarg[0].bstrVal);
    return S_OK;
  }
  std::vector<std::wstring> commands;
};

// getURL's action: the address and the target.
std::vector<std::uint8_t> Get_Url(const std::string& url, const std::string& target) {
  // Both strings end in a zero byte and follow each other directly: "a" and "b" give 61 00 62 00.
  std::vector<std::uint8_t> b(url.begin(), url.end());
  b.push_back(0);
  b.insert(b.end(), target.begin(), target.end());
  b.push_back(0);
  return b;
}

// trace, fscommand and getURL in the first frame; a Key listener tracing
// the key's code and character and a Mouse listener tracing presses.
std::vector<std::uint8_t> Outside_Movie() {
  using script::Op;
  script::testing::Asm a;
  // The three escaped bytes are one character in UTF-8, so the output check also covers text
  // outside ASCII.
  a.Trace({"loaded \xE4\xB8\xAD"});
  // An address beginning with FSCommand: isn't opened but reaches the host as an event, the rest
  // being the command and the target its argument.
  a.Long(Op::Get_Url, Get_Url("FSCommand:hello", "world"));
  // The first three are to be refused, for their scheme or for the target _self; the last is to be
  // opened, its capitals showing that the scheme's case doesn't matter.
  for (const auto& [url, target] : {std::pair{"javascript:alert(1)", "_blank"}, std::pair{"file:///c:/x.txt", "_blank"},
                                    std::pair{"http://portal.invalid/self", "_self"},
                                    std::pair{"HTTPS://portal.invalid/new", "_blank"}})
    a.Long(Op::Get_Url, Get_Url(url, target));
  script::testing::Asm key, mouse;
  // A method call takes, from the top of the stack, the name, the object and the argument count.
  // So 0 goes first, then Key, then getCode, and Add2 joins the answer to the text below it.
  key.Push({"key "}).Push({0}).Get("Key").Push({"getCode"}).Op(Op::Call_Method).Op(Op::Add2).Push({" "}).Op(Op::Add2);
  key.Push({0}).Get("Key").Push({"getAscii"}).Op(Op::Call_Method).Op(Op::Add2).Op(Op::Trace);
  mouse.Trace({"mouse"});
  // New_Object uses up the class name and the 0 arguments and leaves the object above "l", which
  // is the name Set_Variable needs beneath the value.
  a.Push({"l", 0, "Object"}).Op(Op::New_Object).Op(Op::Set_Variable);
  a.Get("l").Push({"onKeyDown"}).Function("", {}, key).Op(Op::Set_Member);
  a.Get("l").Push({"onMouseDown"}).Function("", {}, mouse).Op(Op::Set_Member);
  // The listener goes below its count of 1 as the one argument of addListener; Pop drops the
  // call's result so the stack ends empty.
  for (const char* broadcaster : {"Key", "Mouse"})
    a.Get("l").Push({1}).Get(broadcaster).Push({"addListener"}).Op(Op::Call_Method).Op(Op::Pop);
  a.Op(Op::Stop);
  Swf_Writer w(200, 150, 24);
  w.Background({0x20, 0x40, 0x60}).Do_Action(a.Bytes()).Show_Frame();
  return w.Fws();
}

// Wine opens web addresses with the programs HKCU\Software\Wine\WineBrowser
// "Browsers" names: for its life, one that does nothing.
class Quiet_Browser {
 public:
  Quiet_Browser() {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\WineBrowser", 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr) != ERROR_SUCCESS) {
      // Without the key nothing was changed, and the destructor takes null as the sign that there
      // is nothing to put back.
      key_ = nullptr;
      return;
    }
    // A registry string may be stored without its terminator. The buffer is zeroed and one
    // character is held back from the size, so the text always ends.
    wchar_t value[1024] = {};
    DWORD size = sizeof value - sizeof(wchar_t), type = 0;
    if (RegQueryValueExW(key_, L"Browsers", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
        type == REG_SZ)
      earlier_ = value;
    Set(L"true");
  }
  ~Quiet_Browser() {
    if (!key_) return;
    // Empty stands for no earlier value, so the entry is removed instead of being left behind as
    // an empty one.
    if (earlier_.empty()) RegDeleteValueW(key_, L"Browsers");
    else Set(earlier_);
    RegCloseKey(key_);
  }
  // A copy would restore the value and close the key twice.
  Quiet_Browser(const Quiet_Browser&) = delete;
  Quiet_Browser& operator=(const Quiet_Browser&) = delete;

 private:
  void Set(const std::wstring& v) {
    // For REG_SZ the size is in bytes and includes the terminating zero, hence the one more
    // character.
    RegSetValueExW(key_, L"Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                   static_cast<DWORD>((v.size() + 1) * sizeof(wchar_t)));
  }
  HKEY key_ = nullptr;
  std::wstring earlier_;
};

TEST_F(FlashControl, ScriptsReachTheOutsideAndTheKeyboardOnceAClickGaveFocus) {
  // Must be in place before the load: the movie opens an address in its first frame.
  const Quiet_Browser browser;
  const std::wstring output = Temp_Folder() + L"output.txt", trace = Temp_Folder() + L"outside.log";
  DeleteFileW(output.c_str());
  DeleteFileW(trace.c_str());
  SetEnvironmentVariableW(L"TIVOLDA_FLASH_OUTPUT", output.c_str());
  SetEnvironmentVariableW(L"TIVOLDA_FLASH_TRACE", trace.c_str());
  Create_Control();
  // Cleared as soon as the control exists. It takes the two paths at its creation, so it goes on
  // writing while later controls don't.
  SetEnvironmentVariableW(L"TIVOLDA_FLASH_OUTPUT", nullptr);
  SetEnvironmentVariableW(L"TIVOLDA_FLASH_TRACE", nullptr);
  Com_Ptr<IConnectionPointContainer> container;
  ASSERT_EQ(flash_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container.out())), S_OK);
  Com_Ptr<IConnectionPoint> point;
  EXPECT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, point.out()), CONNECT_E_NOCONNECTION);
  ASSERT_EQ(container->FindConnectionPoint(kShockwaveFlashEventsId, point.out()), S_OK);
  Event_Sink sink;
  DWORD cookie = 0;
  // Advised before the load, because the command is sent while the first frame runs and would
  // otherwise be missed.
  ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);

  const HWND window = Control_Window();
  // Puts the focus on a known window, so that the check after the load can tell whether the
  // control took it.
  SetFocus(top_);
  ASSERT_EQ(Load(0, Write_File(L"outside.swf", Outside_Movie())), 4);
  Pump(100);
  EXPECT_NE(GetFocus(), window) << "loading a movie takes no focus";
  // Compares the whole list, so a command reported twice would fail too.
  EXPECT_EQ(sink.commands, std::vector<std::wstring>{L"hello|world"});
  const std::string traced = tivolda::flash::testing::Read_Trace(trace);
  EXPECT_NE(traced.find("\tFSCommand\thello\tworld\r\n"), std::string::npos) << traced;
  for (const char* url : {"javascript:alert(1)\t_blank", "file:///c:/x.txt\t_blank", "http://portal.invalid/self\t_self"})
    EXPECT_NE(traced.find(std::string("\tGetURL\t") + url + "\tnot followed\r\n"), std::string::npos) << url;
  EXPECT_NE(traced.find("\tGetURL\tHTTPS://portal.invalid/new\t_blank\topened\r\n"), std::string::npos) << traced;

  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  Pump(100);
  EXPECT_EQ(GetFocus(), window) << "a click gives focus";
  PostMessageW(window, WM_KEYDOWN, 'A', 0);
  PostMessageW(window, WM_CHAR, 'a', 0);
  // The flags of a real key release: repeat count 1, with the top two bits saying that the key was
  // down before and is now going up.
  PostMessageW(window, WM_KEYUP, 'A', 0xC0000001);
  PostMessageW(window, WM_KEYDOWN, VK_LEFT, 0);
  PostMessageW(window, WM_KEYUP, VK_LEFT, 0xC0000001);
  Pump(100);
  // Key A has code 65 and its character 'a' is 97; the left arrow is 37 and has no character, so
  // 0. Releases trace nothing, and the first line appears once although the movie went on playing.
  EXPECT_EQ(tivolda::flash::testing::Read_Trace(output), "loaded \xE4\xB8\xAD\nmouse\nkey 65 97\nkey 37 0\n");
  // This flag tells a dialog to leave the arrow keys to the control instead of moving the focus
  // with them.
  EXPECT_EQ(SendMessageW(window, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
  // The sink has to be disconnected before the function ends. The second try shows that a cookie
  // is good for one connection only.
  EXPECT_EQ(point->Unadvise(cookie), S_OK);
  EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
}

// A movie loaded twice: its random numbers start anew each time, its Date is today's.
TEST_F(FlashControl, EachLoadDrawsOtherRandomNumbersAndDateIsTheSystemsClock) {
  using script::Op;
  script::testing::Asm a;
  // A range of a thousand million makes two equal draws by chance as good as impossible.
  a.Push({1000000000}).Op(Op::Random_Number).Op(Op::Trace);
  // The first 0 is the argument count of getFullYear and waits at the bottom of the stack; the
  // second belongs to the new Date.
  a.Push({0}).Push({0, "Date"}).Op(Op::New_Object).Push({"getFullYear"}).Op(Op::Call_Method).Op(Op::Trace);
  a.Op(Op::Stop);
  Swf_Writer w(200, 150, 24);
  w.Do_Action(a.Bytes()).Show_Frame();
  const std::wstring output = Temp_Folder() + L"random.txt";
  DeleteFileW(output.c_str());
  SetEnvironmentVariableW(L"TIVOLDA_FLASH_OUTPUT", output.c_str());
  Create_Control();
  SetEnvironmentVariableW(L"TIVOLDA_FLASH_OUTPUT", nullptr);
  const std::wstring movie = Write_File(L"random.swf", w.Fws());
  // The same control loads the file twice, so the numbers must differ between loads and not just
  // between controls.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Load(0, movie), 4);
    Pump(100);
  }
  std::vector<std::string> lines;
  std::istringstream in(tivolda::flash::testing::Read_Trace(output));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0], lines[2]) << "the same random numbers twice";
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(lines[1], std::to_string(now.wYear));
  EXPECT_EQ(lines[3], std::to_string(now.wYear));
}

// The frames the control drew, from its trace.
std::size_t Lines_With(const std::string& text, const std::string& what) {
  // Counts occurrences, not lines. The two agree because the texts asked for are a line's
  // tab-enclosed name, which stands once in it.
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(FlashControl, AStillMovieIsNotDrawnAgainAMovingOneIsAtItsRate) {
  struct Case {
    const wchar_t* name;
    std::vector<std::uint8_t> movie;
    // Both ends count: too few means that a moving picture isn't drawn, too many that work is done
    // for nothing.
    std::size_t fewest, most;  // pictures drawn in a second
  };
  Swf_Writer moving(200, 150, 24);
  moving.Rectangle(1, 1, 0, 0, 10, 10, Color{255, 0, 0}).Place(1, 1, 0, 0).Show_Frame();
  for (int i = 1; i < 24; ++i) moving.Move(1, i * 5, 0).Show_Frame();
  // The moving one has 24 frames at 24 a second, so about 24 drawings; 10 allows for a slow
  // machine and 30 for timer jitter.
  const Case cases[] = {{L"still.swf", Square_Movie(), 1, 2}, {L"moving.swf", moving.Fws(), 10, 30}};
  for (const Case& c : cases) {
    const std::string text = Traced_Run(c.name, c.movie, 1000, true);
    const std::size_t frames = Lines_With(text, "\tFrame\t");
    EXPECT_GE(frames, c.fewest) << std::string(c.name, c.name + wcslen(c.name)) << "\n" << text;
    EXPECT_LE(frames, c.most) << std::string(c.name, c.name + wcslen(c.name));
    // This line is written once however many frames follow, which sets it apart from the Frame
    // lines.
    EXPECT_EQ(Lines_With(text, "\tPainted\t"), 1u);
  }
}

// A movie that starts a tenth of a second of sound in its first frame, and
// one whose script plays an exported sound through a Sound object: the
// control's sound output takes them (Wine's silent device in the test
// bench; without any device, TIVOLDA_SOUND_DEVICE=0, the silent thread, and
// the movie plays on); a movie without sound starts none.
TEST_F(FlashControl, AMoviesSoundReachesTheSoundOutput) {
  swf::testing::Bit_Writer sound;
  sound.U16(1);
  sound.U8(0x3A);  // PCM little-endian, 44 kHz, 16-bit, mono
  // 4,410 samples at 44,100 a second are the tenth of a second; at 16 bits mono the data below
  // needs two bytes for each.
  sound.U32(4410);
  sound.Raw(std::vector<std::uint8_t>(4410 * 2, 0x10));
  Swf_Writer sounding(200, 150, 12);
  sounding.Tag(14, sound.bytes()).Tag(15, {1, 0, 0}).Show_Frame();  // DefineSound, StartSound
  Swf_Writer scripted(200, 150, 12);
  // Numbers are little-endian: one export, character 1, then the name with its ending zero.
  const std::vector<std::uint8_t> exported = {1, 0, 1, 0, 't', 'o', 'n', 'e', 0};  // ExportAssets: 1 as "tone"
  Asm script;
  script.Push({"s", 0, "Sound"}).Op(Op::New_Object).Op(Op::Set_Variable);
  script.Push({"tone", 1}).Get("s").Push({"attachSound"}).Op(Op::Call_Method).Op(Op::Pop);
  script.Push({0}).Get("s").Push({"start"}).Op(Op::Call_Method).Op(Op::Pop);
  // The sound and its exported name stand before the script, which looks the sound up by that name
  // when the frame runs.
  scripted.Tag(14, sound.bytes()).Tag(56, exported).Do_Action(script.Bytes()).Show_Frame();
  const struct {
    const wchar_t* name;
    std::vector<std::uint8_t> movie;
    bool sounds;
  } cases[] = {{L"sounding.swf", sounding.Fws(), true},
               {L"scripted.swf", scripted.Fws(), true},
               {L"silent.swf", Square_Movie(), false}};
  // Read from the environment of the whole test run, since the machine decides which of the two
  // lines is to be expected.
  const char* device = std::getenv("TIVOLDA_SOUND_DEVICE");
  const std::string heard = device && std::string(device) == "0" ? "\tSound\tsilent\r\n" : "\tSound\tdevice\r\n";
  for (const auto& c : cases) {
    // A still movie's control ticks at its idle period (500 ms): the line comes with a tick.
    const std::string text = Traced_Run(c.name, c.movie, 1200, false);
    EXPECT_EQ(Lines_With(text, heard), c.sounds ? 1u : 0u) << text;
    // Counts the line whatever it ends in, so that together with the check above it rules out a
    // second report naming the other output.
    EXPECT_EQ(Lines_With(text, "\tSound\t"), c.sounds ? 1u : 0u) << text;
    EXPECT_EQ(Lines_With(text, "\tPainted\t"), 1u) << text;
  }
}

// The memory the process has committed of its own (Wine gives it as the page file's use).
SIZE_T Private_Bytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  // Counts committed memory only. Pages of a file mapped for reading aren't part of it, unlike a
  // copy of the file on the heap.
  return counters.PagefileUsage;
}

// A movie of 70 MB (past the 64 MB the control once read), plain and
// compressed: it plays, and adds less than 10 MB to the process's memory.
TEST_F(FlashControl, LargeMoviesPlayWithoutBeingCopiedIntoMemory) {
  Swf_Writer w(200, 150, 24);
  // The filler of 73,400,320 bytes stands before the shapes, so the control has to get past all of
  // it to reach the red square.
  w.Background({0x20, 0x40, 0x60}).Tag(87, std::vector<std::uint8_t>(70u << 20, 0x5A), true);
  w.Rectangle(1, 1, 50, 50, 50, 50, Color{255, 0, 0}).Place(1, 1, 0, 0).Show_Frame();
  const std::wstring plain = Write_File(L"large.swf", w.Fws());
  const std::wstring packed = Write_File(L"large_packed.swf", w.Cws());
  Create_Control();
  for (const std::wstring& movie : {plain, packed}) {
    // Goes back to a small movie before measuring, so that what the previous large one used isn't
    // part of the starting figure.
    Load(0, Write_File(L"square.swf", Square_Movie()));
    Pump(50);
    const SIZE_T before = Private_Bytes();
    EXPECT_EQ(Load(0, movie), 4);
    Pump(100);
    // Shows that the content behind the filler was really reached, so the low memory use isn't
    // that of a movie left unread.
    EXPECT_EQ(Capture(Control_Window()).at(150, 150), kRed);
    const SIZE_T after = Private_Bytes();
    EXPECT_LT(after, before + (10u << 20)) << (after - before) / 1024 << " KB more";
  }
  // Makes the control let go of the large movie first: Windows doesn't delete a file that is still
  // open without sharing for it.
  Load(0, Write_File(L"square.swf", Square_Movie()));
  DeleteFileW(plain.c_str());
  DeleteFileW(packed.c_str());
}

// Tall zigzags of 65,536 edges, eight of them: each frame's drawing stops
// at its bound, so the window goes on answering.
TEST_F(FlashControl, AMovieTooHeavyToDrawLeavesTheWindowAnswering) {
  swf::testing::Shape_Desc zigzag;
  zigzag.Style(0, zigzag.Add_Fill(swf::testing::Fill_Desc::Solid({0, 0, 0, 255})), 0, std::make_pair(0.0, 0.0));
  // Each edge runs the stage's full height, 150 to 0 or back, while x moves on by only 200 /
  // 65536, about 0.003. Nearly all edges crossing a row thus fall close together, which makes the
  // filling costly.
  for (int i = 0; i < 65536; ++i) zigzag.Line_To(200.0 * (i + 1) / 65536, i % 2 ? 0 : 150);
  Swf_Writer w(200, 150, 24);
  w.Shape(1, 3, zigzag);
  // One shape placed at eight depths: 524,288 edges for a full picture from a small file.
  for (int depth = 1; depth <= 8; ++depth) w.Place(static_cast<std::uint16_t>(depth), 1, 0, 0);
  w.Show_Frame().Show_Frame();
  Create_Control();
  EXPECT_EQ(Load(0, Write_File(L"zigzag.swf", w.Cws())), 4);
  DWORD longest = 0;
  const DWORD start = GetTickCount();
  // Done here and not with Pump, because each message has to be timed alone: one is taken per
  // pass, and the longest pass is kept.
  while (GetTickCount() - start < 1500) {
    MSG msg;
    const DWORD before = GetTickCount();
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    } else {
      Sleep(5);
    }
    longest = std::max(longest, GetTickCount() - before);
  }
  // The clock ends the loop only between messages, so one that blocks is still measured in full
  // and can exceed the 1,500 ms.
  EXPECT_LT(longest, 2000u);  // no message, painting included, holds the window for seconds
}

}  // namespace
}  // namespace tivolda::flash
