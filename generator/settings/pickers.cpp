#include "pickers.hpp"

#include "controls.hpp"

namespace tivolda {
namespace {

// clang-format off
constexpr File_Picker_Row kRows[] = {
  {kPickIconButton,         L"选择EXE文件图标文件",   L"logo.ico",      L"图标文件(*.ico)|*.ico",    kIconEdit},
  {kPickLogoButton,         L"选择Logo图片文件",      L"logo.jpg",      L"图片文件(*.jpg)|*.jpg",    kLogoFileEdit},
  {kPickClickSoundButton,   L"选择鼠标点击声音文件",  L"click.wav",     L"声音文件(*.wav)|*.wav",    kClickSoundEdit},
  {kPickAdMovieButton,      L"选择Flash广告文件",     L"Loading.swf",   L"Flash文件(*.swf)|*.swf",   kAdMovieEdit},
  {kPickSkinLibraryButton,  L"选择皮肤库文件",        L"SkinMagic.dll", L"SkinMagic.dll",            kSkinLibraryEdit},
};
// clang-format on

void enable_output_folder(const Main_Form& form, bool enabled) {
  Enable(form.Find(kOutputFolderEdit), enabled);
  Enable(form.Find(kPickOutputFolderButton), enabled);
}

}  // namespace

File_Picker_Table File_Pickers() { return File_Picker_Table{kRows, sizeof kRows / sizeof kRows[0]}; }

void Pick_File(Generator_Context& context, const File_Picker_Row& row) {
  File_Dialog& dialog = context.file_dialog;
  dialog.Set_Title(row.title);
  dialog.Set_File_Name(row.file_name);
  dialog.Set_Filter(row.filter);
  if (!dialog.Open(context.dialogs, context.window)) return;
  Set_Text(context.form.Find(row.target), dialog.File_Name());
}

void Pick_Compiler_Folder(Generator_Context& context) {
  const std::wstring folder = context.dialogs.Browse_Folder(context.window, L"请选择编译器目录");
  if (folder.empty()) return;
  // The file system compares names without regard to case.
  const DWORD attributes = GetFileAttributesW((folder + L"\\pbcompiler.exe").c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  Set_Text(context.form.Find(kCompilerFolderEdit), folder + L"\\");
}

void Pick_Output_Folder(Generator_Context& context) {
  const std::wstring folder = context.dialogs.Browse_Folder(context.window, L"请选择输出目录");
  if (folder.empty()) return;
  Set_Text(context.form.Find(kOutputFolderEdit), folder);
}

void Choose_Same_As_Source(Generator_Context& context) {
  if (Is_Checked(context.form.Find(kSameAsSourceRadio))) enable_output_folder(context.form, false);
}

void Choose_Output_Folder(Generator_Context& context) {
  if (Is_Checked(context.form.Find(kOutputFolderRadio))) enable_output_folder(context.form, true);
}

}  // namespace tivolda
