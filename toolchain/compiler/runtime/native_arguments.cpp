#include "native_arguments.hpp"

#include "ast.hpp"
#include "text_functions.hpp"
#include "utf_text.hpp"

#include <cstring>

namespace pbc {

Native_Arguments::~Native_Arguments() {
  for (std::uintptr_t b : bstrs_) host_.Free_Bstr(b);
}

void Native_Arguments::Add_Wide(std::uint64_t bits) {
  if (sizeof(std::uintptr_t) >= 8) {
    words_.push_back(static_cast<std::uintptr_t>(bits));
  } else {
    words_.push_back(static_cast<std::uintptr_t>(bits & 0xFFFFFFFFu));
    words_.push_back(static_cast<std::uintptr_t>(bits >> 32));
  }
}

bool Native_Arguments::Add(const std::string& type, const Value& v) {
  if (Same_Name(type, "p-variant")) return false;
  if (Same_Name(type, "d")) {
    const double d = v.As_Float();
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, 8);
    Add_Wide(bits);
    return true;
  }
  if (Same_Name(type, "f")) {
    const float f = static_cast<float>(v.As_Float());
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    words_.push_back(bits);
    return true;
  }
  if (Same_Name(type, "q")) {
    Add_Wide(static_cast<std::uint64_t>(v.As_Number()));
    return true;
  }
  if (!v.Is_Text()) {
    words_.push_back(static_cast<std::uintptr_t>(v.As_Number()));
    return true;
  }
  if (Same_Name(type, "p-bstr")) {
    const std::uintptr_t b = host_.Make_Bstr(v.text);
    bstrs_.push_back(b);
    words_.push_back(b);
    return true;
  }
  if (Same_Name(type, "p-ascii") || Same_Name(type, "p-utf8")) {
    bytes_.push_back(Same_Name(type, "p-ascii") ? host_.To_Ansi(v.text) : Utf16_To_Utf8(v.text));
    words_.push_back(reinterpret_cast<std::uintptr_t>(bytes_.back().c_str()));
    return true;
  }
  texts_.push_back(v.text);
  words_.push_back(reinterpret_cast<std::uintptr_t>(texts_.back().c_str()));
  return true;
}

}  // namespace pbc
