// The portal's settings as one table (portal_fields.def) and the one typed
// value a build reads them into. The settings store, the page's first
// texts, the build's reading of the page and the player source's constants
// are all derived from the table (portable).
#pragma once

#include <cstddef>
#include <string>

#include "form_names.hpp"
#include "portal.hpp"

namespace tivolda {

// How a field's value is taken from the page and given back to it.
enum class Binding {
  Text,           // the edit box's text as it stands
  Output_Choice,  // "0": 与来源相同单选框 selected, else 指定目录单选框
  Skin_Check,     // "0": 使用皮肤选择框 ticked
  Skin_Index,     // selected index of 皮肤列表框 as decimal text, -1 for none
};

// How the player source writes a constant's value.
enum class Constant_Form {
  None,          // the field gives no constant
  Quoted,        // the value as a string expression
  Whole_Number,  // the value as typed; a build refuses anything but digits, and above kLargestWholeNumber
  File_Name,     // the file name of the path, as a string expression
  Titled,        // the value, " - " and the game's title, as a string expression
};

// The largest whole number a player holds: its integers are 32-bit with a
// sign (a larger value wraps there, or does not compile).
inline constexpr unsigned long long kLargestWholeNumber = 2147483647;

// Which builds read a field.
enum class Read_By { Every_Build, Skin_Build };

// The settings page's fields as a build reads them, as ANSI text: one
// member per row of the table.
struct Player_Settings {
#define PORTAL_FIELD(type, member, ...) type member{};
#include "portal_fields.def"
#undef PORTAL_FIELD
};

// Where a build keeps a field's value: a text or a state.
struct Field_Value {
  std::string Player_Settings::*text;
  bool Player_Settings::*state;
};
constexpr Field_Value Value_In(std::string Player_Settings::*text) { return {text, nullptr}; }
constexpr Field_Value Value_In(bool Player_Settings::*state) { return {nullptr, state}; }

struct Portal_Field {
  const char* key;
  Form_Name control;
  Binding binding;
  int file_place;               // line in the settings file from 1; 0: not kept there
  const wchar_t* plain_default;
  const wchar_t* first_text;    // nullptr: the default
  const char* constant;         // nullptr: none
  Constant_Form form;
  const char* caption;          // UTF-8
  Read_By read_by;
  Field_Value value;

  // The text the page shows before the settings are loaded.
  constexpr const wchar_t* Page_Text() const { return first_text ? first_text : plain_default; }
  bool Read_By_Build(bool skin) const { return read_by == Read_By::Every_Build || skin; }
};

inline constexpr Portal_Field kPortalFields[] = {
#define PORTAL_FIELD(type, member, key, control, binding, place, plain, first, constant, form, caption, read_by) \
  {key, control, Binding::binding, place, plain, first, constant, Constant_Form::form, caption, Read_By::read_by, \
   Value_In(&Player_Settings::member)},
#include "portal_fields.def"
#undef PORTAL_FIELD
};

// The page's first text of a field's control; a control without a row does
// not compile where a constant is needed.
constexpr const wchar_t* Page_Text_Of(Form_Name control) {
  for (const Portal_Field& field : kPortalFields)
    if (field.control == control) return field.Page_Text();
  throw "not a field of the portal table";
}

// The row that keeps its text in that member (every text member has one,
// being made from it).
constexpr const Portal_Field& Field_Of(std::string Player_Settings::*text) {
  for (const Portal_Field& field : kPortalFields)
    if (field.value.text == text) return field;
  throw "not a text of the portal table";
}

}  // namespace tivolda
