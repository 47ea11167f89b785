#include "version_script.hpp"

#include "file_bytes.hpp"
#include "portal_fields.hpp"

namespace tivolda {
namespace {

// The version field, which names a refused version.
constexpr const Portal_Field& kVersion = Field_Of(&Player_Settings::version);

// What goes between a line's two fixed parts.
enum class Fill { None, Version, Title, Company };

struct Script_Line {
  std::string_view before;
  Fill fill;
  std::string_view after;
};

// The script, line by line; lines are separated by CR LF, the last has none.
constexpr Script_Line kScriptLines[] = {
    {"#define VOS_UNKNOWN  0x00000000", Fill::None, ""},
    {"#define VFT_APP  1", Fill::None, ""},
    {"", Fill::None, ""},
    {"1 VERSIONINFO", Fill::None, ""},
    {"FILEVERSION ", Fill::Version, ""},
    {"PRODUCTVERSION ", Fill::Version, ""},
    {"FILEOS VOS_UNKNOWN", Fill::None, ""},
    {"FILETYPE VFT_APP", Fill::None, ""},
    {"{", Fill::None, ""},
    {"  BLOCK \"StringFileInfo\"", Fill::None, ""},
    {"    {", Fill::None, ""},
    {"    BLOCK \"000004b0\"", Fill::None, ""},
    {"    {", Fill::None, ""},
    {"      VALUE \"CompanyName\", \"", Fill::Company, "\\0\""},
    {"      VALUE \"ProductName\", \"", Fill::Title, "\\0\""},
    {"      VALUE \"ProductVersion\", \"", Fill::Version, "\\0\""},
    {"      VALUE \"FileVersion\", \"", Fill::Version, "\\0\""},
    {"      VALUE \"FileDescription\", \"", Fill::Title, "\\0\""},
    {"      VALUE \"InternalName\", \"", Fill::Title, "\\0\""},
    {"      VALUE \"OriginalFilename\", \"", Fill::Title, ".exe\\0\""},
    {"    }", Fill::None, ""},
    {"  }  BLOCK \"VarFileInfo\"", Fill::None, ""},
    {"  {", Fill::None, ""},
    {"    VALUE \"Translation\", 0x0000, 0x4b0", Fill::None, ""},
    {"  }", Fill::None, ""},
    {"}", Fill::None, ""},
};

bool is_version_text(std::string_view version) {
  for (const char c : version)
    if (!((c >= '0' && c <= '9') || c == ',' || c == ' ' || c == '.')) return false;
  return true;
}

std::string octal_escape(unsigned char byte) {
  std::string escape = "\\";
  escape += static_cast<char>('0' + ((byte >> 6) & 7));
  escape += static_cast<char>('0' + ((byte >> 3) & 7));
  escape += static_cast<char>('0' + (byte & 7));
  return escape;
}

}  // namespace

std::string Resource_String(std::string_view value, LeadBytePredicate is_lead) {
  std::string out;
  // Whether the last character written was a double-byte one whose trail
  // byte is "\". A resource compiler that does not know double-byte
  // characters reads that byte as the start of an escape, so a "\" or a
  // double quote right after it is written as an octal escape, which both
  // kinds of reader take as text.
  bool after_trail_backslash = false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    const bool follows_trail = after_trail_backslash;
    after_trail_backslash = false;
    if (Double_Byte_At(value, i, is_lead)) {
      out += value.substr(i, 2);
      after_trail_backslash = value[i + 1] == '\\';
      ++i;
    } else if (is_lead(byte)) {
      out += octal_escape(byte);  // a lead byte without its trail byte
    } else if (byte == '"') {
      out += follows_trail ? octal_escape(byte) : std::string("\"\"");
    } else if (byte == '\\') {
      out += follows_trail ? octal_escape(byte) : std::string("\\\\");
    } else if (byte < 32) {
      out += octal_escape(byte);
    } else {
      out += value[i];
    }
  }
  return out;
}

Generated_Text Version_Script_Text(std::string_view title, std::string_view version, std::string_view company,
                                   LeadBytePredicate is_lead) {
  if (!is_version_text(version))
    return {{}, Refuse(kVersion.key, kVersion.caption, Refusal_Reason::Unsafe_Version)};

  const std::string v(version);
  const std::string t = Resource_String(title, is_lead);
  const std::string c = Resource_String(company, is_lead);
  std::string text;
  for (const auto& line : kScriptLines) {
    if (&line != kScriptLines) text += "\r\n";
    text += line.before;
    switch (line.fill) {
      case Fill::None: break;
      case Fill::Version: text += v; break;
      case Fill::Title: text += t; break;
      case Fill::Company: text += c; break;
    }
    text += line.after;
  }
  return {text, std::nullopt};
}

Write_Outcome Write_Version_Script(const std::string& path, std::string_view title, std::string_view version,
                                   std::string_view company) {
  Generated_Text script = Version_Script_Text(title, version, company);
  if (script.refusal) return {false, script.refusal};
  return {Write_File_Bytes(path, script.text), std::nullopt};
}

}  // namespace tivolda
