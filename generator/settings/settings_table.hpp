// The settings that the settings file keeps: key, control, plain default.
#pragma once

#include <cstddef>

namespace tivolda {

// How a key's value is taken from and given to the settings page.
enum class Binding {
  Text,           // the edit box's text as it stands
  Output_Choice,  // "0": 与来源相同单选框 selected, else 指定目录单选框
  Skin_Check,     // "0": 使用皮肤选择框 ticked
  Skin_Index,     // selected index of 皮肤列表框 as decimal text, -1 for none
};

struct Setting_Row {
  const char* key;
  const wchar_t* control;  // form name
  Binding binding;
  const wchar_t* plain_default;
};

struct Settings_Table {
  const Setting_Row* rows;
  std::size_t count;
  const Setting_Row* begin() const { return rows; }
  const Setting_Row* end() const { return rows + count; }
};

inline constexpr wchar_t kSettingsSection[] = L"Configuration";

// The nineteen keys in file order, which is also the order of load and save.
Settings_Table Settings_Keys();

}  // namespace tivolda
