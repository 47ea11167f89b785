// The control's COM side: IShockwaveFlash and the OLE control interfaces.
#include "flash_object.hpp"

#include <olectl.h>

#include <memory>
#include <optional>
#include <vector>

#include "dispatch.hpp"
#include "files.hpp"
#include "module.hpp"
#include "owned_bytes.hpp"

namespace tivolda::flash {

namespace {

// Movie files up to this size are read into memory; larger ones are mapped,
// and compressed ones of this size or more inflate into a mapped
// temporary file: a large movie adds little to the process's memory.
constexpr std::size_t kMappedFrom = std::size_t{4} << 20;

// What one picture may take, so that the window answers its user soon
// whatever the movie.
constexpr double kPictureMs = 40;

// VARIANT_TRUE is -1, not 1, so a plain cast of a bool would give a value that fails a comparison
// with VARIANT_TRUE.
VARIANT_BOOL Bool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// The string is copied by its length, so embedded nulls survive, and the caller owns the new BSTR.
// An empty text still gives an allocated BSTR of length 0, so a null result means that memory ran
// out.
HRESULT Give(const std::wstring& text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// A null BSTR counts as an empty string, as COM has it. The length comes from the BSTR itself, not
// from a search for a terminator.
std::wstring Text(BSTR value) { return value != nullptr ? std::wstring(value, SysStringLen(value)) : std::wstring(); }

// T comes from the out pointer and V from the value, so a getter can pass a plain 0 or a bool's
// VARIANT_BOOL and have it cast to the member's own type. A null pointer is answered with
// E_POINTER before anything is written.
template <typename T, typename V>
HRESULT Give_Value(V value, T* out) {
  if (out == nullptr) return E_POINTER;
  *out = static_cast<T>(value);
  return S_OK;
}

// A file URL names the same file as its path.
std::wstring Path_Of(std::wstring url) {
  for (const wchar_t* prefix : {L"file:///", L"file://"}) {
    const std::wstring p(prefix);
    if (url.size() >= p.size() && CompareStringOrdinal(url.c_str(), static_cast<int>(p.size()), p.c_str(),
                                                       static_cast<int>(p.size()), TRUE) == CSTR_EQUAL) {
      url.erase(0, p.size());
      // Slashes are turned only after a prefix has matched; a text that is already a path comes
      // back unchanged.
      for (wchar_t& c : url)
        if (c == L'/') c = L'\\';
      break;
    }
  }
  return url;
}

// A file's address as a movie's _url gives it: file:/// and the path with slashes.
std::u16string Address_Of(const std::wstring& path) {
  std::u16string url = u"file:///";
  for (wchar_t c : path) url += c == L'\\' ? u'/' : static_cast<char16_t>(c);
  return url;
}

// The movie's bytes, or null with the reason.
std::shared_ptr<const Bytes> Open_Movie(const std::wstring& path, std::string& error) {
  std::shared_ptr<const Bytes> mapped = Map_File(path, error);
  // A failed mapping returns null here, with the reason in error. A file of exactly 4194304 bytes
  // stays mapped; one byte less and it is copied below.
  if (!mapped || mapped->size() >= kMappedFrom) return mapped;
  // A small file is copied, so that its file is left free to be written or deleted.
  return std::make_shared<Owned_Bytes>(std::vector<std::uint8_t>(mapped->data(), mapped->data() + mapped->size()));
}

}  // namespace

// Gives the caller an object with exactly one reference, or a null pointer and no object when the
// interface is not supported.
HRESULT Flash_Object::Create(REFIID iid, void** out) {
  auto object = std::make_unique<Flash_Object>();
  const HRESULT hr = object->QueryInterface(iid, out);
  // The one reference of construction goes: the query's reference, if any,
  // owns the object from here on.
  object.release()->Release();
  return hr;
}

Flash_Object::Flash_Object() {
  wchar_t hold[2] = {};
  // The buffer holds one character and its terminator. An unset variable returns 0 and a longer
  // value returns the size it would need, so only the exact value 1 turns this on.
  hold_movie_ = GetEnvironmentVariableW(L"TIVOLDA_FLASH_HOLD_MOVIE", hold, 2) == 1 && hold[0] == L'1';
  stage_.set_sound(&sound_);
  stage_.set_script_outside(&outside_);
  // Both callbacks hold a bare this. They live in outside_, a member, and so are destroyed with
  // the object they point to.
  outside_.on_fs_command = [this](std::wstring_view command, std::wstring_view args) {
    events_.Fire_Fs_Command(command, args);
  };
  outside_.on_show_mouse = [this](bool show) {
    mouse_hidden_ = !show;
    Show_Cursor();
  };
  // Matched by the Module_Unlock in the destructor; the two must stay in step for every object
  // created.
  Module_Lock();
  trace_.Write(L"Create");
}

// The members are still alive while this body runs, so Deactivate and the trace can use them; they
// are destroyed only after it.
Flash_Object::~Flash_Object() {
  events_.Drop_All();
  Deactivate();
  trace_.Write(L"Destroy");
  Module_Unlock();
}

// IUnknown

HRESULT Flash_Object::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // Several bases derive from IUnknown, so each branch must cast to a definite base to hand out
  // the right table of methods. COM tells objects apart by their IUnknown pointer, so that query
  // must give the same base each time: here the IShockwaveFlash one, which also serves IDispatch.
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kShockwaveFlashId) {
    *out = static_cast<IShockwaveFlash*>(this);
  } else if (iid == IID_IOleObject) {
    *out = static_cast<IOleObject*>(this);
  } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject) {
    *out = static_cast<IOleInPlaceObject*>(this);
  } else if (iid == IID_IOleInPlaceActiveObject) {
    *out = static_cast<IOleInPlaceActiveObject*>(this);
  } else if (iid == IID_IViewObject || iid == IID_IViewObject2) {
    *out = static_cast<IViewObject2*>(this);
  } else if (iid == IID_IOleControl) {
    *out = static_cast<IOleControl*>(this);
  } else if (iid == IID_IPersist || iid == IID_IPersistStreamInit) {
    *out = static_cast<IPersistStreamInit*>(this);
  } else if (iid == IID_IConnectionPointContainer) {
    *out = static_cast<IConnectionPointContainer*>(this);
  } else {
    return E_NOINTERFACE;
  }
  // This reference belongs to the caller, who ends it with Release. The failing paths above add
  // none and leave the out pointer null.
  AddRef();
  return S_OK;
}

ULONG Flash_Object::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG Flash_Object::Release() {
  // The count is kept in a local variable because the object may be gone by the return; reading
  // references_ again would touch freed memory.
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) std::unique_ptr<Flash_Object> last(this);  // the last reference ends the object
  return static_cast<ULONG>(left);
}

// IDispatch, by the member table

HRESULT Flash_Object::GetTypeInfoCount(UINT* count) { return Give_Value(0, count); }

// GetTypeInfoCount reports 0, so no index can be valid here.
HRESULT Flash_Object::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT Flash_Object::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  return Dispatch_Ids_Of_Names(names, count, ids);
}

// The exception and argument-error outputs are ignored, so a caller learns of a failure from the
// HRESULT alone.
HRESULT Flash_Object::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                             UINT*) {
  return Dispatch_Invoke(this, id, flags, params, result);
}

// IShockwaveFlash: the movie

HRESULT Flash_Object::Load_Into(int layer, const std::wstring& url) {
  // Only a negative layer fails the call. A file that cannot be opened or loaded still returns
  // S_OK; the host sees it in ReadyState, and the reason goes to the trace.
  if (layer < 0) return E_INVALIDARG;
  const std::wstring path = Path_Of(url);
  std::string error;
  std::shared_ptr<const Bytes> bytes = Open_Movie(path, error);
  // The origin is set before the load, so that whatever asks for it during the load finds the new
  // address and not the previous movie's.
  stage_.set_movie_origin(Address_Of(path), std::filesystem::path(path).parent_path());
  // Without bytes the load is skipped, so error keeps the reason that Open_Movie gave.
  const bool loaded = bytes && stage_.Load(layer, std::move(bytes), error, Temporary_File_Bodies(kMappedFrom));
  // After a failure the layer is emptied rather than left with its earlier movie.
  if (!loaded) stage_.Unload(layer);
  // The text is kept as the host gave it, even when the load failed, so get_Movie returns what was
  // put and not the converted path.
  if (layer == 0) movie_ = url;
  if (layer == 0 && hold_movie_) {
    // The earlier file is let go before the new one is opened. FILE_SHARE_READ alone means that
    // others can read the held file but not write or delete it. Loads into higher layers leave
    // this handle as it is.
    held_movie_.reset();
    held_movie_.emplace(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  // One value serves the whole control and tells of the latest load on any layer: a failed load
  // into layer 1 sets 0 even while layer 0 has its movie.
  ready_state_ = loaded ? 4 : 0;
  trace_.Write(L"LoadMovie", {std::to_wstring(layer), url, std::to_wstring(ready_state_)});
  if (!loaded) trace_.Write(L"LoadFailed", {std::to_wstring(layer), std::wstring(error.begin(), error.end())});
  // Needed after a failed load too, since the layer has been unloaded and the picture may differ.
  Stage_Changed(true);
  return S_OK;
}

// Builds the timeline anew from the stage's current tree on each call, because a load may have
// replaced the tree. Each call destroys the previous Bottom_Timeline, so keep no reference into it
// across calls. When there is no tree, bottom_ may still hold an old timeline; reach it only
// through this method.
Bottom_Timeline* Flash_Object::Bottom() {
  Display_Tree* tree = stage_.bottom();
  if (tree == nullptr) return nullptr;
  bottom_.emplace(*tree);
  return &*bottom_;
}

HRESULT Flash_Object::LoadMovie(int layer, BSTR url) { return Load_Into(layer, Text(url)); }

HRESULT Flash_Object::get_ReadyState(long* state) {
  trace_.Write(L"get_ReadyState", {std::to_wstring(ready_state_)});
  return Give_Value(ready_state_, state);
}

HRESULT Flash_Object::get_TotalFrames(long* frames) {
  trace_.Write(L"get_TotalFrames");
  // Without a movie this gives 0, whereas CurrentFrame gives -1.
  return Give_Value(Bottom() ? static_cast<long>(Bottom()->frame_count()) : 0L, frames);
}

HRESULT Flash_Object::get_Movie(BSTR* path) { return Give(movie_, path); }

HRESULT Flash_Object::put_Movie(BSTR path) {
  trace_.Write(L"put_Movie", {Text(path)});
  return Load_Into(0, Text(path));
}

HRESULT Flash_Object::get_Playing(VARIANT_BOOL* playing) { return Give_Value(Bool(stage_.playing()), playing); }

// Any nonzero value plays, so a host that passes 1 instead of VARIANT_TRUE is understood.
HRESULT Flash_Object::put_Playing(VARIANT_BOOL playing) { return playing ? Play() : Stop(); }

HRESULT Flash_Object::Play() {
  trace_.Write(L"Play");
  const bool was_playing = stage_.playing();
  stage_.set_playing(true);
  // The clock restarts only on the step from stopped to playing. A host that calls Play again
  // during play leaves the running timer and clock alone.
  if (!was_playing) Set_Frame_Timer(true);
  return S_OK;
}

HRESULT Flash_Object::Stop() {
  trace_.Write(L"Stop");
  stage_.set_playing(false);
  // Comes after the playing flag is cleared, because the timer's period depends on whether
  // anything plays.
  Set_Frame_Timer();
  return S_OK;
}

HRESULT Flash_Object::StopPlay() { return Stop(); }

HRESULT Flash_Object::IsPlaying(VARIANT_BOOL* playing) {
  // Differs from get_Playing, which reports the flag alone: with no movie loaded and the flag set,
  // that one answers true and this one false.
  return Give_Value(Bool(stage_.playing() && !stage_.empty()), playing);
}

HRESULT Flash_Object::GotoFrame(long frame) {
  trace_.Write(L"GotoFrame", {std::to_wstring(frame)});
  // Frames count from 0. A negative frame or a missing movie is ignored with S_OK, and a frame
  // past the end is handed to Go_To as it is. The playing flag is not touched, so a playing movie
  // goes on from the new frame.
  if (Bottom() && frame >= 0) {
    Bottom()->Go_To(static_cast<std::size_t>(frame));
    Stage_Changed(false);
  }
  return S_OK;
}

HRESULT Flash_Object::put_FrameNum(long frame) { return GotoFrame(frame); }

HRESULT Flash_Object::get_FrameNum(long* frame) { return CurrentFrame(frame); }

HRESULT Flash_Object::CurrentFrame(long* frame) {
  // -1 stands for no movie, since 0 is the first frame.
  return Give_Value(Bottom() ? static_cast<long>(Bottom()->frame()) : -1L, frame);
}

HRESULT Flash_Object::Rewind() {
  trace_.Write(L"Rewind");
  return GotoFrame(0);
}

HRESULT Flash_Object::Back() {
  trace_.Write(L"Back");
  Stop();
  // At frame 0 there is nothing before, and the movie just stays stopped there. From frame 5 this
  // goes to 4.
  if (Bottom() && Bottom()->frame() > 0) return GotoFrame(static_cast<long>(Bottom()->frame()) - 1);
  return S_OK;
}

HRESULT Flash_Object::Forward() {
  trace_.Write(L"Forward");
  Stop();
  // With 10 frames the last is 9: there 9 + 1 < 10 fails and the movie stays. Adding on the left
  // rather than subtracting from the count keeps a count of 0 from wrapping round.
  if (Bottom() && Bottom()->frame() + 1 < Bottom()->frame_count())
    return GotoFrame(static_cast<long>(Bottom()->frame()) + 1);
  return S_OK;
}

// A load is finished by the time Load_Into returns, so no value between 0 and 100 occurs.
HRESULT Flash_Object::PercentLoaded(long* percent) { return Give_Value(stage_.empty() ? 0L : 100L, percent); }

HRESULT Flash_Object::FrameLoaded(long frame, VARIANT_BOOL* loaded) {
  // With 10 frames, frame 9 is loaded and frame 10 is not; without a movie no frame is.
  return Give_Value(Bool(Bottom() && frame >= 0 && static_cast<std::size_t>(frame) < Bottom()->frame_count()),
                    loaded);
}

HRESULT Flash_Object::FlashVersion(long* version) { return Give_Value(0x00080000L, version); }

// As 0xRRGGBB; -1 gives the movie its own background back.
HRESULT Flash_Object::get_BackgroundColor(long* color) {
  // A colour set by the host wins over the movie's own; with neither, the getter answers -1.
  const std::optional<Rgba> c =
      stage_.background() ? stage_.background()
                          : Bottom() ? std::optional<Rgba>(Bottom()->movie().background) : std::nullopt;
  // Red is in the high byte, the reverse of a GDI COLORREF: 255, 128, 0 gives 0xFF8000, or
  // 16744448. Alpha is left out.
  return Give_Value(c ? (c->r << 16) | (c->g << 8) | c->b : -1L, color);
}

HRESULT Flash_Object::put_BackgroundColor(long color) {
  trace_.Write(L"put_BackgroundColor", {std::to_wstring(color)});
  // Any negative value removes the host's colour, not just -1.
  if (color < 0) {
    stage_.set_background(std::nullopt);
  } else {
    // 0x123456 splits into 0x12, 0x34 and 0x56. Bits above the low 24 are dropped, and the colour
    // is always opaque.
    stage_.set_background(Rgba{static_cast<std::uint8_t>((color >> 16) & 0xFF),
                                    static_cast<std::uint8_t>((color >> 8) & 0xFF),
                                    static_cast<std::uint8_t>(color & 0xFF), 255});
  }
  Stage_Changed(false);
  return S_OK;
}

// Targets name movie clips, which this control does not keep: the main
// timeline answers for every target.
HRESULT Flash_Object::TGotoFrame(BSTR, long frame) { return GotoFrame(frame); }
HRESULT Flash_Object::TCurrentFrame(BSTR, long* frame) { return CurrentFrame(frame); }
HRESULT Flash_Object::TPlay(BSTR) { return Play(); }
HRESULT Flash_Object::TStopPlay(BSTR) { return Stop(); }

// Properties kept as set.
HRESULT Flash_Object::get_Quality(int* v) { return Give_Value(quality_, v); }
// The comma stores the value and then yields S_OK, a form the setters below share. The value is
// not checked against any range.
HRESULT Flash_Object::put_Quality(int v) { return quality_ = v, S_OK; }
HRESULT Flash_Object::get_ScaleMode(int* v) { return Give_Value(scale_mode_, v); }
HRESULT Flash_Object::put_ScaleMode(int v) { return scale_mode_ = v, S_OK; }
HRESULT Flash_Object::get_AlignMode(int* v) { return Give_Value(align_mode_, v); }
HRESULT Flash_Object::put_AlignMode(int v) { return align_mode_ = v, S_OK; }
HRESULT Flash_Object::get_Loop(VARIANT_BOOL* v) { return Give_Value(Bool(loop_), v); }
// Any nonzero value is stored as true, so a host that puts 1 reads back VARIANT_TRUE, which is -1.
HRESULT Flash_Object::put_Loop(VARIANT_BOOL v) { return loop_ = v != VARIANT_FALSE, S_OK; }
HRESULT Flash_Object::get_Menu(VARIANT_BOOL* v) { return Give_Value(Bool(menu_), v); }
HRESULT Flash_Object::put_Menu(VARIANT_BOOL v) { return menu_ = v != VARIANT_FALSE, S_OK; }
HRESULT Flash_Object::get_DeviceFont(VARIANT_BOOL* v) { return Give_Value(Bool(device_font_), v); }
HRESULT Flash_Object::put_DeviceFont(VARIANT_BOOL v) { return device_font_ = v != VARIANT_FALSE, S_OK; }
HRESULT Flash_Object::get_EmbedMovie(VARIANT_BOOL* v) { return Give_Value(Bool(embed_movie_), v); }
HRESULT Flash_Object::put_EmbedMovie(VARIANT_BOOL v) { return embed_movie_ = v != VARIANT_FALSE, S_OK; }
HRESULT Flash_Object::get_SeamlessTabbing(VARIANT_BOOL* v) { return Give_Value(Bool(seamless_tabbing_), v); }
HRESULT Flash_Object::put_SeamlessTabbing(VARIANT_BOOL v) { return seamless_tabbing_ = v != VARIANT_FALSE, S_OK; }
HRESULT Flash_Object::get_Profile(VARIANT_BOOL* v) { return Give_Value(Bool(profile_), v); }
HRESULT Flash_Object::put_Profile(VARIANT_BOOL v) { return profile_ = v != VARIANT_FALSE, S_OK; }
HRESULT Flash_Object::get_IsDependent(VARIANT_BOOL* v) { return Give_Value(Bool(is_dependent_), v); }
HRESULT Flash_Object::put_IsDependent(VARIANT_BOOL v) { return is_dependent_ = v != VARIANT_FALSE, S_OK; }
HRESULT Flash_Object::get_ProfilePort(long* v) { return Give_Value(profile_port_, v); }
HRESULT Flash_Object::put_ProfilePort(long v) { return profile_port_ = v, S_OK; }
HRESULT Flash_Object::get_WMode(BSTR* v) { return Give(wmode_, v); }
// The text is copied and the caller keeps its BSTR; putting null stores an empty string.
HRESULT Flash_Object::put_WMode(BSTR v) { return wmode_ = Text(v), S_OK; }
HRESULT Flash_Object::get_SAlign(BSTR* v) { return Give(salign_, v); }
HRESULT Flash_Object::put_SAlign(BSTR v) { return salign_ = Text(v), S_OK; }
HRESULT Flash_Object::get_Base(BSTR* v) { return Give(base_, v); }
HRESULT Flash_Object::put_Base(BSTR v) { return base_ = Text(v), S_OK; }
HRESULT Flash_Object::get_Scale(BSTR* v) { return Give(scale_, v); }
HRESULT Flash_Object::put_Scale(BSTR v) { return scale_ = Text(v), S_OK; }
HRESULT Flash_Object::get_BGColor(BSTR* v) { return Give(bgcolor_, v); }
// Kept apart from the stage's background: setting this text does not change what
// get_BackgroundColor returns.
HRESULT Flash_Object::put_BGColor(BSTR v) { return bgcolor_ = Text(v), S_OK; }
HRESULT Flash_Object::get_Quality2(BSTR* v) { return Give(quality2_, v); }
// Independent of quality_: setting the text leaves the number as it was, and the other way round.
HRESULT Flash_Object::put_Quality2(BSTR v) { return quality2_ = Text(v), S_OK; }
HRESULT Flash_Object::get_SWRemote(BSTR* v) { return Give(swremote_, v); }
HRESULT Flash_Object::put_SWRemote(BSTR v) { return swremote_ = Text(v), S_OK; }
HRESULT Flash_Object::get_FlashVars(BSTR* v) { return Give(flash_vars_, v); }
HRESULT Flash_Object::put_FlashVars(BSTR v) { return flash_vars_ = Text(v), S_OK; }
HRESULT Flash_Object::get_AllowScriptAccess(BSTR* v) { return Give(allow_script_access_, v); }
HRESULT Flash_Object::put_AllowScriptAccess(BSTR v) { return allow_script_access_ = Text(v), S_OK; }
HRESULT Flash_Object::get_MovieData(BSTR* v) { return Give(movie_data_, v); }
HRESULT Flash_Object::put_MovieData(BSTR v) { return movie_data_ = Text(v), S_OK; }
HRESULT Flash_Object::get_ProfileAddress(BSTR* v) { return Give(profile_address_, v); }
HRESULT Flash_Object::put_ProfileAddress(BSTR v) { return profile_address_ = Text(v), S_OK; }
HRESULT Flash_Object::get_AllowNetworking(BSTR* v) { return Give(allow_networking_, v); }
HRESULT Flash_Object::put_AllowNetworking(BSTR v) { return allow_networking_ = Text(v), S_OK; }
HRESULT Flash_Object::get_AllowFullScreen(BSTR* v) { return Give(allow_full_screen_, v); }
HRESULT Flash_Object::put_AllowFullScreen(BSTR v) { return allow_full_screen_ = Text(v), S_OK; }
HRESULT Flash_Object::get_AllowFullScreenInteractive(BSTR* v) { return Give(allow_full_screen_interactive_, v); }
HRESULT Flash_Object::put_AllowFullScreenInteractive(BSTR v) {
  return allow_full_screen_interactive_ = Text(v), S_OK;
}

// IOleObject

HRESULT Flash_Object::SetClientSite(IOleClientSite* site) {
  client_site_.Assign(site);
  return S_OK;
}

HRESULT Flash_Object::GetClientSite(IOleClientSite** site) {
  if (site == nullptr) return E_POINTER;
  *site = client_site_.get();
  // The caller receives a reference of its own. With no site set, the call still succeeds and
  // gives null.
  if (*site) (*site)->AddRef();
  return S_OK;
}

HRESULT Flash_Object::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

HRESULT Flash_Object::Close(DWORD) {
  trace_.Write(L"Close");
  // The save option is ignored, as the control has no state to save: IsDirty answers S_FALSE.
  Deactivate();
  return S_OK;
}

HRESULT Flash_Object::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }
HRESULT Flash_Object::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  // The out pointer is cleared even though the call fails, so that a caller never finds a stray
  // value in it; the other unsupported methods do the same.
  if (moniker) *moniker = nullptr;
  return E_NOTIMPL;
}
HRESULT Flash_Object::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
HRESULT Flash_Object::GetClipboardData(DWORD, IDataObject** data) {
  if (data) *data = nullptr;
  return E_NOTIMPL;
}

HRESULT Flash_Object::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) {
  trace_.Write(L"DoVerb", {std::to_wstring(verb)});
  switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE:
      // The four verbs activate alike. The site passed with the verb is preferred, and the one
      // from SetClientSite stands in when none is passed.
      return Activate_In_Place(site ? site : client_site_.get(), parent, rect);
    case OLEIVERB_HIDE:
      if (window_) ShowWindow(window_, SW_HIDE);
      return S_OK;
    default:
      // This is a success code, so a host that tests only for failure goes on although nothing was
      // done.
      return OLEOBJ_S_INVALIDVERB;
  }
}

HRESULT Flash_Object::EnumVerbs(IEnumOLEVERB** verbs) {
  if (verbs) *verbs = nullptr;
  return OLEOBJ_E_NOVERBS;
}
HRESULT Flash_Object::Update() { return S_OK; }
HRESULT Flash_Object::IsUpToDate() { return S_OK; }
HRESULT Flash_Object::GetUserClassID(CLSID* id) { return Give_Value(kFlashClassId, id); }
HRESULT Flash_Object::GetUserType(DWORD, LPOLESTR* type) {
  if (type) *type = nullptr;
  // Tells the container to take the type's name from the registry.
  return OLE_S_USEREG;
}

HRESULT Flash_Object::SetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (size == nullptr) return E_POINTER;
  // In 0.01 mm, which is pixels times 2540 / 96 at 96 dpi: 550 gives 14552 and 400 gives 10583,
  // the starting extent. Only the number is stored; the window's pixels come through
  // SetObjectRects.
  extent_ = *size;
  return S_OK;
}

HRESULT Flash_Object::GetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  return Give_Value(extent_, size);
}

HRESULT Flash_Object::Advise(IAdviseSink* sink, DWORD* connection) {
  // The holder is made on the first Advise. If that fails nothing is kept, and the next call tries
  // again.
  if (!advise_holder_) {
    const HRESULT hr = CreateOleAdviseHolder(advise_holder_.out());
    if (FAILED(hr)) return hr;
  }
  return advise_holder_->Advise(sink, connection);
}

HRESULT Flash_Object::Unadvise(DWORD connection) {
  return advise_holder_ ? advise_holder_->Unadvise(connection) : OLE_E_NOCONNECTION;
}

HRESULT Flash_Object::EnumAdvise(IEnumSTATDATA** advise) {
  if (advise) *advise = nullptr;
  return advise_holder_ ? advise_holder_->EnumAdvise(advise) : E_NOTIMPL;
}

HRESULT Flash_Object::GetMiscStatus(DWORD, DWORD* status) {
  // The flags ask the container to set the client site before anything else, to activate the
  // control whenever it is visible, and to let it draw anew on a resize instead of scaling an old
  // picture.
  return Give_Value(OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
                        OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST,
                    status);
}

HRESULT Flash_Object::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

// IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject

HRESULT Flash_Object::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = window_;
  // The window exists only while the control is active in place; otherwise the caller gets null
  // and E_FAIL.
  return window_ ? S_OK : E_FAIL;
}

HRESULT Flash_Object::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT Flash_Object::InPlaceDeactivate() {
  trace_.Write(L"InPlaceDeactivate");
  Deactivate();
  return S_OK;
}

HRESULT Flash_Object::UIDeactivate() { return S_OK; }

HRESULT Flash_Object::SetObjectRects(LPCRECT position, LPCRECT) {
  if (position == nullptr) return E_POINTER;
  trace_.Write(L"SetObjectRects", {std::to_wstring(position->left), std::to_wstring(position->top),
                                   std::to_wstring(position->right - position->left),
                                   std::to_wstring(position->bottom - position->top)});
  // MoveWindow takes a width and height, not the far corner: left 10 and right 560 give a width of
  // 550. Without a window the rectangle is not remembered.
  if (window_) {
    MoveWindow(window_, position->left, position->top, position->right - position->left,
               position->bottom - position->top, TRUE);
  }
  return S_OK;
}

HRESULT Flash_Object::ReactivateAndUndo() { return INPLACE_E_NOTUNDOABLE; }
// S_FALSE says that the key was not taken, so the container goes on handling it.
HRESULT Flash_Object::TranslateAccelerator(LPMSG) { return S_FALSE; }
HRESULT Flash_Object::OnFrameWindowActivate(BOOL) { return S_OK; }
HRESULT Flash_Object::OnDocWindowActivate(BOOL) { return S_OK; }
HRESULT Flash_Object::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }
HRESULT Flash_Object::EnableModeless(BOOL) { return S_OK; }

// IViewObject2

HRESULT Flash_Object::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                           BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (dc == nullptr || bounds == nullptr) return E_INVALIDARG;
  const RECT area{bounds->left, bounds->top, bounds->right, bounds->bottom};
  // Draws into the container's own device context and needs no window; false tells Paint that this
  // is not a window paint.
  Paint(dc, area, false);
  return S_OK;
}

HRESULT Flash_Object::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** colors) {
  if (colors) *colors = nullptr;
  return S_FALSE;
}
HRESULT Flash_Object::Freeze(DWORD, LONG, void*, DWORD*) { return E_NOTIMPL; }
HRESULT Flash_Object::Unfreeze(DWORD) { return E_NOTIMPL; }

HRESULT Flash_Object::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
  // There is one view sink, and each call replaces it, whereas Advise can serve several sinks
  // through its holder.
  view_aspects_ = aspects;
  view_flags_ = flags;
  view_sink_.Assign(sink);
  return S_OK;
}

HRESULT Flash_Object::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  // The caller may pass null for any output it does not want. A sink handed out carries a
  // reference that the caller must release.
  if (aspects) *aspects = view_aspects_;
  if (flags) *flags = view_flags_;
  if (sink) {
    *sink = view_sink_.get();
    if (*sink) (*sink)->AddRef();
  }
  return S_OK;
}

// IViewObject2 and IOleObject each have a GetExtent; this forwards to the other, so both report
// the same extent.
HRESULT Flash_Object::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) { return GetExtent(aspect, size); }

// IOleControl

HRESULT Flash_Object::GetControlInfo(CONTROLINFO* info) {
  if (info == nullptr) return E_POINTER;
  info->hAccel = nullptr;
  info->cAccel = 0;
  info->dwFlags = 0;
  return S_OK;
}
HRESULT Flash_Object::OnMnemonic(MSG*) { return E_NOTIMPL; }
HRESULT Flash_Object::OnAmbientPropertyChange(DISPID) { return S_OK; }
HRESULT Flash_Object::FreezeEvents(BOOL) { return S_OK; }

// IPersistStreamInit: the control keeps no state in its container's stream.

HRESULT Flash_Object::GetClassID(CLSID* id) { return Give_Value(kFlashClassId, id); }
// S_FALSE means unchanged, so a container has no reason to save.
HRESULT Flash_Object::IsDirty() { return S_FALSE; }
// Leaves the stream unread, which fits Save, which writes nothing, and GetSizeMax, which gives 0
// bytes. A change to one of the three needs the others changed too.
HRESULT Flash_Object::Load(LPSTREAM) { return S_OK; }
HRESULT Flash_Object::Save(LPSTREAM, BOOL) { return S_OK; }
HRESULT Flash_Object::GetSizeMax(ULARGE_INTEGER* size) {
  if (size == nullptr) return E_POINTER;
  size->QuadPart = 0;
  return S_OK;
}
HRESULT Flash_Object::InitNew() { return S_OK; }

// IConnectionPointContainer

HRESULT Flash_Object::EnumConnectionPoints(IEnumConnectionPoints** points) {
  // The points cannot be listed; a container has to ask FindConnectionPoint for the events
  // interface by its id.
  if (points) *points = nullptr;
  return E_NOTIMPL;
}

HRESULT Flash_Object::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (point == nullptr) return E_POINTER;
  *point = nullptr;
  // The only connection point is events_, a member of this object, handed out with a reference for
  // the caller.
  if (iid != kShockwaveFlashEventsId) return CONNECT_E_NOCONNECTION;
  *point = &events_;
  events_.AddRef();
  return S_OK;
}

}  // namespace tivolda::flash
