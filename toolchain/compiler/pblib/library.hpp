// The PureBasic library commands on Win32: windows and their event queue,
// gadgets as real controls, images, sound, files and requesters. One
// Library object per program run, created and used on the thread that runs
// the program; it owns every object the program opens and frees them all
// when it goes.
//
// Objects are known by their numbers, as in PureBasic: a number from 0 to
// Max_Object_Number, or #PB_Any, which makes the call return a generated
// number for the new object. Opening an object with a number in use frees
// the old object first. Using a number that holds no object raises
// Library_Error (whose message names the object kind and number); Is_Xxx
// never raises.
//
// Numbers are the interpreter's integers; handles (WindowID, GadgetID,
// ImageID) are their values as numbers. Texts are UTF-16. Memory is an
// address with the count of bytes the program owns there. Optional
// arguments carry the value PureBasic uses when the program leaves them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace pblib {

using Number = std::int64_t;

// A command the program called wrongly: an object number that holds no
// object, a number out of range, a call in the wrong state.
class Library_Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr Number Any = -1;           // #PB_Any
constexpr Number Ignore = -65535;    // #PB_Ignore
constexpr Number Max_Object_Number = 100000;
constexpr Number Window_SystemMenu = 0x00C80000;  // OpenWindow's default flags

// The keyboard shortcut value: a virtual-key code, with these bits for the
// modifier keys.
constexpr Number Shortcut_Shift = 0x10000;
constexpr Number Shortcut_Control = 0x20000;
constexpr Number Shortcut_Alt = 0x40000;

class Library {
 public:
  Library();
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // ---- Windows ---------------------------------------------------------------
  // Inner (client) size; flags are the #PB_Window_ values. Queues one
  // #PB_Event_SizeWindow. Returns the WindowID, or the generated number for
  // #PB_Any; 0 when the window cannot be made.
  Number Open_Window(Number window, Number x, Number y, Number inner_width, Number inner_height,
                     const std::wstring& title, Number flags = Window_SystemMenu, Number parent_id = 0);
  void Close_Window(Number window);
  Number Window_ID(Number window);
  Number Is_Window(Number window) const;
  void Hide_Window(Number window, Number hide, Number flags = 0);
  // #PB_Window_Normal, #PB_Window_Maximize, #PB_Window_Minimize. A hidden
  // window takes the state when it is shown again.
  void Set_Window_State(Number window, Number state);
  Number Get_Window_State(Number window);
  void Set_Window_Title(Number window, const std::wstring& title);
  std::wstring Get_Window_Title(Number window);
  // Mode 0, the default: the inner (client) size, and the frame's position;
  // any other mode: the frame's size, and the inner area's position.
  Number Window_Width(Number window, Number mode = 0);
  Number Window_Height(Number window, Number mode = 0);
  Number Window_X(Number window, Number mode = 0);
  Number Window_Y(Number window, Number mode = 0);
  void Resize_Window(Number window, Number x, Number y, Number inner_width, Number inner_height);
  void Set_Active_Window(Number window);

  // ---- Events ----------------------------------------------------------------
  // The next event of the queue, pumping the thread's messages until one
  // comes; timeout in milliseconds, negative for none: 0 when it passes.
  // Events are only queued while messages are handled (also inside a modal
  // message box or any other modal loop); nothing of the program runs there.
  Number Wait_Window_Event(Number timeout = -1);
  Number Window_Event();  // without waiting: 0 when no event is there
  Number Event_Window() const;
  Number Event_Gadget() const;
  Number Event_Type() const;
  Number Event_Menu() const;
  Number Event_Timer() const;
  void Add_Window_Timer(Number window, Number timer, Number milliseconds);
  void Remove_Window_Timer(Number window, Number timer);  // its pending events go too
  // The key (virtual-key code with the Shortcut_ bits) gives #PB_Event_Menu
  // with EventMenu() = menu_item, whichever control of the window has focus.
  void Add_Keyboard_Shortcut(Number window, Number shortcut, Number menu_item);
  void Remove_Keyboard_Shortcut(Number window, Number shortcut);

  // ---- Gadgets ---------------------------------------------------------------
  // New gadgets go into the current gadget list: the window opened last, a
  // panel's last page, a container, or what Use_Gadget_List chose.
  // Creation returns the GadgetID, or the generated number for #PB_Any.
  Number Use_Gadget_List(Number window_id);  // returns the previous list's WindowID; 0 only asks
  void Close_Gadget_List();
  Number Button_Gadget(Number gadget, Number x, Number y, Number width, Number height,
                       const std::wstring& text, Number flags = 0);
  Number Text_Gadget(Number gadget, Number x, Number y, Number width, Number height,
                     const std::wstring& text, Number flags = 0);
  Number String_Gadget(Number gadget, Number x, Number y, Number width, Number height,
                       const std::wstring& text, Number flags = 0);
  Number Frame_Gadget(Number gadget, Number x, Number y, Number width, Number height,
                      const std::wstring& text, Number flags = 0);
  // Sizes itself to the image (image_id is an ImageID, or 0 for none).
  Number Image_Gadget(Number gadget, Number x, Number y, Number width, Number height, Number image_id,
                      Number flags = 0);
  Number Container_Gadget(Number gadget, Number x, Number y, Number width, Number height, Number flags = 0);
  Number Panel_Gadget(Number gadget, Number x, Number y, Number width, Number height);
  // The system's web browser control in atl.dll's container, showing the
  // address or local file; blank where the system has no browser engine.
  Number Web_Gadget(Number gadget, Number x, Number y, Number width, Number height, const std::wstring& url,
                    Number flags = 0);
  // A panel's new page (position -1: at the end), which becomes the current
  // gadget list.
  Number Add_Gadget_Item(Number gadget, Number position, const std::wstring& text, Number image_id = 0,
                         Number flags = 0);
  Number Gadget_ID(Number gadget);
  Number Is_Gadget(Number gadget) const;
  void Free_Gadget(Number gadget);
  void Hide_Gadget(Number gadget, Number hide);
  void Disable_Gadget(Number gadget, Number disable);
  void Resize_Gadget(Number gadget, Number x, Number y, Number width, Number height);  // Ignore keeps
  Number Gadget_X(Number gadget, Number mode = 0);  // in its gadget list's client area
  Number Gadget_Y(Number gadget, Number mode = 0);
  Number Gadget_Width(Number gadget, Number mode = 0);
  Number Gadget_Height(Number gadget, Number mode = 0);
  void Gadget_Tool_Tip(Number gadget, const std::wstring& text);
  void Set_Gadget_Text(Number gadget, const std::wstring& text);
  std::wstring Get_Gadget_Text(Number gadget);
  void Set_Gadget_State(Number gadget, Number state);  // panel: the shown page
  Number Get_Gadget_State(Number gadget);
  void Set_Active_Gadget(Number gadget);

  // ---- Images ----------------------------------------------------------------
  void Use_JPEG_Image_Decoder();
  void Use_PNG_Image_Decoder();
  // Decoded by the system. size: the bytes the program owns from memory on
  // (only the picture's own bytes are read). 0 when it is no picture.
  Number Catch_Image(Number image, const void* memory, std::size_t size, Number flags = 0);
  Number Load_Image(Number image, const std::wstring& path, Number flags = 0);
  Number Image_ID(Number image);
  Number Is_Image(Number image) const;
  void Free_Image(Number image);
  Number Image_Width(Number image);
  Number Image_Height(Number image);

  // ---- Sound -----------------------------------------------------------------
  // DirectSound; 0 where the system has no sound device. Every other sound
  // command raises Library_Error until it succeeded (Is_Sound gives 0).
  Number Init_Sound();
  Number Catch_Sound(Number sound, const void* memory, std::size_t size, Number flags = 0);  // a WAV file
  Number Load_Sound(Number sound, const std::wstring& path, Number flags = 0);
  Number Play_Sound(Number sound, Number flags = 0, Number volume = 100);  // from the start
  void Stop_Sound(Number sound, Number channel = -1);                     // #PB_All (-1): every sound
  void Free_Sound(Number sound);
  Number Is_Sound(Number sound) const;
  void Sound_Volume(Number sound, Number volume, Number channel = -1);  // 0..100

  // ---- Files -----------------------------------------------------------------
  // Create empties or makes the file, Open opens or makes it for reading and
  // writing, Read opens an existing one for reading. 0 when it fails.
  Number Create_File(Number file, const std::wstring& path, Number flags = 0);
  Number Open_File(Number file, const std::wstring& path, Number flags = 0);
  Number Read_File(Number file, const std::wstring& path, Number flags = 0);
  void Close_File(Number file);
  Number Is_File(Number file) const;
  Number Write_Data(Number file, const void* memory, std::size_t size);  // bytes written
  Number Read_Data(Number file, void* memory, std::size_t size);         // bytes read
  // format: #PB_Ascii, #PB_UTF8, #PB_Unicode (the values of builtins.def).
  Number Write_String(Number file, const std::wstring& text, Number format = 1);
  Number Write_String_N(Number file, const std::wstring& text, Number format = 1);
  std::wstring Read_String(Number file, Number format = 1, Number length = -1);  // one line
  Number Eof(Number file);
  Number Lof(Number file);
  Number File_Size(const std::wstring& path);  // -1 missing, -2 a folder
  Number Delete_File(const std::wstring& path, Number mode = 0);
  Number Copy_File(const std::wstring& source, const std::wstring& destination);
  std::wstring Get_Temporary_Directory();  // ends with '\'

  // ---- Requesters and the rest -------------------------------------------------
  // flags: the #PB_MessageRequester_ values; parent_id a WindowID or 0.
  // Returns #PB_MessageRequester_Yes/No/Cancel, or 1 for OK.
  Number Message_Requester(const std::wstring& title, const std::wstring& text, Number flags = 0,
                           Number parent_id = 0);
  void Delay(Number milliseconds);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace pblib
