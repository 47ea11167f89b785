#include "running_player.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ansi_text.hpp"

namespace tivolda::testing {
namespace {

using Clock = std::chrono::steady_clock;

// This process's environment with some variables replaced, as a block for CreateProcess.
std::wstring Environment_With(const std::map<std::wstring, std::wstring>& replaced) {
  std::map<std::wstring, std::wstring> all;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
      const std::wstring line = entry;
      const std::size_t equals = line.find(L'=', 1);  // "=C:=C:\..." entries start with "="
      if (equals != std::wstring::npos) all[line.substr(0, equals)] = line.substr(equals + 1);
    }
    FreeEnvironmentStringsW(block);
  }
  for (const auto& [name, value] : replaced) all[name] = value;
  std::wstring result;
  for (const auto& [name, value] : all) result += name + L"=" + value + L'\0';
  result += L'\0';
  return result;
}

std::vector<std::string> Lines_Of(const std::string& ansi_path) {
  std::ifstream in(From_Ansi(ansi_path).c_str(), std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

Player_Message Message_Of(HWND box) {
  Player_Message message;
  message.window = box;
  message.title = tryout::Text_Of(box);
  for (HWND child : tryout::Descendants_Of(box))
    if (tryout::Class_Of(child) == L"Static") message.text += tryout::Text_Of(child);
  return message;
}

}  // namespace

bool Within(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
  return tryout::Wait_For(condition, static_cast<DWORD>(limit.count()));
}

Running_Player::Running_Player(const std::string& program, const std::string& temp_folder,
                               const std::map<std::wstring, std::wstring>& environment, bool suspended,
                               const std::string& trace_tag)
    : temp_folder_(temp_folder) {
  const std::string stem = temp_folder.substr(0, temp_folder.size() - 1) + trace_tag;
  flash_trace_ = stem + ".flash-trace.txt";
  skin_trace_ = stem + ".skin-trace.txt";
  probe_log_ = stem + ".probe.txt";
  for (const std::string* file : {&flash_trace_, &skin_trace_, &probe_log_})
    DeleteFileW(From_Ansi(*file).c_str());
  const std::wstring temp = From_Ansi(temp_folder.substr(0, temp_folder.size() - 1));
  std::map<std::wstring, std::wstring> variables = {{L"TEMP", temp},
                                                    {L"TMP", temp},
                                                    {L"TIVOLDA_FLASH_TRACE", From_Ansi(flash_trace_)},
                                                    {L"TIVOLDA_SKIN_TRACE", From_Ansi(skin_trace_)},
                                                    {L"TIVOLDA_PROBE_LOG", From_Ansi(probe_log_)}};
  for (const auto& [name, value] : environment) variables[name] = value;
  std::wstring block = Environment_With(variables);
  const std::wstring path = From_Ansi(program);
  std::wstring command = L"\"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE,
                     CREATE_UNICODE_ENVIRONMENT | (suspended ? CREATE_SUSPENDED : 0), block.data(), nullptr, &startup,
                     &info)) {
    thread_ = tryout::Unique_Handle(info.hThread);
    if (!suspended) thread_.reset();
    process_ = tryout::Unique_Handle(info.hProcess);
    process_id_ = info.dwProcessId;
  }
}

void Running_Player::Resume() {
  if (thread_.get()) ResumeThread(thread_.get());
  thread_.reset();
}

std::string Running_Player::Own_Folder_Named(int attempt) const {
  return temp_folder_ + "Tivolda-" + std::to_string(process_id_) + "-" + std::to_string(attempt) + "\\";
}

std::string Running_Player::Own_Folder() const {
  const std::string prefix = "Tivolda-" + std::to_string(process_id_) + "-";
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((From_Ansi(temp_folder_ + prefix) + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  int highest = 0;
  do {
    const std::string name = To_Ansi(found.cFileName);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.size() > prefix.size())
      highest = std::max(highest, std::atoi(name.c_str() + prefix.size()));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return highest > 0 ? Own_Folder_Named(highest) : std::string();
}

Running_Player::~Running_Player() {
  hook_.reset();
  Resume();
  if (process_.get() && !Has_Ended()) {
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), 5000);
  }
}

bool Running_Player::Has_Ended() const {
  return !process_.get() || WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0;
}

DWORD Running_Player::Wait_For_Exit(std::chrono::milliseconds limit) const {
  if (!Within(limit, [&] { return Has_Ended(); })) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

HWND Running_Player::Main_Window(std::chrono::milliseconds limit) {
  if (main_ && IsWindow(main_)) return main_;
  Within(limit, [&] {
    main_ = tryout::Find_Top_Window(process_id_, [](HWND window) {
      const std::wstring kind = tryout::Class_Of(window);
      return kind != L"#32770" && kind != L"tooltips_class32" && GetWindow(window, GW_OWNER) == nullptr;
    });
    return main_ != nullptr || Has_Ended();
  });
  if (main_) thread_id_ = GetWindowThreadProcessId(main_, nullptr);
  return main_;
}

HWND Running_Player::Gadget(int number) {
  HWND main = Main_Window();
  if (!main) return nullptr;
  // The gadget nearest to the window: controls inside the Flash control or a
  // web view may carry the same number.
  HWND found = nullptr;
  int found_depth = 0;
  for (HWND child : tryout::Descendants_Of(main)) {
    if (GetDlgCtrlID(child) != number) continue;
    int depth = 0;
    for (HWND up = GetParent(child); up && up != main; up = GetParent(up)) ++depth;
    if (!found || depth < found_depth) {
      found = child;
      found_depth = depth;
    }
  }
  return found;
}

RECT Running_Player::Gadget_Rect(int number) {
  RECT rect{};
  HWND gadget = Gadget(number);
  if (!gadget) return rect;
  GetWindowRect(gadget, &rect);
  MapWindowPoints(nullptr, GetParent(gadget), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool Running_Player::Gadget_Visible(int number) {
  HWND gadget = Gadget(number);
  return gadget && (GetWindowLongW(gadget, GWL_STYLE) & WS_VISIBLE) != 0;
}

SIZE Running_Player::Client_Size() {
  RECT rect{};
  GetClientRect(Main_Window(), &rect);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

RECT Running_Player::Window_Rect() {
  RECT rect{};
  GetWindowRect(Main_Window(), &rect);
  return rect;
}

Player_Message Running_Player::Message_Now() {
  HWND box = tryout::Find_Top_Window(process_id_, [](HWND window) { return tryout::Class_Of(window) == L"#32770"; });
  return box ? Message_Of(box) : Player_Message{};
}

Player_Message Running_Player::Wait_For_Message(std::chrono::milliseconds limit) {
  Player_Message message;
  Within(limit, [&] {
    message = Message_Now();
    return message.window != nullptr || Has_Ended();
  });
  return message;
}

bool Running_Player::Answer(const Player_Message& message, int button) {
  HWND control = GetDlgItem(message.window, button);
  if (!control) return false;
  tryout::Click(control);
  return Within(std::chrono::seconds(10), [&] { return !IsWindow(message.window); });
}

void Running_Player::Click_Gadget(int number) {
  HWND gadget = Gadget(number);
  RECT rect{};
  GetClientRect(gadget, &rect);
  const LPARAM at = MAKELPARAM(rect.right / 2, rect.bottom / 2);
  PostMessageW(gadget, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(gadget, WM_LBUTTONUP, 0, at);
}

void Running_Player::Press_Key(WORD virtual_key) {
  SetForegroundWindow(Main_Window());
  Within(std::chrono::seconds(3), [&] { return GetForegroundWindow() == Main_Window(); });
  INPUT keys[2] = {};
  for (INPUT& key : keys) {
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = virtual_key;
  }
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, keys, sizeof(INPUT));
}

void Running_Player::Close_Window() { PostMessageW(Main_Window(), WM_SYSCOMMAND, SC_CLOSE, 0); }

std::string Running_Player::Describe_Windows() {
  std::string text;
  HWND main = Main_Window();
  if (!main) return "no main window";
  for (HWND window : tryout::Descendants_Of(main)) {
    int depth = 0;
    for (HWND up = GetParent(window); up && up != main; up = GetParent(up)) ++depth;
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    text += std::string(static_cast<std::size_t>(depth) * 2, ' ') + To_Ansi(tryout::Class_Of(window)) + " id " +
            std::to_string(GetDlgCtrlID(window)) + " \"" + To_Ansi(tryout::Text_Of(window)) + "\" " +
            std::to_string(rect.left) + "," + std::to_string(rect.top) + " " + std::to_string(rect.right - rect.left) +
            "x" + std::to_string(rect.bottom - rect.top) +
            ((GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) ? " visible" : " hidden") + "\n";
  }
  return text;
}

std::vector<std::string> Running_Player::Flash_Trace() const { return Lines_Of(flash_trace_); }
std::vector<std::string> Running_Player::Skin_Trace() const { return Lines_Of(skin_trace_); }
std::vector<std::string> Running_Player::App_Commands() const {
  std::vector<std::string> commands;
  for (const std::string& line : Lines_Of(probe_log_))
    if (line.rfind("top ", 0) == 0 || line.rfind("child ", 0) == 0) commands.push_back(line);
  return commands;
}

bool Running_Player::Has_Hand_Cursor(int number) {
  static const UINT cursor_probe = RegisterWindowMessageW(L"Tivolda.Probe.ClassCursor");
  HWND gadget = Gadget(number);
  if (!gadget) return false;
  SendMessageW(gadget, cursor_probe, 0, 0);
  const std::string answer = "cursor " + std::to_string(number) + " ";
  for (const std::string& line : Lines_Of(probe_log_))
    if (line.rfind(answer, 0) == 0) return line == answer + "hand";
  return false;
}

bool Running_Player::Attach_Probe(const std::string& probe_library) {
  if (!Main_Window()) return false;
  recorder_.reset(LoadLibraryW(From_Ansi(probe_library).c_str()));
  if (!recorder_) return false;
  const auto procedure = reinterpret_cast<HOOKPROC>(
      reinterpret_cast<void*>(GetProcAddress(recorder_.get(), "Probe_Player")));
  if (!procedure) return false;
  hook_.reset(SetWindowsHookExW(WH_CALLWNDPROC, procedure, recorder_.get(), thread_id_));
  return hook_ != nullptr;
}

}  // namespace tivolda::testing
