// The live window against the control inventory: every control with its
// parent, place, size, caption, kind and enabled state.
#include "ansi_text.hpp"
#include "inventory.hpp"
#include "picture_box.hpp"
#include "main_window_fixture.hpp"

#include <commctrl.h>
#include "scrambler.hpp"

namespace tivolda::testing {
namespace {

std::string narrow(const std::wstring& text) { return To_Ansi(text); }

// The window class that each kind of control is made of.
const wchar_t* class_of(Kind kind) {
  switch (kind) {
    case Kind::Tab: return WC_TABCONTROLW;
    case Kind::Group: case Kind::Button: case Kind::Radio: case Kind::Check: return L"Button";
    case Kind::Label: case Kind::Frame: case Kind::Link: return L"Static";
    case Kind::Edit: case Kind::Multi_Edit: return L"Edit";
    case Kind::List_Box: return L"ListBox";
    case Kind::List_View: return WC_LISTVIEWW;
    case Kind::Picture: return L"TivoldaPictureBox";
    case Kind::Page: break;
  }
  return L"";
}

class Inventory_Test : public Main_Window_Test {
 protected:
  // Settings that reproduce the window's initial state exactly: output into
  // the source's folder, no skin, the skin boxes as the inventory shows them.
  void Store_Initial_State() {
    const auto put = [&](const char* key, const std::wstring& value) {
      const std::wstring stored = From_Ansi(Scramble_Value(To_Ansi(value)));
      WritePrivateProfileStringW(L"Configuration", From_Ansi(key).c_str(), stored.c_str(),
                                 (run_folder / L"Config.cfg").c_str());
    };
    put("Output", L"0");
    put("Use_Skin", L"1");
    put("Skin_Library", L"d:\\Pelidrome\\Res\\SkinMagic.dll");
    put("Skin_Path", L"d:\\Pelidrome\\Res\\MagicSkins\\");
  }
};

TEST_F(Inventory_Test, MainWindowHasItsTitlePlaceAndSize) {
  Start();
  EXPECT_EQ(Text_Of(main->Window()), L"Tivolda生成器（正式版）");
  RECT outer{};
  GetWindowRect(main->Window(), &outer);
  EXPECT_EQ(outer.left, 50);
  EXPECT_EQ(outer.top, 50);
  EXPECT_EQ(outer.right - outer.left, 782);
  EXPECT_EQ(outer.bottom - outer.top, 675);
}

TEST_F(Inventory_Test, TabControlHasFourCaptionsAndTheSingleBuildPageInFront) {
  Start();
  HWND tab = Control(kTabControl);
  const wchar_t* captions[] = {L"  单个游戏生成  ", L"  批量游戏生成  ", L"  游戏生成设置  ", L"  软件使用说明  "};
  ASSERT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 4);
  for (int i = 0; i < 4; ++i) {
    wchar_t text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::wstring(text), captions[i]);
  }
  EXPECT_EQ(main->Current_Page(), 0);
  EXPECT_TRUE(IsWindowVisible(Control(kBrowseButton)));
  EXPECT_FALSE(IsWindowVisible(Control(kTaskList)));
  EXPECT_FALSE(IsWindowVisible(Control(kSaveSettingsButton)));
}

TEST_F(Inventory_Test, EveryControlStandsWhereTheInventoryPutsIt) {
  Store_Initial_State();
  Start();
  const Form_Name pages[] = {kSingleBuildPage, kBatchBuildPage, kSettingsPage, kInstructionsPage};
  int checked = 0;
  for (const Control_Row& row : Main_Window_Inventory()) {
    if (row.kind == Kind::Page) continue;
    SCOPED_TRACE(narrow(row.name.Text()));
    HWND control = Control(row.name);
    ASSERT_TRUE(control);
    HWND expected_parent = main->Window();
    for (const Form_Name page : pages)
      if (row.parent == page) expected_parent = Control(kTabControl);
    if (expected_parent == main->Window() && row.parent != kTopLevel) expected_parent = Control(row.parent);
    EXPECT_EQ(GetParent(control), expected_parent);

    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, row.x);
    EXPECT_EQ(rect.top, row.y);
    EXPECT_EQ(rect.right - rect.left, row.width);
    EXPECT_EQ(rect.bottom - rect.top, row.height);

    wchar_t window_class[64] = {};
    GetClassNameW(control, window_class, 64);
    EXPECT_EQ(lstrcmpiW(window_class, class_of(row.kind)), 0) << narrow(window_class);
    if (row.kind != Kind::Tab && row.kind != Kind::List_View && row.kind != Kind::List_Box) {
      EXPECT_EQ(narrow(Text_Of(control)), narrow(row.caption));
    }
    EXPECT_EQ(Is_Enabled(control), row.enabled);
    ++checked;
  }
  EXPECT_GT(checked, 90);
  EXPECT_TRUE(Checked(kSameAsSourceRadio));
  EXPECT_FALSE(Checked(kOutputFolderRadio));
  EXPECT_FALSE(Checked(kUseSkinCheck));
  EXPECT_EQ(Picture_Size(Control(kBannerBox)).cx, 270);
  EXPECT_EQ(Picture_Size(Control(kBannerBox)).cy, 140);
}

TEST_F(Inventory_Test, InstructionsEndWithTheLinksAndVersionOnTheirLines) {
  Start();
  const std::wstring text = Text(kInstructionsLabel);
  const std::wstring tail =
      L"\r\n\r\n\r\n            官方主页：\r\n\r\n            联系信箱：\r\n\r\n            软件版本： ";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_EQ(text.find(L"第一步：把“游戏生成设置”"), 0u);
  EXPECT_NE(text.find(L"Flash文件是\"魂斗罗.swf\"，那么介绍文件就是\"魂斗罗.htm\"），"), std::wstring::npos);
}

TEST_F(Inventory_Test, HandlersFindControlsByFormName) {
  Start();
  EXPECT_EQ(main->Context().form.Name_Of(Control(kBrowseButton)), L"浏览按钮");
  EXPECT_EQ(main->Control(Form_Name(L"没有这个控件")), nullptr);
}

}  // namespace
}  // namespace tivolda::testing
