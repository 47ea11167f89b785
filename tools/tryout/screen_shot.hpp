// A picture of the whole screen, as the user sees it, saved as a BMP file.
#pragma once

#include <string>

namespace tryout {

bool Save_Screen_Shot(const std::wstring& bmp_path);

}  // namespace tryout
