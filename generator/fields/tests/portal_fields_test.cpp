// The portal table holds together: one row per key, control and constant,
// the settings file's places without gaps, each value kept where its
// binding puts it.
#include "portal_fields.hpp"

#include <gtest/gtest.h>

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

TEST(PortalFields, TheSettingsFileKeepsNineteenKeysAtPlacesOneToNineteen) {
  std::vector<int> seen(20, 0);
  int kept = 0;
  for (const Portal_Field& field : kPortalFields) {
    ASSERT_GE(field.file_place, 0) << field.key;
    ASSERT_LT(field.file_place, 20) << field.key;
    if (field.file_place > 0) {
      ++kept;
      ++seen[static_cast<std::size_t>(field.file_place)];
    }
  }
  EXPECT_EQ(kept, 19);
  for (int place = 1; place <= 19; ++place) EXPECT_EQ(seen[static_cast<std::size_t>(place)], 1) << place;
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

TEST(PortalFields, ConstantsComeInThePlayerSourcesOrderEveryBuildsBeforeTheSkinBuilds) {
  std::vector<std::string> every, skin;
  for (const Portal_Field& field : kPortalFields)
    if (field.constant) (field.read_by == Read_By::Skin_Build ? skin : every).push_back(field.constant);
  EXPECT_EQ(every, (std::vector<std::string>{"Home_Page$", "New_Game_URL$", "Hot_Game_URL$", "Game_List_URL$",
                                             "Discuss_URL$", "AD_URL$", "RequestName$", "Program_Title$",
                                             "Wait_Time", "Flash_AD$"}));
  EXPECT_EQ(skin, std::vector<std::string>{"Skin_File$"});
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
