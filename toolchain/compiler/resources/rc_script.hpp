// The version resource script: '#define' lines and one VERSIONINFO
// statement with its fixed part, a StringFileInfo block and a VarFileInfo
// block. Any other resource statement is refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pbc {

struct String_Table {
  std::string key;  // "000004b0": language and code page in hexadecimal
  std::vector<std::pair<std::string, std::string>> values;  // name, text (script bytes, escapes resolved)
};

struct Version_Info {
  std::uint16_t id = 1;
  std::uint32_t file_version_ms = 0, file_version_ls = 0;
  std::uint32_t product_version_ms = 0, product_version_ls = 0;
  std::uint32_t flags_mask = 0, flags = 0, os = 0, type = 0, subtype = 0;
  std::vector<String_Table> string_tables;
  std::vector<std::uint16_t> translations;  // language, code page, ...
};

// Throws Compile_Error (line of the script) on any fault. Text bytes are
// in the ANSI code page; a double-byte character is never split at '\'.
Version_Info Parse_Version_Script(std::string_view script);

}  // namespace pbc
