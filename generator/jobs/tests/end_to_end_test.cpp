// The whole road a user takes, under Wine: the real main window, the real
// command interpreter and the stand-in compiler built in this tree, with
// real media files in folders whose names hold blanks, "&" and Chinese (also
// "淺" and "嘰", whose second byte in code page 936 is "\"). The programs it
// writes are read back with the version API.
#include "handles.hpp"
#include "jobs_fixture.hpp"
#include "messages.hpp"

#include <memory>
#include <type_traits>
#include <vector>

namespace tivolda::testing {
namespace {

// A Linux path of this tree as the Windows programs see it (drive Z:).
std::string Windows_Path(std::string unix_path) {
  for (char& c : unix_path)
    if (c == '/') c = '\\';
  return "Z:" + unix_path;
}

// "【斯诺克台球】" and other text, in code page 936.
const char kSnookerIntro[] = "\xA1\xBE\xCB\xB9\xC5\xB5\xBF\xCB\xCC\xA8\xC7\xF2\xA1\xBF\r\n<p>intro</p>\r\n";
// "【桌球 & 台球】", its row's title "桌球 & 台球".
const char kPoolIntro[] = "\xA1\xBE\xD7\xC0\xC7\xF2 & \xCC\xA8\xC7\xF2\xA1\xBF<br>pool\r\n";

// A tiny PCM wave of silence.
std::string Wave_File() {
  std::string bytes;
  const auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i));
  };
  const std::uint32_t samples = 64;
  bytes += "RIFF";
  put(36 + samples, 4);
  bytes += "WAVEfmt ";
  put(16, 4); put(1, 2); put(1, 2); put(8000, 4); put(8000, 4); put(1, 2); put(8, 2);
  bytes += "data";
  put(samples, 4);
  bytes += std::string(samples, '\x80');
  return bytes;
}

// An uncompressed movie header of 8 bytes with no tags.
const char kMovie[] = "FWS\x06\x08\x00\x00\x00";

// A string of the program's version resource, in the neutral-language block
// that the generator's script declares.
std::string Version_String(const std::string& program, const wchar_t* name) {
  const std::wstring path = From_Ansi(program);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return "<no version resource>";
  std::vector<std::uint8_t> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return "<unreadable>";
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\000004b0\\") + name;
  if (!VerQueryValueW(block.data(), key.c_str(), &value, &length)) return "<missing>";
  return To_Ansi(static_cast<const wchar_t*>(value));
}

std::uint32_t Little_Endian(const std::uint8_t* bytes, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// How many images the program's icon group (id 1) lists, each found as an
// icon resource of the size the group gives; -1 without a whole group.
int Icon_Images_Of(const std::string& program) {
  const Unique_Module module(LoadLibraryExW(From_Ansi(program).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!module) return -1;
  const auto bytes_of = [&](WORD type, WORD id, DWORD* size) -> const std::uint8_t* {
    const HRSRC found = FindResourceW(module.get(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
    const HGLOBAL loaded = found ? LoadResource(module.get(), found) : nullptr;
    *size = found ? SizeofResource(module.get(), found) : 0;
    return loaded ? static_cast<const std::uint8_t*>(LockResource(loaded)) : nullptr;
  };
  DWORD size = 0;
  const std::uint8_t* group = bytes_of(14 /* RT_GROUP_ICON */, 1, &size);
  if (group == nullptr || size < 6) return -1;
  const int images = static_cast<int>(Little_Endian(group + 4, 2));
  if (size < 6 + 14u * static_cast<DWORD>(images)) return -1;
  for (int i = 0; i < images; ++i) {
    const std::uint8_t* entry = group + 6 + 14 * i;
    DWORD image_size = 0;
    const WORD id = static_cast<WORD>(Little_Endian(entry + 12, 2));
    if (bytes_of(3 /* RT_ICON */, id, &image_size) == nullptr || image_size != Little_Endian(entry + 8, 4)) {
      return -1;
    }
  }
  return images;
}

// How many images an .ico file holds.
int Icon_Images_In(const std::string& icon_bytes) {
  if (icon_bytes.size() < 6) return -1;
  return static_cast<int>(Little_Endian(reinterpret_cast<const std::uint8_t*>(icon_bytes.data()) + 4, 2));
}

// Whether the text holds the compiler's error on a line of the file:
// "Error in file "FILE"", then "Line N" and the message.
bool Holds_Line_Error(const std::string& text, const std::string& file, const std::string& message) {
  namespace m = pbc::messages;
  const std::string head = m::kErrorInFile + file + "\"\r\n" + m::kLine;
  const std::size_t at = text.find(head);
  if (at == std::string::npos) return false;
  const std::size_t digits = at + head.size();
  std::size_t end = digits;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return end > digits && text.compare(end, message.size() + 2, message + "\r\n") == 0;
}

class End_To_End : public Jobs_Test {
 protected:
  void SetUp() override {
    Jobs_Test::SetUp();
    icon = media + "game.ico";
    Make_Folders(media);
    Make_Folders(skins);
    Write_File(icon, Read_File(Windows_Path(TIVOLDA_TEST_ICON)));
    Write_File(media + "logo.jpg", Read_File(Windows_Path(TIVOLDA_TEST_LOGO)));
    Write_File(media + "click.wav", Wave_File());
    Write_File(media + "Loading.swf", std::string(kMovie, sizeof kMovie - 1));
    Write_File(media + "SkinMagic.dll", "MZ skin library placeholder");
    Write_File(skins + "MacOS.smf", "skin file placeholder");
    ASSERT_FALSE(Read_File(icon).empty()) << "no icon at " << TIVOLDA_TEST_ICON;
  }

  // The generator with the settings page filled as a user does it, pointed
  // at the compiler of this tree.
  void Start_Real_Generator() {
    Start_Generator();
    Type(kCompilerFolderEdit, From_Ansi(Windows_Path(TIVOLDA_COMPILER_FOLDER "/")));
    Type(kWebsiteNameEdit, L"门户 & 乐园");
    Type(kLogoLinkEdit, L"http://portal.example/");
    Type(kLogoFileEdit, From_Ansi(media + "logo.jpg"));
    Type(kClickSoundEdit, From_Ansi(media + "click.wav"));
    Type(kAdMovieEdit, From_Ansi(media + "Loading.swf"));
    Type(kWaitTimeEdit, L"3000");
    Type(kFileVersionEdit, L"3,1,4,1");
    Type(kSkinLibraryEdit, From_Ansi(media + "SkinMagic.dll"));
  }

  // Ticks the skin box and chooses the one skin of the skin folder.
  void Choose_Skin() {
    if (!Checked(kUseSkinCheck)) Click(kUseSkinCheck);
    dialogs.folders.push_back(From_Ansi(skins.substr(0, skins.size() - 1)));
    Click(kPickSkinFolderButton);
    Select_List_Entry(kSkinList, 0);
  }

  // A single build of the game with the title, the question answered No.
  void Build_Single(const std::string& game, const std::wstring& title) {
    dialogs.files.push_back(From_Ansi(game));
    Click(kBrowseButton);
    Type(kTitleEdit, title);
    Type(kIntroEdit, L"<b>介绍</b>");
    dialogs.messages.clear();
    dialogs.message_answers.push_back(IDNO);
    Click(kSingleBuildButton);
  }

  // What the output box shows for a game that the compiler built: its log
  // without the three header lines, framed.
  static std::string Success_Log(const Build_Paths& paths, const std::string& lead) {
    namespace m = pbc::messages;
    std::string log;
    for (const char* line : m::kHeader) log += std::string(line) + "\r\n";
    for (const std::string& line : {m::kLoading + paths.player_source, std::string(m::kChecking),
                                    std::string(m::kResources), m::kWriting + paths.program,
                                    std::string(m::kSuccess)}) {
      log += line + "\r\n";
    }
    return lead + Framed_Compiler_Log(log);
  }

  // The program's file properties: title, company and version.
  static void Expect_Properties(const std::string& program, const std::string& title, const std::string& company) {
    SCOPED_TRACE(program);
    EXPECT_EQ(Version_String(program, L"FileDescription"), title);
    EXPECT_EQ(Version_String(program, L"ProductName"), title);
    EXPECT_EQ(Version_String(program, L"CompanyName"), company);
    EXPECT_EQ(Version_String(program, L"FileVersion"), "3,1,4,1");
    EXPECT_EQ(Version_String(program, L"ProductVersion"), "3,1,4,1");
  }

  // Only the given files stay in the game's folder, once the delete run is over.
  bool Only_Left(const std::string& game, std::set<std::string> names) {
    names.insert(File_Name_Of(game));
    return Eventually([&] { return Files_In(Folder_Of(game)) == names; });
  }

  std::string media = scratch.Path() + Ansi(L"素材 & 图片\\");
  std::string skins = scratch.Path() + Ansi(L"皮肤 & 主题\\");
  const std::string company_single = Ansi(L"门户 & 乐园(http://portal.example/)");
  const std::string company_batch = "http://portal.example/";
};

TEST_F(End_To_End, SingleBuildsOfBothVariantsMakeProgramsWithTheirProperties) {
  const std::string game = Place_Game(L"单个 & 游戏", L"snooker game");
  Start_Real_Generator();

  // Plain, beside the game.
  Build_Single(game, L"斯诺克 \"台球\" & 1\\ 淺");
  const Build_Paths plain = Paths_Of(game);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, Finished_Question(Folder_Of(game)));
  EXPECT_EQ(Output(), Success_Log(plain, ""));
  EXPECT_TRUE(Only_Left(game, {File_Name_Of(plain.program)}));
  Expect_Properties(plain.program, Ansi(L"斯诺克 \"台球\" & 1\\ 淺"), company_single);
  EXPECT_EQ(Icon_Images_Of(plain.program), Icon_Images_In(Read_File(icon)));

  // With a skin, into an output folder that does not exist yet.
  const std::string output_folder = scratch.Path() + Ansi(L"发布 & 输出\\一");
  Click(kOutputFolderRadio);
  Type(kOutputFolderEdit, From_Ansi(output_folder));
  Choose_Skin();
  Type(kCompilerOutputBox, L"");
  Build_Single(game, L"皮肤 版");
  Build_Paths skinned = plain;
  skinned.program = output_folder + "\\" + Base_Name_Of(game) + ".exe";
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, Finished_Question(output_folder + "\\"));
  EXPECT_EQ(Output(), Success_Log(skinned, ""));
  EXPECT_TRUE(Only_Left(game, {File_Name_Of(plain.program)}));  // the plain build's program
  Expect_Properties(skinned.program, Ansi(L"皮肤 版"), company_single);
  EXPECT_EQ(Icon_Images_Of(skinned.program), Icon_Images_In(Read_File(icon)));
  // The skinned player carries the skin library and file; the plain one not.
  const std::string skinned_bytes = Read_File(skinned.program);
  const std::string plain_bytes = Read_File(plain.program);
  for (const char* skin_part : {"MZ skin library placeholder", "skin file placeholder"}) {
    EXPECT_NE(skinned_bytes.find(skin_part), std::string::npos) << skin_part;
    EXPECT_EQ(plain_bytes.find(skin_part), std::string::npos) << skin_part;
  }
}

TEST_F(End_To_End, BatchOfTwoRowsMakesProgramsTitledByTheirIntroductions) {
  const std::string games[] = {
      Place_Game(L"游戏 & 合集", L"snooker", kSnookerIntro),
      Place_Game(L"游戏 & 合集\\第二 组 100% (^) 淺", L"pool & more 嘰", kPoolIntro),
  };
  // The output folder in the form of the default, with its "\": the program
  // paths hold a doubled separator.
  const std::string output_folder = scratch.Path() + Ansi(L"发布 & 批量\\");
  Start_Real_Generator();
  Choose_Skin();
  Click(kOutputFolderRadio);
  Type(kOutputFolderEdit, From_Ansi(output_folder));
  for (const std::string& game : games) Add_Row(game);
  EXPECT_EQ(List().Title(0), L"斯诺克台球");
  EXPECT_EQ(List().Title(1), L"桌球 & 台球");
  ASSERT_TRUE(Build_All_Rows());

  std::vector<Build_Paths> paths;
  for (const std::string& game : games) {
    paths.push_back(Derive_Build_Paths(game, Output_Mode::Output_Folder, output_folder, Base_Name_Of(game),
                                       [](const std::string&) { return true; }));
    EXPECT_EQ(paths.back().program, output_folder + "\\" + Base_Name_Of(game) + ".exe");
  }
  EXPECT_EQ(List().Status(0), kStatusDone);
  EXPECT_EQ(List().Status(1), kStatusDone);
  EXPECT_EQ(Output(), Success_Log(paths[0], "\r\n") + Success_Log(paths[1], "\r\n"));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, Finished_Question(paths[1].program_folder));
  const std::string titles[] = {Ansi(L"斯诺克台球"), Ansi(L"桌球 & 台球")};
  for (int row = 0; row < 2; ++row) {
    // Beside the game only the user's files stay.
    EXPECT_TRUE(Only_Left(games[row], {Base_Name_Of(games[row]) + ".htm"})) << games[row];
    Expect_Properties(paths[row].program, titles[row], company_batch);
    EXPECT_EQ(Icon_Images_Of(paths[row].program), Icon_Images_In(Read_File(icon)));
  }
}

TEST_F(End_To_End, MissingLogoShowsTheCompilersErrorAndFailsTheGame) {
  // The compiler makes no program: the batch row fails and the single build
  // shows its failure message; the compiler's error says what went wrong.
  const std::string game = Place_Game(L"坏 & 设置", L"no logo", kSnookerIntro);
  Start_Real_Generator();
  const std::string missing = media + "gone.jpg";
  Type(kLogoFileEdit, From_Ansi(missing));
  const std::string error = ": IncludeBinary: the file \"" + missing + "\" can't be opened.";
  const Build_Paths paths = Paths_Of(game);

  Add_Row(game);
  ASSERT_TRUE(Build_All_Rows());
  EXPECT_EQ(List().Status(0), kStatusFailed);
  EXPECT_TRUE(Holds_Line_Error(Output(), paths.player_source, error)) << Output();
  EXPECT_EQ(Output().find(pbc::messages::kSuccess), std::string::npos);
  EXPECT_TRUE(Only_Left(game, {Base_Name_Of(game) + ".htm"}));

  Type(kCompilerOutputBox, L"");
  Build_Single(game, L"没有 标志");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, L"失败，请检查相关设置 ！");
  EXPECT_TRUE(Holds_Line_Error(Output(), paths.player_source, error)) << Output();
  EXPECT_FALSE(File_Exists(paths.program));
  EXPECT_TRUE(Only_Left(game, {Base_Name_Of(game) + ".htm"}));
}

TEST_F(End_To_End, MissingCompilerFolderFailsTheRowAndKeepsTheOlderProgram) {
  const std::string game = Place_Game(L"没有 编译器", L"no compiler", kSnookerIntro);
  const Build_Paths paths = Paths_Of(game);
  Write_File(paths.program, "an older program");
  Start_Real_Generator();
  Type(kCompilerFolderEdit, From_Ansi(scratch.Path() + Ansi(L"不存在\\")));
  Add_Row(game);
  ASSERT_TRUE(Build_All_Rows());
  EXPECT_EQ(List().Status(0), kStatusFailed);
  EXPECT_EQ(Read_File(paths.program), "an older program");
  EXPECT_TRUE(Only_Left(game, {Base_Name_Of(game) + ".htm", File_Name_Of(paths.program)}));
}

TEST_F(End_To_End, SameGameInFourRowsIsBuiltWholeEachTime) {
  // Each row's compile writes the files that the row before has just had
  // deleted.
  const std::string game = Place_Game(L"四 次 & 游戏", L"four times", kSnookerIntro);
  Start_Real_Generator();
  for (int row = 0; row < 4; ++row) Add_Row(game);
  ASSERT_TRUE(Build_All_Rows());
  const Build_Paths paths = Paths_Of(game);
  for (int row = 0; row < 4; ++row) EXPECT_EQ(List().Status(row), kStatusDone);
  const std::string log = Success_Log(paths, "\r\n");
  EXPECT_EQ(Output(), log + log + log + log);
  EXPECT_TRUE(Only_Left(game, {File_Name_Of(paths.program), Base_Name_Of(game) + ".htm"}));
  Expect_Properties(paths.program, Ansi(L"斯诺克台球"), company_batch);
}

// A first start without a settings file: the default compiler folder and
// media (d:\Pelidrome\..., drive D: being dist/ in the bench) and the default
// output folder build a player with nothing set by hand.
TEST_F(End_To_End, FirstStartDefaultsBuildAPlayer) {
  const std::string game = Place_Game(L"默认 设置", L"first build");
  Start();
  main->Context().compile_timing = kQuick;
  Build_Single(game, L"第一个游戏");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  const std::string program = "C:\\Release\\\\" + Base_Name_Of(game) + ".exe";
  EXPECT_NE(Output().find(pbc::messages::kSuccess), std::string::npos) << Output();
  EXPECT_EQ(Version_String(program, L"ProductName"), Ansi(L"第一个游戏"));
  EXPECT_EQ(Version_String(program, L"FileVersion"), "2,0,0,0");
  EXPECT_EQ(Icon_Images_Of(program), Icon_Images_In(Read_File("D:\\Pelidrome\\Res\\Logo.ICO")));
  DeleteFileA(program.c_str());
}

}  // namespace
}  // namespace tivolda::testing
