// The control: IShockwaveFlash over the engine's stage, and the OLE control
// interfaces an ActiveX container asks for. It shows the stage in a child
// window of its container's window, filling the rectangle the container
// gives, advances the movies at the bottom movie's frame rate and draws a
// picture again only when what it shows has changed.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <oleidl.h>

#include <memory>
#include <optional>
#include <string>

#include <vector>

#include "bottom_timeline.hpp"
#include "event_source.hpp"
#include "handles.hpp"
#include "script_outside.hpp"
#include "shockwave_answers.hpp"
#include "shockwave_flash.hpp"
#include "sound_engine.hpp"
#include "stage.hpp"
#include "trace.hpp"

namespace tivolda::flash {

class Flash_Object final : public IShockwaveFlash,
                           public IOleObject,
                           public IOleInPlaceObject,
                           public IOleInPlaceActiveObject,
                           public IViewObject2,
                           public IOleControl,
                           public IPersistStreamInit,
                           public IConnectionPointContainer {
 public:
  // A new object with one reference, handed out through the interface asked.
  static HRESULT Create(REFIID iid, void** out);

  Flash_Object(const Flash_Object&) = delete;
  Flash_Object& operator=(const Flash_Object&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* arg_error) override;

  // IShockwaveFlash: every member of the list, those it marks as answered
  // from it defined there (shockwave_answers.hpp), the others in flash_object.cpp.
#define TIVOLDA_SHOCKWAVE_MEMBER TIVOLDA_SHOCKWAVE_DECLARE
#include "shockwave_members.def"
#undef TIVOLDA_SHOCKWAVE_MEMBER

  // IOleObject
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR app, LPCOLESTR object) override;
  HRESULT STDMETHODCALLTYPE Close(DWORD save) override;
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD which, IMoniker* moniker) override;
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override;
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD reserved, IDataObject** data) override;
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index, HWND parent,
                                   LPCRECT rect) override;
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** verbs) override;
  HRESULT STDMETHODCALLTYPE Update() override;
  HRESULT STDMETHODCALLTYPE IsUpToDate() override;
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* id) override;
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD form, LPOLESTR* type) override;
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* sink, DWORD* connection) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD connection) override;
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** advise) override;
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override;
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE* palette) override;

  // IOleWindow, for both in-place interfaces
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override;
  // IOleInPlaceObject
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE UIDeactivate() override;
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT clip) override;
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override;
  // IOleInPlaceActiveObject
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG msg) override;
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL activate) override;
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL activate) override;
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frame) override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override;

  // IViewObject2
  HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG index, void* aspect_info, DVTARGETDEVICE* device, HDC target_dc,
                                 HDC dc, LPCRECTL bounds, LPCRECTL window_bounds, BOOL(STDMETHODCALLTYPE* stop)(ULONG_PTR),
                                 ULONG_PTR stop_argument) override;
  HRESULT STDMETHODCALLTYPE GetColorSet(DWORD aspect, LONG index, void* aspect_info, DVTARGETDEVICE* device,
                                        HDC target_dc, LOGPALETTE** colors) override;
  HRESULT STDMETHODCALLTYPE Freeze(DWORD aspect, LONG index, void* aspect_info, DWORD* freeze) override;
  HRESULT STDMETHODCALLTYPE Unfreeze(DWORD freeze) override;
  HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
  HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, LPSIZEL size) override;

  // IOleControl
  HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* info) override;
  HRESULT STDMETHODCALLTYPE OnMnemonic(MSG* msg) override;
  HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID id) override;
  HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL freeze) override;

  // IPersistStreamInit
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override;
  HRESULT STDMETHODCALLTYPE IsDirty() override;
  HRESULT STDMETHODCALLTYPE Load(LPSTREAM stream) override;
  HRESULT STDMETHODCALLTYPE Save(LPSTREAM stream, BOOL clear_dirty) override;
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;
  HRESULT STDMETHODCALLTYPE InitNew() override;

  // IConnectionPointContainer: the events of DShockwaveFlashEvents (FSCommand).
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

  Flash_Object();
  ~Flash_Object();

 private:

  // Window side (flash_window.cpp).
  static LRESULT CALLBACK Window_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT On_Message(UINT message, WPARAM wparam, LPARAM lparam);
  HRESULT Activate_In_Place(IOleClientSite* site, HWND parent, LPCRECT rect);
  void Deactivate();
  void Paint(HDC dc, const RECT& area, bool window_paint);
  void Tick();
  void Stage_Changed(bool new_movie);
  // The frame timer at the bottom movie's period (slow while nothing plays).
  void Set_Frame_Timer(bool restart_clock = false);
  void Mouse(UINT message, LPARAM lparam);
  // What the stage changed since it was last told: those rectangles of the
  // window invalidated, to be drawn by the next paint.
  void Invalidate_Changes();
  // The keyboard while the window has focus: keys, characters (the input
  // method's come as characters too), the keys let go when focus leaves.
  void Keyboard(UINT message, WPARAM wparam);
  void Release_Keys();
  // After input: the picture again if it changed, the frames going again.
  void After_Input();
  // The pointer over the window: hidden, the hand over buttons, or the arrow.
  void Show_Cursor();

  HRESULT Load_Into(int layer, const std::wstring& path);
  // The bottom movie's timeline, or null without a movie.
  std::optional<Bottom_Timeline> bottom_;
  Bottom_Timeline* Bottom();

  LONG references_ = 1;
  Trace trace_;
  Script_Outside outside_{trace_};  // before the stage: its movies reach it
  Event_Source events_{*static_cast<IShockwaveFlash*>(this), *this};
  bool mouse_hidden_ = false;
  std::vector<int> keys_down_;
  wchar_t high_surrogate_ = 0;  // the first half of a character typed in two
  // The movies' sound on the platform's device, started on the first sound
  // (before the stage, which plays into it).
  std::unique_ptr<Sound_Output> sound_output_ = Make_Device_Sound_Output();
  Sound_Engine sound_{sound_output_.get()};
  bool sound_traced_ = false;
  Stage stage_;
  Surface canvas_;
  Frame_Clock clock_;
  UINT timer_period_ms_ = 0;
  std::uint64_t drawn_stage_ = 0;  // the stage's generation the canvas shows
  std::uint64_t told_stage_ = 0;   // the generation whose changes are invalidated
  std::vector<Pixel_Rect> pending_;  // canvas pixels to draw again at the next paint
  bool dirty_ = true;
  bool first_paint_pending_ = false;
  unsigned long long generation_ = 0, painted_generation_ = 0;
  double last_paint_ms_ = 0;
  long ready_state_ = 0;
  // TIVOLDA_FLASH_HOLD_MOVIE=1 (for tests): the movie file of layer 0 stays
  // open, shared for reading only, until it is replaced or the control ends,
  // as a control that streams its movie keeps it.
  bool hold_movie_ = false;
  std::optional<Unique_Handle> held_movie_;

  Com_Ptr<IOleClientSite> client_site_;
  Com_Ptr<IOleInPlaceSite> in_place_site_;
  Com_Ptr<IOleAdviseHolder> advise_holder_;
  Com_Ptr<IAdviseSink> view_sink_;
  DWORD view_aspects_ = 0, view_flags_ = 0;
  HWND window_ = nullptr;
  SIZEL extent_{14552, 10583};  // 550 x 400 pixels at 96 dpi, in 0.01 mm

  // Properties kept for hosts that set and read them back.
  std::wstring movie_;
  int quality_ = 1, scale_mode_ = 0, align_mode_ = 0;
  long profile_port_ = 0;
  bool loop_ = true, menu_ = true, device_font_ = false, embed_movie_ = false, seamless_tabbing_ = true,
       profile_ = false, is_dependent_ = false;
  std::wstring wmode_ = L"Window", salign_, base_, scale_ = L"ShowAll", bgcolor_, quality2_ = L"High", swremote_,
               flash_vars_, allow_script_access_ = L"sameDomain", movie_data_, profile_address_,
               allow_networking_ = L"all", allow_full_screen_ = L"false", allow_full_screen_interactive_ = L"false";
};

}  // namespace tivolda::flash
