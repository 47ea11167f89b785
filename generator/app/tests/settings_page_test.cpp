// The settings page on the real window: load, save, registry, pickers, the
// output choice and the skin group.
#include <cctype>

#include "ansi_text.hpp"
#include "main_window_fixture.hpp"
#include "picture_box.hpp"
#include "picture.hpp"
#include "scrambler.hpp"
#include "settings_store.hpp"
#include "settings_table.hpp"

namespace tivolda::testing {
namespace {

struct Field {
  Form_Name control;
  const wchar_t* text;
};

// What a first start shows where the settings have their defaults.
constexpr Field kFirstStart[] = {
    {kLogoLinkEdit, L"http://www.tivolda.com/"},
    {kWebsiteNameEdit, L"Tivolda"},
    {kNewGameUrlEdit, L"http://www.tivolda.com/NewGame.asp"},
    {kHotGameUrlEdit, L"http://www.tivolda.com/HotGame.asp"},
    {kGameListUrlEdit, L"http://www.tivolda.com/GameList.asp"},
    {kAdUrlEdit, L"http://www.tivolda.com/AD/AD.asp"},
    {kDiscussUrlEdit, L"http://www.tivolda.com/discuss.asp"},
    {kRequestNameEdit, L"FlashID"},
    {kOutputFolderEdit, L"C:\\Release\\"},
    {kCompilerFolderEdit, L"d:\\Pelidrome\\Compiler\\Compilers\\"},
    {kIconEdit, L"d:\\Pelidrome\\Res\\Logo.ICO"},
    {kLogoFileEdit, L"d:\\Pelidrome\\Res\\Logo.jpg"},
    {kClickSoundEdit, L"d:\\Pelidrome\\Res\\Click.wav"},
    {kAdMovieEdit, L"d:\\Pelidrome\\Res\\Loading.swf"},
    {kWaitTimeEdit, L"5000"},
    {kFileVersionEdit, L"2,0,0,0"},
    {kSkinLibraryEdit, L""},
    {kSkinFolderEdit, L""},
};

std::string fixture(int id) { return std::string(Resource_Bytes(GetModuleHandleW(nullptr), id)); }

class Settings_Page : public Main_Window_Test {
 protected:
  std::wstring config() const { return run_folder / L"Config.cfg"; }
  int list_count() const { return static_cast<int>(SendMessageW(Control(kSkinList), LB_GETCOUNT, 0, 0)); }
  int list_selection() const {
    return static_cast<int>(SendMessageW(Control(kSkinList), LB_GETCURSEL, 0, 0));
  }
  std::vector<std::wstring> list_entries() const {
    std::vector<std::wstring> entries;
    HWND list = Control(kSkinList);
    for (int i = 0; i < list_count(); ++i) {
      wchar_t text[MAX_PATH] = {};
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      entries.emplace_back(text);
    }
    return entries;
  }
  // A skin folder: Blue.smf with a GIF preview, MacOS.smf with a JPEG one,
  // Plain.smf with none, and a file that is no skin.
  std::wstring make_skin_folder(const std::wstring& name) {
    const std::wstring folder = run_folder / name;
    CreateDirectoryW(folder.c_str(), nullptr);
    for (const wchar_t* file : {L"Blue.smf", L"MacOS.smf", L"Plain.smf", L"readme.txt"})
      Write_File(folder + L"\\" + file, "skin");
    Write_File(folder + L"\\MacOS.smf.jpg", fixture(1));
    Write_File(folder + L"\\Blue.smf.gif", fixture(2));
    CreateDirectoryW((folder + L"\\Sub.smf").c_str(), nullptr);
    return folder;
  }
  int index_of(const std::wstring& entry) const {
    const auto entries = list_entries();
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i] == entry) return static_cast<int>(i);
    return -1;
  }
  SIZE preview() const { return Picture_Size(Control(kSkinPreview)); }
};

TEST_F(Settings_Page, FirstStartShowsTheDefaults) {
  Start();
  for (const Field& field : kFirstStart) EXPECT_EQ(Text(field.control), field.text) << To_Ansi(field.control.Text());
  // The shared built-in choice "1": output into the chosen folder, no skin.
  EXPECT_FALSE(Checked(kSameAsSourceRadio));
  EXPECT_TRUE(Checked(kOutputFolderRadio));
  EXPECT_TRUE(Enabled(kOutputFolderEdit));
  EXPECT_TRUE(Enabled(kPickOutputFolderButton));
  EXPECT_FALSE(Checked(kUseSkinCheck));
  EXPECT_FALSE(Enabled(kSkinGroup));
  EXPECT_FALSE(Enabled(kSkinList));
  EXPECT_EQ(list_count(), 0);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Settings_Page, SaveWritesNineteenScrambledKeysInOrderAndTheNextStartShowsThem) {
  const std::wstring skins = make_skin_folder(L"皮肤");
  Start();
  Type(kNewGameUrlEdit, L"http://游戏.example/新游戏.asp?a=1");
  Type(kWaitTimeEdit, L" 3000 ");
  Type(kSkinLibraryEdit, L"e:\\库\\SkinMagic.dll");
  Click(kSameAsSourceRadio);
  Click(kUseSkinCheck);
  dialogs.folders.push_back(skins);
  Click(kPickSkinFolderButton);
  const int macos = index_of(L"MacOS.smf");
  ASSERT_GE(macos, 0);
  Select_List_Entry(kSkinList, macos);
  Click(kSaveSettingsButton);

  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, L"保存完毕");
  EXPECT_EQ(dialogs.messages[0].style, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));

  // The file: the section, then key=value lines in table order, CR LF.
  const std::string bytes = Read_File(config());
  ASSERT_EQ(bytes.rfind("[Configuration]\r\n", 0), 0u) << bytes;
  size_t at = bytes.find("\r\n") + 2;
  for (const Setting_Row& row : Settings_Keys()) {
    SCOPED_TRACE(row.key);
    const size_t end = bytes.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = bytes.substr(at, end - at);
    const std::string prefix = std::string(row.key) + "=";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const std::string stored = line.substr(prefix.size());
    for (const char c : stored) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << line;
    std::wstring plain;
    if (row.binding == Binding::Text) plain = Text(row.control);
    if (row.binding == Binding::Output_Choice) plain = L"0";
    if (row.binding == Binding::Skin_Check) plain = L"0";
    if (row.binding == Binding::Skin_Index) plain = std::to_wstring(macos);
    EXPECT_EQ(stored.size(), 2 * To_Ansi(plain).size());
    EXPECT_EQ(From_Ansi(Unscramble_Value(stored)), plain);
    at = end + 2;
  }
  EXPECT_EQ(at, bytes.size());

  // Edits after the save are lost on closing; the next start shows the save.
  Type(kNewGameUrlEdit, L"not saved");
  Close();
  Start();
  EXPECT_EQ(Text(kNewGameUrlEdit), L"http://游戏.example/新游戏.asp?a=1");
  EXPECT_EQ(Text(kWaitTimeEdit), L" 3000 ");
  EXPECT_EQ(Text(kSkinLibraryEdit), L"e:\\库\\SkinMagic.dll");
  EXPECT_EQ(Text(kSkinFolderEdit), skins + L"\\");
  EXPECT_TRUE(Checked(kSameAsSourceRadio));
  EXPECT_FALSE(Enabled(kOutputFolderEdit));
  EXPECT_TRUE(Checked(kUseSkinCheck));
  EXPECT_TRUE(Enabled(kSkinList));
  EXPECT_EQ(list_selection(), macos);
  // The restored selection shows its preview too.
  EXPECT_EQ(preview().cx, 20);
}

TEST_F(Settings_Page, NoSkinSelectedIsStoredAsMinusOneAndRestoresNoSelection) {
  make_skin_folder(L"skins");
  Start();
  Click(kUseSkinCheck);
  dialogs.folders.push_back(run_folder / L"skins");
  Click(kPickSkinFolderButton);
  Click(kSaveSettingsButton);
  EXPECT_EQ(Unscramble_Value(To_Ansi(Read_Ini_Value(config(), "Current_Skin", L"?"))), "-1");
  Close();
  Start();
  EXPECT_EQ(list_count(), 3);
  EXPECT_EQ(list_selection(), LB_ERR);
}

TEST_F(Settings_Page, LongStoredValuesAreReadWhole) {
  const std::wstring long_path = L"c:\\" + std::wstring(3000, L'x') + L"\\";
  WritePrivateProfileStringW(L"Configuration", L"Output_Path",
                             From_Ansi(Scramble_Value(To_Ansi(long_path))).c_str(), config().c_str());
  Start();
  EXPECT_EQ(Text(kOutputFolderEdit), long_path);
}

TEST_F(Settings_Page, RegistryWebSiteFillsTheLogoLinkBoxAndIsNeverWritten) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRegistryKey, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::wstring site = L"http://www.我的网站.cn/";
  RegSetValueExW(key, L"WebSite", 0, REG_SZ, reinterpret_cast<const BYTE*>(site.c_str()),
                 static_cast<DWORD>((site.size() + 1) * sizeof(wchar_t)));
  Start();
  EXPECT_EQ(Text(kLogoLinkEdit), site);
  EXPECT_FALSE(Enabled(kLogoLinkEdit));
  Click(kSaveSettingsButton);
  EXPECT_EQ(Read_Ini_Value(config(), "WebSite", L"absent"), L"absent");
  RegDeleteValueW(key, L"WebSite");
  RegCloseKey(key);
  Close();
  Start();
  EXPECT_EQ(Text(kLogoLinkEdit), L"http://www.tivolda.com/");
}

// A settings file that cannot be written: marked read-only (the save honours
// the mark even for an administrator, who could write the file anyway), a
// folder in its place, or a run folder that has gone.
TEST_F(Settings_Page, AValueWithoutAnAnsiFormIsNotSavedAndTheFileStaysAsItWas) {
  Write_File(config(), "[Configuration]\r\nWait_Time=kept\r\n");
  Start();
  for (const Form_Name control : {kNewGameUrlEdit, kOutputFolderEdit, kSkinFolderEdit}) {
    SCOPED_TRACE(To_Ansi(control.Text()));
    const std::wstring before = Text(control);
    Type(control, L"http://例子.example/😀");
    dialogs.messages.clear();
    Click(kSaveSettingsButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    std::wstring caption(control.Text());
    caption.resize(caption.size() - 3);  // without 编辑框
    EXPECT_EQ(dialogs.messages[0].text, caption + L" 含有系统代码页无法表示的字符，设置没有保存。");
    EXPECT_TRUE(dialogs.messages[0].style & MB_ICONERROR);
    EXPECT_EQ(Read_File(config()), "[Configuration]\r\nWait_Time=kept\r\n");
    Type(control, before);
  }
}

TEST_F(Settings_Page, ASettingsFileWithAByteOrderMarkIsSavedWithoutIt) {
  const std::string scrambled_wait = Scramble_Value("7000");
  for (const std::string& mark : {std::string("\xEF\xBB\xBF"), std::string("\xFF\xFE")}) {
    SCOPED_TRACE(mark.size());
    std::string text = "[Configuration]\r\nWait_Time=" + scrambled_wait + "\r\n";
    if (mark.size() == 2) {
      std::wstring wide = From_Ansi(text);
      text.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    }
    Write_File(config(), mark + text);
    Start();
    EXPECT_EQ(Text(kWaitTimeEdit), L"7000");
    Type(kWaitTimeEdit, L"8000");
    dialogs.messages.clear();
    Click(kSaveSettingsButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, L"保存完毕");
    const std::string bytes = Read_File(config());
    EXPECT_EQ(bytes.rfind("[Configuration]\r\n", 0), 0u) << bytes;
    const std::size_t wait = bytes.find("\r\nWait_Time=");
    ASSERT_NE(wait, std::string::npos) << bytes;
    const std::size_t value = wait + 12;
    EXPECT_EQ(Unscramble_Value(bytes.substr(value, bytes.find("\r\n", value) - value)), "8000") << bytes;
    Close();
    Start();
    EXPECT_EQ(Text(kWaitTimeEdit), L"8000");
    Close();
  }
}

TEST_F(Settings_Page, FailedSaveNamesTheSettingsFileAndDoesNotClaimSuccess) {
  enum class Obstacle { Read_Only, Folder, Gone };
  for (const Obstacle obstacle : {Obstacle::Read_Only, Obstacle::Folder, Obstacle::Gone}) {
    SCOPED_TRACE(static_cast<int>(obstacle));
    Start();
    const std::wstring file = config();
    if (obstacle == Obstacle::Read_Only) {
      Write_File(file, "[Configuration]\r\n");
      ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    if (obstacle == Obstacle::Folder) CreateDirectoryW(file.c_str(), nullptr);
    if (obstacle == Obstacle::Gone) main->Context().settings_file = run_folder / L"gone\\Config.cfg";
    dialogs.messages.clear();
    Click(kSaveSettingsButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text, L"保存完毕");
    EXPECT_NE(dialogs.messages[0].text.find(main->Context().settings_file), std::wstring::npos);
    EXPECT_NE(dialogs.messages[0].text.find(L"没有保存"), std::wstring::npos);
    EXPECT_TRUE(dialogs.messages[0].style & MB_ICONERROR);
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(file.c_str());
    DeleteFileW(file.c_str());
    Close();
  }
}

TEST_F(Settings_Page, FilePickersSetTheirOwnTitleNameAndFilterAndCancelChangesNothing) {
  struct Picker {
    Form_Name button;
    const wchar_t* title;
    const wchar_t* file_name;
    const wchar_t* filter;
    Form_Name target;
  };
  const Picker pickers[] = {
      {kPickIconButton, L"选择EXE文件图标文件", L"logo.ico", L"图标文件(*.ico)|*.ico", kIconEdit},
      {kPickLogoButton, L"选择Logo图片文件", L"logo.jpg", L"图片文件(*.jpg)|*.jpg", kLogoFileEdit},
      {kPickClickSoundButton, L"选择鼠标点击声音文件", L"click.wav", L"声音文件(*.wav)|*.wav", kClickSoundEdit},
      {kPickAdMovieButton, L"选择Flash广告文件", L"Loading.swf", L"Flash文件(*.swf)|*.swf", kAdMovieEdit},
      {kPickSkinLibraryButton, L"选择皮肤库文件", L"SkinMagic.dll", L"SkinMagic.dll", kSkinLibraryEdit},
  };
  Start();
  Click(kUseSkinCheck);
  for (const Picker& picker : pickers) {
    SCOPED_TRACE(To_Ansi(picker.button.Text()));
    const std::wstring chosen = std::wstring(L"e:\\选中\\") + picker.file_name;
    dialogs.files.push_back(chosen);
    dialogs.file_requests.clear();
    Click(picker.button);
    ASSERT_EQ(dialogs.file_requests.size(), 1u);
    EXPECT_EQ(dialogs.file_requests[0].title, picker.title);
    EXPECT_EQ(dialogs.file_requests[0].file_name, picker.file_name);
    EXPECT_EQ(dialogs.file_requests[0].filter, picker.filter);
    EXPECT_EQ(Text(picker.target), chosen);
    dialogs.files.push_back(std::nullopt);
    Click(picker.button);
    EXPECT_EQ(Text(picker.target), chosen);
  }
}

TEST_F(Settings_Page, CompilerFolderIsTakenOnlyWhenItHoldsTheCompiler) {
  const std::wstring with = run_folder / L"PureBasic";
  const std::wstring without = run_folder / L"Empty";
  CreateDirectoryW(with.c_str(), nullptr);
  CreateDirectoryW(without.c_str(), nullptr);
  Write_File(with + L"\\PBCompiler.exe", "MZ");
  Start();
  const std::wstring before = Text(kCompilerFolderEdit);
  dialogs.folders = {without, L""};
  Click(kPickCompilerFolderButton);
  Click(kPickCompilerFolderButton);
  EXPECT_EQ(Text(kCompilerFolderEdit), before);
  dialogs.folders = {with};
  Click(kPickCompilerFolderButton);
  EXPECT_EQ(Text(kCompilerFolderEdit), with + L"\\");
  ASSERT_EQ(dialogs.folder_titles.size(), 3u);
  EXPECT_EQ(dialogs.folder_titles[2], L"请选择编译器目录");
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Settings_Page, OutputFolderAndTheRadioButtons) {
  Start();
  dialogs.folders = {L"D:\\Out", L""};
  Click(kPickOutputFolderButton);
  EXPECT_EQ(Text(kOutputFolderEdit), L"D:\\Out");
  Click(kPickOutputFolderButton);
  EXPECT_EQ(Text(kOutputFolderEdit), L"D:\\Out");
  EXPECT_EQ(dialogs.folder_titles[0], L"请选择输出目录");

  Click(kSameAsSourceRadio);
  EXPECT_TRUE(Checked(kSameAsSourceRadio));
  EXPECT_FALSE(Checked(kOutputFolderRadio));
  EXPECT_FALSE(Enabled(kOutputFolderEdit));
  EXPECT_FALSE(Enabled(kPickOutputFolderButton));
  EXPECT_EQ(Text(kOutputFolderEdit), L"D:\\Out");
  Click(kOutputFolderRadio);
  EXPECT_FALSE(Checked(kSameAsSourceRadio));
  EXPECT_TRUE(Enabled(kOutputFolderEdit));
  EXPECT_TRUE(Enabled(kPickOutputFolderButton));
}

TEST_F(Settings_Page, SkinCheckBoxSwitchesTheWholeGroup) {
  Start();
  const Form_Name group[] = {kSkinGroup, kSkinLibraryEdit, kPickSkinLibraryButton, kSkinFolderEdit,
                            kPickSkinFolderButton, kSkinList, kSkinPreview};
  Click(kUseSkinCheck);
  for (const Form_Name name : group) EXPECT_TRUE(Enabled(name)) << To_Ansi(name.Text());
  Type(kSkinLibraryEdit, L"kept");
  Click(kUseSkinCheck);
  for (const Form_Name name : group) EXPECT_FALSE(Enabled(name)) << To_Ansi(name.Text());
  Click(kUseSkinCheck);
  EXPECT_EQ(Text(kSkinLibraryEdit), L"kept");
}

TEST_F(Settings_Page, SkinFolderScanAndPreviews) {
  const std::wstring skins = make_skin_folder(L"MagicSkins");
  Start();
  Click(kUseSkinCheck);
  dialogs.folders = {skins, skins, L""};
  Click(kPickSkinFolderButton);
  Click(kPickSkinFolderButton);  // the same folder twice lists each skin once
  EXPECT_EQ(Text(kSkinFolderEdit), skins + L"\\");
  auto entries = list_entries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::wstring>{L"Blue.smf", L"MacOS.smf", L"Plain.smf"}));
  EXPECT_EQ(list_selection(), LB_ERR);
  EXPECT_EQ(dialogs.folder_titles[0], L"请选择皮肤目录");

  Select_List_Entry(kSkinList, index_of(L"MacOS.smf"));
  EXPECT_EQ(preview().cx, 20);  // the JPEG
  EXPECT_EQ(preview().cy, 10);
  Select_List_Entry(kSkinList, index_of(L"Blue.smf"));
  EXPECT_EQ(preview().cx, 30);  // the GIF
  Select_List_Entry(kSkinList, index_of(L"Plain.smf"));
  EXPECT_EQ(preview().cx, 0);  // neither

  // Cancelling keeps folder, list and selection.
  Select_List_Entry(kSkinList, index_of(L"Blue.smf"));
  Click(kPickSkinFolderButton);
  EXPECT_EQ(Text(kSkinFolderEdit), skins + L"\\");
  EXPECT_EQ(list_count(), 3);
  EXPECT_EQ(list_selection(), index_of(L"Blue.smf"));
}

TEST_F(Settings_Page, StoredSkinFolderWithoutBackslashIsScannedAndKeptAsStored) {
  const std::wstring skins = make_skin_folder(L"s");
  WritePrivateProfileStringW(L"Configuration", L"Skin_Path", From_Ansi(Scramble_Value(To_Ansi(skins))).c_str(),
                             config().c_str());
  WritePrivateProfileStringW(L"Configuration", L"Current_Skin", From_Ansi(Scramble_Value("7")).c_str(),
                             config().c_str());
  Start();
  EXPECT_EQ(Text(kSkinFolderEdit), skins);
  EXPECT_EQ(list_count(), 3);
  EXPECT_EQ(list_selection(), LB_ERR);  // index outside the list
}

}  // namespace
}  // namespace tivolda::testing
