#include "utf8_of_ansi.hpp"

#include <iconv.h>

namespace tivolda {

std::optional<std::string> Utf8_Of_Ansi(std::string_view ansi) {
  const iconv_t handle = iconv_open("UTF-8", "CP936");
  if (handle == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // The conversion state goes with the call.
  struct Closer {
    iconv_t handle;
    ~Closer() { iconv_close(handle); }
  } closer{handle};

  std::string out(ansi.size() * 3 + 4, '\0');  // at most three UTF-8 bytes per ANSI byte
  char* in_at = const_cast<char*>(ansi.data());
  std::size_t in_left = ansi.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  if (iconv(handle, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) || in_left != 0)
    return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace tivolda
