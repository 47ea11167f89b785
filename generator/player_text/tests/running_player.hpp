// A player program started by a test and watched from outside, as its user
// sees it: its main window and gadgets (child windows whose control id is the
// gadget's number), its message boxes, its temporary folder (a private one,
// given through TEMP) and the folder of its own that it makes there, and
// what our Flash control, our skin library and a window hook record of the
// calls it makes.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include "handles.hpp"
#include "other_process.hpp"

namespace tivolda::testing {

// A message box of the player: its title and text.
struct Player_Message {
  HWND window = nullptr;
  std::wstring title;
  std::wstring text;
};

class Running_Player {
 public:
  // Starts the program (an ANSI path) with its temporary folder in `temp_folder`
  // (ANSI, ending with "\"), which must exist. The traces land beside it.
  // `environment` adds or replaces variables of the player's environment.
  // A suspended player runs from Resume() on. Players started side by side
  // in one temporary folder tell their traces apart by `trace_tag`.
  Running_Player(const std::string& program, const std::string& temp_folder,
                 const std::map<std::wstring, std::wstring>& environment = {}, bool suspended = false,
                 const std::string& trace_tag = {});
  ~Running_Player();  // ends the player if it is still running
  Running_Player(const Running_Player&) = delete;
  Running_Player& operator=(const Running_Player&) = delete;

  DWORD Process_Id() const { return process_id_; }
  void Resume();
  // The folder of its own that the player makes in the temporary folder:
  // "Tivolda-", its process number, "-" and the first free number. The
  // existing one with the highest number (ANSI, ending with "\\"), or empty.
  std::string Own_Folder() const;
  std::string Own_Folder_Named(int attempt) const;
  bool Has_Ended() const;
  // The exit code once it has ended within the time; STILL_ACTIVE if not.
  DWORD Wait_For_Exit(std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

  // The main window once it is shown; nullptr if it does not come in time.
  HWND Main_Window(std::chrono::milliseconds limit = std::chrono::seconds(20));
  HWND Gadget(int number);
  // The gadget's place and outer size in its parent's client area.
  RECT Gadget_Rect(int number);
  bool Gadget_Visible(int number);  // shown itself (its parents aside)
  SIZE Client_Size();
  RECT Window_Rect();

  // The first message box of the player that is shown, or none in time.
  Player_Message Wait_For_Message(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Any message box shown now.
  Player_Message Message_Now();
  // Presses the message box's button (IDYES, IDNO, IDOK) and waits until it is gone.
  bool Answer(const Player_Message& message, int button);

  // A user's left click on the gadget (buttons and the picture alike).
  void Click_Gadget(int number);
  // The user presses a key while the player's window is active.
  void Press_Key(WORD virtual_key);
  // The user closes the main window (its close box).
  void Close_Window();

  // Lines the components appended while this player ran (UTF-8 or ANSI bytes as written).
  std::vector<std::string> Flash_Trace() const;
  std::vector<std::string> Skin_Trace() const;
  std::vector<std::string> App_Commands() const;  // "top|child wParam lParam"
  // Hooks the probe library into the player's window thread: it records the
  // WM_APPCOMMAND messages from then on and answers Has_Hand_Cursor.
  bool Attach_Probe(const std::string& probe_library);
  // Whether the gadget's window class shows the system's hand (needs the probe).
  bool Has_Hand_Cursor(int number);

  // The player's windows, one line each (class, id, text, place, visibility), for failure messages.
  std::string Describe_Windows();

  const std::string& Temp_Folder() const { return temp_folder_; }

 private:
  std::string temp_folder_;
  std::string flash_trace_, skin_trace_, probe_log_;
  tryout::Unique_Handle process_;
  tryout::Unique_Handle thread_;  // until resumed
  DWORD process_id_ = 0;
  DWORD thread_id_ = 0;
  HWND main_ = nullptr;
  struct Hook_Closer {
    void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
  };
  Unique_Module recorder_;
  std::unique_ptr<std::remove_pointer_t<HHOOK>, Hook_Closer> hook_;
};

// Serves this thread's messages until the condition holds or the time is up.
bool Within(std::chrono::milliseconds limit, const std::function<bool()>& condition);

}  // namespace tivolda::testing
