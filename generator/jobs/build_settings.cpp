#include "build_settings.hpp"

#include "ansi_text.hpp"
#include "controls.hpp"

#include <vector>

namespace tivolda {
namespace {

// The text of the list box's selected entry; empty when none is selected.
std::wstring Selected_Entry(HWND list) {
  const auto index = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return {};
  const auto length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return {};
  std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  return text.data();
}

// A field's text as the page holds it.
std::wstring Page_Text(HWND control, Binding binding) {
  return binding == Binding::Skin_Index ? Selected_Entry(control) : Text_Of(control);
}

}  // namespace

Build_Settings Read_Build_Settings(const Main_Form& form) {
  Build_Settings settings;
  Player_Settings& player = settings.player;
  // The states first: whether a build with skin reads the skin fields.
  for (const Portal_Field& field : kPortalFields)
    if (field.value.state) player.*field.value.state = Is_Checked(form.Find(field.control));
  for (const Portal_Field& field : kPortalFields) {
    if (!field.value.text) continue;
    const std::wstring text = Page_Text(form.Find(field.control), field.binding);
    // A text that has no exact ANSI form is noted; a field that this build
    // does not read does not count.
    if (const auto ansi = To_Ansi_Exactly(text)) {
      player.*field.value.text = *ansi;
      continue;
    }
    player.*field.value.text = To_Ansi(text);
    if (field.Read_By_Build(player.use_skin) && settings.unwritable_field.empty())
      settings.unwritable_field = Caption_Of_Field(field.control);
  }
  return settings;
}

std::string Single_Build_Company(const Player_Settings& settings) {
  return settings.website_name + "(" + settings.logo_link + ")";
}

std::string Batch_Build_Company(const Player_Settings& settings) { return settings.logo_link; }

}  // namespace tivolda
