#include "version_resource.hpp"

namespace pbc {
namespace {

class Writer {
 public:
  std::vector<std::uint8_t> bytes;

  void Word(std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void Dword(std::uint32_t v) {
    Word(static_cast<std::uint16_t>(v & 0xFFFF));
    Word(static_cast<std::uint16_t>(v >> 16));
  }
  void Text(const std::u16string& s) {  // with its terminating zero
    for (char16_t c : s) Word(static_cast<std::uint16_t>(c));
    Word(0);
  }
  void Align() {
    while (bytes.size() % 4 != 0) bytes.push_back(0);
  }
  void Patch_Word(std::size_t at, std::uint16_t v) {
    bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }

  // node := wLength wValueLength wType szKey padding [value padding] children
  // Opens a node; returns its start for Close_Node.
  std::size_t Open_Node(const std::u16string& key, std::uint16_t value_length, std::uint16_t type) {
    Align();
    const std::size_t start = bytes.size();
    Word(0);
    Word(value_length);
    Word(type);
    Text(key);
    Align();
    return start;
  }
  void Close_Node(std::size_t start) {
    Patch_Word(start, static_cast<std::uint16_t>(bytes.size() - start));
  }
};

}  // namespace

std::vector<std::uint8_t> Build_Version_Resource(const Version_Info& info, const To_Utf16& convert) {
  Writer w;
  const std::size_t root = w.Open_Node(u"VS_VERSION_INFO", 52, 0);
  w.Dword(0xFEEF04BD);  // signature
  w.Dword(0x00010000);  // structure version
  w.Dword(info.file_version_ms);
  w.Dword(info.file_version_ls);
  w.Dword(info.product_version_ms);
  w.Dword(info.product_version_ls);
  w.Dword(info.flags_mask);
  w.Dword(info.flags);
  w.Dword(info.os);
  w.Dword(info.type);
  w.Dword(info.subtype);
  w.Dword(0);  // date
  w.Dword(0);

  if (!info.string_tables.empty()) {
    const std::size_t sfi = w.Open_Node(u"StringFileInfo", 0, 1);
    for (const String_Table& table : info.string_tables) {
      const std::size_t st = w.Open_Node(convert(table.key), 0, 1);
      for (const auto& [name, text] : table.values) {
        const std::u16string value = convert(text);
        const std::size_t node = w.Open_Node(convert(name), static_cast<std::uint16_t>(value.size() + 1), 1);
        w.Text(value);
        w.Close_Node(node);
      }
      w.Close_Node(st);
    }
    w.Close_Node(sfi);
  }
  if (!info.translations.empty()) {
    const std::size_t vfi = w.Open_Node(u"VarFileInfo", 0, 1);
    const std::size_t var = w.Open_Node(u"Translation", static_cast<std::uint16_t>(info.translations.size() * 2), 0);
    for (std::uint16_t t : info.translations) w.Word(t);
    w.Close_Node(var);
    w.Close_Node(vfi);
  }
  w.Close_Node(root);
  return std::move(w.bytes);
}

}  // namespace pbc
