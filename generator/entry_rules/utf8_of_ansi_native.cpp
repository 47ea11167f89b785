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

std::string Ansi_Of_Utf8(std::string_view utf8) {
  const iconv_t handle = iconv_open("CP936", "UTF-8");
  if (handle == reinterpret_cast<iconv_t>(-1)) return {};
  struct Closer {
    iconv_t handle;
    ~Closer() { iconv_close(handle); }
  } closer{handle};

  std::string out(utf8.size() + 4, '\0');  // never more bytes than in UTF-8
  char* in_at = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  while (in_left > 0) {
    if (iconv(handle, &in_at, &in_left, &out_at, &out_left) != static_cast<std::size_t>(-1)) break;
    if (out_left == 0) break;
    // A character the code page lacks, or a broken sequence: one "?" for it.
    *out_at++ = '?';
    --out_left;
    ++in_at;
    --in_left;
    while (in_left > 0 && (static_cast<unsigned char>(*in_at) & 0xC0) == 0x80) {
      ++in_at;
      --in_left;
    }
  }
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace tivolda
