#include "skin_choice.hpp"

#include <string>
#include <vector>

#include "controls.hpp"
#include "picture.hpp"
#include "picture_box.hpp"
#include "settings_store.hpp"

namespace tivolda {
namespace {

// The whole file, or nothing when it cannot be opened for reading (others
// may read it meanwhile, not write it).
bool read_whole_file(const std::wstring& path, std::string& bytes) {
  const Unique_File file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  bytes.clear();
  std::vector<char> chunk(65536);
  DWORD got = 0;
  while (ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) && got > 0)
    bytes.append(chunk.data(), got);
  return true;
}

std::wstring selected_skin(HWND list) {
  const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return {};
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return {};
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  return std::wstring(text.data());
}

}  // namespace

void Toggle_Skin_Group(Generator_Context& context) {
  Enable_With_Children(context.form.Find(kSkinGroup),
                       Is_Checked(context.form.Find(kUseSkinCheck)));
}

void Pick_Skin_Folder(Generator_Context& context) {
  const std::wstring folder = context.dialogs.Browse_Folder(context.window, L"请选择皮肤目录");
  if (folder.empty()) return;
  HWND box = context.form.Find(kSkinFolderEdit);
  Set_Text(box, folder + L"\\");
  HWND list = context.form.Find(kSkinList);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  Scan_Skin_Folder(Text_Of(box), L".smf", list);
}

void Show_Skin_Preview(Generator_Context& context) {
  const std::wstring skin_file =
      Text_Of(context.form.Find(kSkinFolderEdit)) + selected_skin(context.form.Find(kSkinList));
  std::string bytes;
  Unique_Bitmap picture;
  if (read_whole_file(skin_file + L".jpg", bytes) || read_whole_file(skin_file + L".gif", bytes))
    picture = Decode_Picture(bytes);
  Set_Picture(context.form.Find(kSkinPreview), std::move(picture));
}

}  // namespace tivolda
