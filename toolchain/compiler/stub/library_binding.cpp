#include "library_binding.hpp"

#include "interpreter.hpp"

#include <windows.h>

#include <iterator>
#include <string>

namespace pbc {
namespace {

using pblib::Number;

std::wstring Wide(const std::u16string& t) { return std::wstring(t.begin(), t.end()); }
std::u16string Narrow_To_Text(const std::wstring& t) { return std::u16string(t.begin(), t.end()); }

// The arguments of one call.
class Args {
 public:
  explicit Args(const Library_Call& call) : call_(call) {}
  Number n(std::size_t i, Number fallback = 0) const {
    return i < call_.args.size() ? call_.args[i].As_Number() : fallback;
  }
  std::wstring s(std::size_t i) const {
    if (i >= call_.args.size()) return std::wstring();
    const Value& v = call_.args[i];
    return v.Is_Text() ? Wide(v.text) : std::to_wstring(v.As_Number());
  }
  // The program's bytes at the address of argument i: size bytes, or with
  // size_arg absent, the bytes the program owns from there on.
  const void* Read(std::size_t i, std::size_t size_arg, std::size_t& size) const {
    const auto address = static_cast<Memory::Address>(n(i));
    size = size_arg < call_.args.size() ? static_cast<std::size_t>(n(size_arg)) : call_.memory.Room(address);
    if (size_arg < call_.args.size() && n(size_arg) < 0) Fail("the length is negative");
    const std::uint8_t* p = call_.memory.Readable(address, size);
    if (p == nullptr) Fail("the memory given is not memory of the program");
    return p;
  }
  void* Write(std::size_t i, std::size_t size_arg, std::size_t& size) const {
    const auto address = static_cast<Memory::Address>(n(i));
    if (n(size_arg) < 0) Fail("the length is negative");
    size = static_cast<std::size_t>(n(size_arg));
    std::uint8_t* p = call_.memory.Writable(address, size);
    if (p == nullptr) Fail("the memory given is not writable memory of the program");
    return p;
  }
  [[noreturn]] void Fail(const std::string& why) const {
    throw Runtime_Error(call_.line, std::string(call_.function.name) + "(): " + why + ".");
  }

 private:
  const Library_Call& call_;
};

Value N(Number v) { return Value::Of(v); }
Value T(const std::wstring& t) { return Value::Of_Text(Narrow_To_Text(t)); }
const Value kNone;

using Adapter = Value (*)(pblib::Library&, const Args&);
struct Binding {
  const char* name;
  Adapter run;
};

// One row per built-in; the names are those of builtins.def.
const Binding kBindings[] = {
    // Windows
    {"OpenWindow", +[](pblib::Library& l, const Args& a) {
       return N(l.Open_Window(a.n(0), a.n(1), a.n(2), a.n(3), a.n(4), a.s(5), a.n(6, pblib::Window_SystemMenu), a.n(7)));
     }},
    {"CloseWindow", +[](pblib::Library& l, const Args& a) { l.Close_Window(a.n(0)); return kNone; }},
    {"WindowID", +[](pblib::Library& l, const Args& a) { return N(l.Window_ID(a.n(0))); }},
    {"IsWindow", +[](pblib::Library& l, const Args& a) { return N(l.Is_Window(a.n(0))); }},
    {"HideWindow", +[](pblib::Library& l, const Args& a) { l.Hide_Window(a.n(0), a.n(1), a.n(2)); return kNone; }},
    {"SetWindowState", +[](pblib::Library& l, const Args& a) { l.Set_Window_State(a.n(0), a.n(1)); return kNone; }},
    {"GetWindowState", +[](pblib::Library& l, const Args& a) { return N(l.Get_Window_State(a.n(0))); }},
    {"SetWindowTitle", +[](pblib::Library& l, const Args& a) { l.Set_Window_Title(a.n(0), a.s(1)); return kNone; }},
    {"GetWindowTitle", +[](pblib::Library& l, const Args& a) { return T(l.Get_Window_Title(a.n(0))); }},
    {"WindowWidth", +[](pblib::Library& l, const Args& a) { return N(l.Window_Width(a.n(0), a.n(1))); }},
    {"WindowHeight", +[](pblib::Library& l, const Args& a) { return N(l.Window_Height(a.n(0), a.n(1))); }},
    {"WindowX", +[](pblib::Library& l, const Args& a) { return N(l.Window_X(a.n(0), a.n(1))); }},
    {"WindowY", +[](pblib::Library& l, const Args& a) { return N(l.Window_Y(a.n(0), a.n(1))); }},
    {"ResizeWindow", +[](pblib::Library& l, const Args& a) {
       l.Resize_Window(a.n(0), a.n(1), a.n(2), a.n(3), a.n(4));
       return kNone;
     }},
    {"SetActiveWindow", +[](pblib::Library& l, const Args& a) { l.Set_Active_Window(a.n(0)); return kNone; }},
    // Events
    {"WaitWindowEvent", +[](pblib::Library& l, const Args& a) { return N(l.Wait_Window_Event(a.n(0, -1))); }},
    {"WindowEvent", +[](pblib::Library& l, const Args&) { return N(l.Window_Event()); }},
    {"EventWindow", +[](pblib::Library& l, const Args&) { return N(l.Event_Window()); }},
    {"EventGadget", +[](pblib::Library& l, const Args&) { return N(l.Event_Gadget()); }},
    {"EventType", +[](pblib::Library& l, const Args&) { return N(l.Event_Type()); }},
    {"EventMenu", +[](pblib::Library& l, const Args&) { return N(l.Event_Menu()); }},
    {"EventTimer", +[](pblib::Library& l, const Args&) { return N(l.Event_Timer()); }},
    {"AddWindowTimer", +[](pblib::Library& l, const Args& a) { l.Add_Window_Timer(a.n(0), a.n(1), a.n(2)); return kNone; }},
    {"RemoveWindowTimer", +[](pblib::Library& l, const Args& a) { l.Remove_Window_Timer(a.n(0), a.n(1)); return kNone; }},
    {"AddKeyboardShortcut", +[](pblib::Library& l, const Args& a) {
       l.Add_Keyboard_Shortcut(a.n(0), a.n(1), a.n(2));
       return kNone;
     }},
    {"RemoveKeyboardShortcut", +[](pblib::Library& l, const Args& a) {
       l.Remove_Keyboard_Shortcut(a.n(0), a.n(1));
       return kNone;
     }},
    // Gadgets
    {"UseGadgetList", +[](pblib::Library& l, const Args& a) { return N(l.Use_Gadget_List(a.n(0))); }},
    {"CloseGadgetList", +[](pblib::Library& l, const Args&) { l.Close_Gadget_List(); return kNone; }},
    {"ButtonGadget", +[](pblib::Library& l, const Args& a) {
       return N(l.Button_Gadget(a.n(0), a.n(1), a.n(2), a.n(3), a.n(4), a.s(5), a.n(6)));
     }},
    {"TextGadget", +[](pblib::Library& l, const Args& a) {
       return N(l.Text_Gadget(a.n(0), a.n(1), a.n(2), a.n(3), a.n(4), a.s(5), a.n(6)));
     }},
    {"StringGadget", +[](pblib::Library& l, const Args& a) {
       return N(l.String_Gadget(a.n(0), a.n(1), a.n(2), a.n(3), a.n(4), a.s(5), a.n(6)));
     }},
    {"FrameGadget", +[](pblib::Library& l, const Args& a) {
       return N(l.Frame_Gadget(a.n(0), a.n(1), a.n(2), a.n(3), a.n(4), a.s(5), a.n(6)));
     }},
    {"ImageGadget", +[](pblib::Library& l, const Args& a) {
       return N(l.Image_Gadget(a.n(0), a.n(1), a.n(2), a.n(3), a.n(4), a.n(5), a.n(6)));
     }},
    {"ContainerGadget", +[](pblib::Library& l, const Args& a) {
       return N(l.Container_Gadget(a.n(0), a.n(1), a.n(2), a.n(3), a.n(4), a.n(5)));
     }},
    {"PanelGadget", +[](pblib::Library& l, const Args& a) {
       return N(l.Panel_Gadget(a.n(0), a.n(1), a.n(2), a.n(3), a.n(4)));
     }},
    {"WebGadget", +[](pblib::Library& l, const Args& a) {
       return N(l.Web_Gadget(a.n(0), a.n(1), a.n(2), a.n(3), a.n(4), a.s(5), a.n(6)));
     }},
    {"AddGadgetItem", +[](pblib::Library& l, const Args& a) {
       return N(l.Add_Gadget_Item(a.n(0), a.n(1), a.s(2), a.n(3), a.n(4)));
     }},
    {"GadgetID", +[](pblib::Library& l, const Args& a) { return N(l.Gadget_ID(a.n(0))); }},
    {"IsGadget", +[](pblib::Library& l, const Args& a) { return N(l.Is_Gadget(a.n(0))); }},
    {"FreeGadget", +[](pblib::Library& l, const Args& a) { l.Free_Gadget(a.n(0)); return kNone; }},
    {"HideGadget", +[](pblib::Library& l, const Args& a) { l.Hide_Gadget(a.n(0), a.n(1)); return kNone; }},
    {"DisableGadget", +[](pblib::Library& l, const Args& a) { l.Disable_Gadget(a.n(0), a.n(1)); return kNone; }},
    {"ResizeGadget", +[](pblib::Library& l, const Args& a) {
       l.Resize_Gadget(a.n(0), a.n(1), a.n(2), a.n(3), a.n(4));
       return kNone;
     }},
    {"GadgetX", +[](pblib::Library& l, const Args& a) { return N(l.Gadget_X(a.n(0), a.n(1))); }},
    {"GadgetY", +[](pblib::Library& l, const Args& a) { return N(l.Gadget_Y(a.n(0), a.n(1))); }},
    {"GadgetWidth", +[](pblib::Library& l, const Args& a) { return N(l.Gadget_Width(a.n(0), a.n(1))); }},
    {"GadgetHeight", +[](pblib::Library& l, const Args& a) { return N(l.Gadget_Height(a.n(0), a.n(1))); }},
    {"GadgetToolTip", +[](pblib::Library& l, const Args& a) { l.Gadget_Tool_Tip(a.n(0), a.s(1)); return kNone; }},
    {"SetGadgetText", +[](pblib::Library& l, const Args& a) { l.Set_Gadget_Text(a.n(0), a.s(1)); return kNone; }},
    {"GetGadgetText", +[](pblib::Library& l, const Args& a) { return T(l.Get_Gadget_Text(a.n(0))); }},
    {"SetGadgetState", +[](pblib::Library& l, const Args& a) { l.Set_Gadget_State(a.n(0), a.n(1)); return kNone; }},
    {"GetGadgetState", +[](pblib::Library& l, const Args& a) { return N(l.Get_Gadget_State(a.n(0))); }},
    {"SetActiveGadget", +[](pblib::Library& l, const Args& a) { l.Set_Active_Gadget(a.n(0)); return kNone; }},
    // Images
    {"UseJPEGImageDecoder", +[](pblib::Library& l, const Args&) { l.Use_JPEG_Image_Decoder(); return kNone; }},
    {"UsePNGImageDecoder", +[](pblib::Library& l, const Args&) { l.Use_PNG_Image_Decoder(); return kNone; }},
    {"CatchImage", +[](pblib::Library& l, const Args& a) {
       std::size_t size = 0;
       const void* bytes = a.Read(1, 2, size);
       return N(l.Catch_Image(a.n(0), bytes, size));
     }},
    {"LoadImage", +[](pblib::Library& l, const Args& a) { return N(l.Load_Image(a.n(0), a.s(1), a.n(2))); }},
    {"ImageID", +[](pblib::Library& l, const Args& a) { return N(l.Image_ID(a.n(0))); }},
    {"IsImage", +[](pblib::Library& l, const Args& a) { return N(l.Is_Image(a.n(0))); }},
    {"FreeImage", +[](pblib::Library& l, const Args& a) { l.Free_Image(a.n(0)); return kNone; }},
    {"ImageWidth", +[](pblib::Library& l, const Args& a) { return N(l.Image_Width(a.n(0))); }},
    {"ImageHeight", +[](pblib::Library& l, const Args& a) { return N(l.Image_Height(a.n(0))); }},
    // Sound
    {"InitSound", +[](pblib::Library& l, const Args&) { return N(l.Init_Sound()); }},
    {"CatchSound", +[](pblib::Library& l, const Args& a) {
       std::size_t size = 0;
       const void* bytes = a.Read(1, 2, size);
       return N(l.Catch_Sound(a.n(0), bytes, size, a.n(3)));
     }},
    {"LoadSound", +[](pblib::Library& l, const Args& a) { return N(l.Load_Sound(a.n(0), a.s(1), a.n(2))); }},
    {"PlaySound", +[](pblib::Library& l, const Args& a) { return N(l.Play_Sound(a.n(0), a.n(1), a.n(2, 100))); }},
    {"StopSound", +[](pblib::Library& l, const Args& a) { l.Stop_Sound(a.n(0), a.n(1, -1)); return kNone; }},
    {"FreeSound", +[](pblib::Library& l, const Args& a) { l.Free_Sound(a.n(0)); return kNone; }},
    {"IsSound", +[](pblib::Library& l, const Args& a) { return N(l.Is_Sound(a.n(0))); }},
    {"SoundVolume", +[](pblib::Library& l, const Args& a) { l.Sound_Volume(a.n(0), a.n(1), a.n(2, -1)); return kNone; }},
    // Files
    {"CreateFile", +[](pblib::Library& l, const Args& a) { return N(l.Create_File(a.n(0), a.s(1), a.n(2))); }},
    {"OpenFile", +[](pblib::Library& l, const Args& a) { return N(l.Open_File(a.n(0), a.s(1), a.n(2))); }},
    {"ReadFile", +[](pblib::Library& l, const Args& a) { return N(l.Read_File(a.n(0), a.s(1), a.n(2))); }},
    {"CloseFile", +[](pblib::Library& l, const Args& a) { l.Close_File(a.n(0)); return kNone; }},
    {"IsFile", +[](pblib::Library& l, const Args& a) { return N(l.Is_File(a.n(0))); }},
    {"WriteData", +[](pblib::Library& l, const Args& a) {
       std::size_t size = 0;
       const void* bytes = a.Read(1, 2, size);
       return N(l.Write_Data(a.n(0), bytes, size));
     }},
    {"ReadData", +[](pblib::Library& l, const Args& a) {
       std::size_t size = 0;
       void* bytes = a.Write(1, 2, size);
       return N(l.Read_Data(a.n(0), bytes, size));
     }},
    {"WriteString", +[](pblib::Library& l, const Args& a) { return N(l.Write_String(a.n(0), a.s(1), a.n(2, 1))); }},
    {"WriteStringN", +[](pblib::Library& l, const Args& a) { return N(l.Write_String_N(a.n(0), a.s(1), a.n(2, 1))); }},
    {"ReadString", +[](pblib::Library& l, const Args& a) { return T(l.Read_String(a.n(0), a.n(1, 1), a.n(2, -1))); }},
    {"Eof", +[](pblib::Library& l, const Args& a) { return N(l.Eof(a.n(0))); }},
    {"Lof", +[](pblib::Library& l, const Args& a) { return N(l.Lof(a.n(0))); }},
    {"FileSize", +[](pblib::Library& l, const Args& a) { return N(l.File_Size(a.s(0))); }},
    {"DeleteFile", +[](pblib::Library& l, const Args& a) { return N(l.Delete_File(a.s(0), a.n(1))); }},
    {"CopyFile", +[](pblib::Library& l, const Args& a) { return N(l.Copy_File(a.s(0), a.s(1))); }},
    {"GetTemporaryDirectory", +[](pblib::Library& l, const Args&) { return T(l.Get_Temporary_Directory()); }},
    // Requesters and the rest
    {"MessageRequester", +[](pblib::Library& l, const Args& a) {
       return N(l.Message_Requester(a.s(0), a.s(1), a.n(2), a.n(3)));
     }},
    {"Delay", +[](pblib::Library& l, const Args& a) { l.Delay(a.n(0)); return kNone; }},
    {"ElapsedMilliseconds", +[](pblib::Library&, const Args&) { return N(static_cast<Number>(GetTickCount())); }},
    {"ProgramFilename", +[](pblib::Library&, const Args&) {
       std::wstring path(32768, L'\0');
       path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
       return T(path);
     }},
    {"GetCurrentDirectory", +[](pblib::Library&, const Args&) {
       std::wstring path(32768, L'\0');
       path.resize(GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data()));
       if (!path.empty() && path.back() != L'\\') path += L'\\';
       return T(path);
     }},
};

}  // namespace

Library_Bindings::Library_Bindings() : bindings_(static_cast<std::size_t>(Builtin_Count()), -1) {
  for (std::size_t i = 0; i < std::size(kBindings); ++i)
    if (const Builtin_Function* f = Find_Builtin_Function(kBindings[i].name))
      bindings_[static_cast<std::size_t>(Builtin_Index(*f))] = static_cast<int>(i);
}

std::optional<Value> Library_Bindings::Call(pblib::Library& library, const Library_Call& call) const {
  const auto index = static_cast<std::size_t>(Builtin_Index(call.function));
  if (index >= bindings_.size() || bindings_[index] < 0) return std::nullopt;
  try {
    return kBindings[static_cast<std::size_t>(bindings_[index])].run(library, Args(call));
  } catch (const pblib::Library_Error& e) {
    throw Runtime_Error(call.line, e.what());
  }
}

std::vector<std::string> Bound_Names() {
  std::vector<std::string> names;
  for (const Binding& b : kBindings) names.push_back(b.name);
  return names;
}

}  // namespace pbc
