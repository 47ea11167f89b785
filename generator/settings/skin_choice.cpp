#include "skin_choice.hpp"

#include <string>
#include <vector>

#include "controls.hpp"
#include "picture.hpp"
#include "picture_box.hpp"
#include "settings_store.hpp"
#include "whole_file.hpp"

namespace tivolda {
namespace {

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
  Unique_Bitmap picture;
  std::optional<std::string> bytes = Read_File(skin_file + L".jpg");
  if (!bytes) bytes = Read_File(skin_file + L".gif");
  if (bytes) picture = Decode_Picture(*bytes);
  Set_Picture(context.form.Find(kSkinPreview), std::move(picture));
}

}  // namespace tivolda
