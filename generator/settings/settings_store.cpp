#include "settings_store.hpp"

#include <cwchar>
#include <vector>

#include "ansi_text.hpp"
#include "controls.hpp"
#include "handles.hpp"
#include "portal.hpp"
#include "scrambler.hpp"
#include "settings_table.hpp"
#include "skin_choice.hpp"
#include "whole_file.hpp"
#include "window_basics.hpp"

namespace tivolda {
namespace {

std::wstring wide_key(const char* key) { return From_Ansi(key); }

std::wstring read_web_site() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRegistryKey, 0, KEY_READ | KEY_WOW64_32KEY, &key) !=
      ERROR_SUCCESS)
    return kPortalHome;
  std::wstring value = kPortalHome;
  DWORD type = 0, bytes = 0;
  if (RegQueryValueExW(key, kRegistryValue, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, kRegistryValue, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &bytes) == ERROR_SUCCESS)
      value.assign(buffer.data());
  }
  RegCloseKey(key);
  return value;
}

// The value of a key as the page gets it: stored form (or the scrambled
// default) through the unscrambler.
std::wstring load_value(const std::wstring& file, const Setting_Row& row) {
  const std::wstring scrambled_default = From_Ansi(Scramble_Value(To_Ansi(row.plain_default)));
  return From_Ansi(Unscramble_Value(To_Ansi(Read_Ini_Value(file, row.key, scrambled_default))));
}

void select_output_choice(const Main_Form& form, bool same_as_source) {
  Set_Checked(form.Find(kSameAsSourceRadio), same_as_source);
  Set_Checked(form.Find(kOutputFolderRadio), !same_as_source);
  Enable(form.Find(kOutputFolderEdit), !same_as_source);
  Enable(form.Find(kPickOutputFolderButton), !same_as_source);
}

std::wstring page_value(const Main_Form& form, const Setting_Row& row) {
  HWND control = form.Find(row.control);
  switch (row.binding) {
    case Binding::Output_Choice:
      return Is_Checked(control) ? L"0" : L"1";
    case Binding::Skin_Check:
      return Is_Checked(control) ? L"0" : L"1";
    case Binding::Skin_Index:
      return std::to_wstring(static_cast<long>(SendMessageW(control, LB_GETCURSEL, 0, 0)));
    case Binding::Text:
      break;
  }
  return Text_Of(control);
}

// Leading decimal number of the text, as a number reader of the time reads
// it; 0 when there is none.
int decimal_of(const std::wstring& text) {
  return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

// A settings file that is a plain, writable file: opened (or created) for
// writing and closed again.
bool can_write(const std::wstring& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return false;
  const Unique_Handle probe(CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(probe);
}

// A settings file that starts with a byte-order mark is written back in the
// ANSI code page without it, as every file of the generator is; the profile
// functions would otherwise keep the mark and the file's encoding.
void drop_byte_order_mark(const std::wstring& file) {
  const std::optional<std::string> read = Read_File(file);
  if (!read) return;
  const std::string& bytes = *read;
  std::wstring text;
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
    text = From_Utf8(std::string_view(bytes).substr(3));
  } else if (bytes.rfind("\xFF\xFE", 0) == 0) {
    text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / sizeof(wchar_t));
  } else {
    return;
  }
  Write_File(file, To_Ansi(text));
}

// The caption of the first field whose text has no exact ANSI form, or empty.
std::wstring unwritable_field(const Main_Form& form) {
  for (const Setting_Row& row : Settings_Keys())
    if (row.binding == Binding::Text && !To_Ansi_Exactly(page_value(form, row))) return Caption_Of_Field(row.control);
  return {};
}

}  // namespace

std::wstring Read_Ini_Value(const std::wstring& file, const char* key, const std::wstring& fallback) {
  const std::wstring name = wide_key(key);
  std::vector<wchar_t> buffer(1024);
  while (true) {
    const DWORD got = GetPrivateProfileStringW(kSettingsSection, name.c_str(), fallback.c_str(),
                                               buffer.data(), static_cast<DWORD>(buffer.size()),
                                               file.c_str());
    if (got + 1 < buffer.size()) return std::wstring(buffer.data(), got);
    buffer.resize(buffer.size() * 4);
  }
}

void Scan_Skin_Folder(const std::wstring& folder, const std::wstring& extension, HWND list) {
  Process_Pending_Messages();
  std::wstring pattern = folder;
  if (pattern.empty() || pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  pattern += extension;
  WIN32_FIND_DATAW found{};
  const Unique_Find search(FindFirstFileW(pattern.c_str(), &found));
  if (!search) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
  } while (FindNextFileW(search.get(), &found));
}

void Load_Settings(Generator_Context& context) {
  const Main_Form& form = context.form;
  Set_Text(form.Find(kLogoLinkEdit), read_web_site());
  for (const Setting_Row& row : Settings_Keys()) {
    const std::wstring value = load_value(context.settings_file, row);
    HWND control = form.Find(row.control);
    switch (row.binding) {
      case Binding::Text:
        Set_Text(control, value);
        break;
      case Binding::Output_Choice:
        select_output_choice(form, value == L"0");
        break;
      case Binding::Skin_Check:
        Set_Checked(control, value == L"0");
        Enable_With_Children(form.Find(kSkinGroup), value == L"0");
        break;
      case Binding::Skin_Index:
        SendMessageW(control, LB_RESETCONTENT, 0, 0);
        Scan_Skin_Folder(Text_Of(form.Find(kSkinFolderEdit)), L".smf", control);
        SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(decimal_of(value)), 0);
        if (SendMessageW(control, LB_GETCURSEL, 0, 0) != LB_ERR) Show_Skin_Preview(context);
        break;
    }
  }
}

void Save_Settings(Generator_Context& context) {
  const std::wstring& file = context.settings_file;
  const std::wstring caption = Text_Of(context.window);
  // A value that the ANSI code page cannot hold would come back changed.
  const std::wstring unwritable = unwritable_field(context.form);
  if (!unwritable.empty()) {
    context.dialogs.Message_Box(context.window, unwritable + L" 含有系统代码页无法表示的字符，设置没有保存。", caption,
                                MB_OK | MB_ICONERROR);
    return;
  }
  // Some INI implementations cache writes and report success even when the
  // file cannot be written, so the file itself is tried first.
  bool all_written = can_write(file);
  if (all_written) drop_byte_order_mark(file);
  for (const Setting_Row& row : Settings_Keys()) {
    if (!all_written) break;
    const std::wstring stored = From_Ansi(Scramble_Value(To_Ansi(page_value(context.form, row))));
    if (!WritePrivateProfileStringW(kSettingsSection, wide_key(row.key).c_str(), stored.c_str(),
                                    file.c_str()))
      all_written = false;
  }
  if (all_written) {
    context.dialogs.Message_Box(context.window, L"保存完毕", caption, MB_OK | MB_ICONINFORMATION);
  } else {
    context.dialogs.Message_Box(context.window,
                                L"无法写入设置文件“" + file + L"”，设置没有保存。", caption,
                                MB_OK | MB_ICONERROR);
  }
}

}  // namespace tivolda
