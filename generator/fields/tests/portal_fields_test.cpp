// The portal table holds together: one row per key, control and constant,
// the settings file's places without gaps, each value kept where its
// binding puts it.
#include "portal_fields.hpp"
#include "player_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace tivolda {
namespace {

std::string narrow(const wchar_t* text) {
  std::string out;
  for (; *text; ++text) out += *text < 128 ? static_cast<char>(*text) : '?';
  return out;
}

TEST(PortalFields, KeysControlsAndConstantsAreEachGivenOnce) {
  std::set<std::string> keys, constants;
  std::set<std::wstring> controls;
  for (const Portal_Field& field : kPortalFields) {
    SCOPED_TRACE(field.key);
    EXPECT_TRUE(keys.insert(field.key).second);
    EXPECT_TRUE(controls.insert(field.control.Text()).second);
    EXPECT_EQ(field.constant == nullptr, field.form == Constant_Form::None);
    if (field.constant) {
      EXPECT_TRUE(constants.insert(field.constant).second);
    }
    ASSERT_NE(field.caption, nullptr);
    EXPECT_NE(std::string(field.caption), "");
  }
}

TEST(PortalFields, TheSettingsFileKeepsItsKeysAtPlacesFromOneWithoutGaps) {
  const int rows = static_cast<int>(std::size(kPortalFields));
  std::vector<int> seen(static_cast<std::size_t>(rows) + 1, 0);
  int kept = 0;
  for (const Portal_Field& field : kPortalFields) {
    ASSERT_GE(field.file_place, 0) << field.key;
    ASSERT_LE(field.file_place, rows) << field.key;
    if (field.file_place > 0) {
      ++kept;
      ++seen[static_cast<std::size_t>(field.file_place)];
    }
  }
  for (int place = 1; place <= kept; ++place) EXPECT_EQ(seen[static_cast<std::size_t>(place)], 1) << place;
  // The logo link comes from the registry and the website name is never kept.
  EXPECT_EQ(kept, rows - 2);
}

TEST(PortalFields, EachValueIsKeptWhereItsBindingPutsIt) {
  for (const Portal_Field& field : kPortalFields) {
    SCOPED_TRACE(field.key);
    const bool text = field.binding == Binding::Text || field.binding == Binding::Skin_Index;
    EXPECT_EQ(field.value.text != nullptr, text);
    EXPECT_EQ(field.value.state != nullptr, !text);
    if (text) {
      EXPECT_EQ(&Field_Of(field.value.text), &field);
    }
    // A value that the player source writes as a string is text.
    if (field.form != Constant_Form::None) {
      EXPECT_TRUE(text);
    }
  }
}

TEST(PortalFields, ThePageShowsTheDefaultUnlessAFirstTextIsGiven) {
  int first_texts = 0;
  for (const Portal_Field& field : kPortalFields) {
    SCOPED_TRACE(field.key);
    EXPECT_STREQ(Page_Text_Of(field.control), field.first_text ? field.first_text : field.plain_default);
    if (field.first_text) {
      ++first_texts;
      EXPECT_EQ(field.read_by, Read_By::Skin_Build) << narrow(field.first_text);
    }
  }
  // The skin group's first contents point at the default media.
  EXPECT_EQ(first_texts, 2);
  constexpr const wchar_t* kCompiled = Page_Text_Of(kNewGameUrlEdit);
  EXPECT_STREQ(kCompiled, L"http://www.tivolda.com/NewGame.asp");
}

// The constants are the contract with the player's program text: each is
// declared there as a program-wide variable, in every variant whose build
// reads its field and in no other.
TEST(PortalFields, EveryConstantIsDeclaredByThePlayerTextOfTheBuildsThatReadIt) {
  for (const Player_Variant variant : {Player_Variant::Skin, Player_Variant::Plain}) {
    const bool skin = variant == Player_Variant::Skin;
    const auto prologue = Player_Text_For(variant).prologue;
    for (const Portal_Field& field : kPortalFields) {
      if (!field.constant) continue;
      SCOPED_TRACE(field.constant);
      bool declared = false;
      for (std::size_t line = prologue.find("\r\nGlobal "); line != std::string::npos;
           line = prologue.find("\r\nGlobal ", line + 2)) {
        const std::string text(prologue.substr(line + 9, prologue.find("\r\n", line + 2) - line - 9));
        for (std::size_t at = 0; at <= text.size();) {
          const std::size_t end = std::min(text.find(", ", at), text.size());
          if (text.substr(at, end - at) == field.constant) declared = true;
          at = end + 2;
        }
      }
      EXPECT_EQ(declared, field.Read_By_Build(skin)) << (skin ? "skin" : "plain");
    }
  }
}

TEST(FormName, NamesAreEqualByTheirText) {
  constexpr wchar_t kSame[] = L"浏览按钮";
  static_assert(Form_Name(kSame) == kBrowseButton, "equal by text, not by address");
  static_assert(Form_Name(L"浏览按") != kBrowseButton, "a prefix is another name");
  static_assert(Form_Name(L"浏览按钮2") != kBrowseButton, "a longer text is another name");
  EXPECT_STREQ(kBrowseButton.Text(), L"浏览按钮");
}

}  // namespace
}  // namespace tivolda
