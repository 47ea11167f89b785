#include "skin_text.hpp"

#include <cstddef>

namespace tivolda::skins {
namespace {

constexpr std::string_view kHeaderSection = "Skin";
constexpr std::string_view kFormat = "1";

bool Same_Letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

int Hex_Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::uint8_t> Parse_Byte(std::string_view text) {
  text = Trim(text);
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

// A window style section as it is read: colours may come in any order.
struct Pending_Style {
  std::string section;
  std::optional<Rgb> caption, caption_inactive, caption_text, frame;
};

// The inactive caption, when a skin gives none: the caption halfway to grey.
Rgb Faded(Rgb colour) {
  auto half = [](std::uint8_t c) { return static_cast<std::uint8_t>((c + 160) / 2); };
  return {half(colour.red), half(colour.green), half(colour.blue)};
}

struct Colour_Key {
  std::string_view key;
  std::optional<Rgb> Pending_Style::*field;
};
constexpr Colour_Key kColourKeys[] = {
    {"Caption", &Pending_Style::caption},
    {"CaptionInactive", &Pending_Style::caption_inactive},
    {"CaptionText", &Pending_Style::caption_text},
    {"Frame", &Pending_Style::frame},
};

}  // namespace

const Window_Style* Skin_Sheet::Find(std::string_view section) const {
  for (const auto& [section_name, style] : styles)
    if (Same_Letters(section_name, section)) return &style;
  return nullptr;
}

std::optional<Rgb> Parse_Colour(std::string_view text) {
  text = Trim(text);
  if (text.size() == 7 && text[0] == '#') {
    std::uint8_t bytes[3] = {};
    for (int i = 0; i < 3; ++i) {
      const int high = Hex_Digit(text[static_cast<std::size_t>(1 + 2 * i)]);
      const int low = Hex_Digit(text[static_cast<std::size_t>(2 + 2 * i)]);
      if (high < 0 || low < 0) return std::nullopt;
      bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Rgb{bytes[0], bytes[1], bytes[2]};
  }
  const std::size_t first = text.find(',');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find(',', first + 1);
  if (second == std::string_view::npos || text.find(',', second + 1) != std::string_view::npos) return std::nullopt;
  const auto red = Parse_Byte(text.substr(0, first));
  const auto green = Parse_Byte(text.substr(first + 1, second - first - 1));
  const auto blue = Parse_Byte(text.substr(second + 1));
  if (!red || !green || !blue) return std::nullopt;
  return Rgb{*red, *green, *blue};
}

Skin_Parse Parse_Skin_Text(std::string_view text) {
  if (text.size() > kMaxSkinTextBytes) return {std::nullopt, "skin text too large"};
  Skin_Sheet sheet;
  bool in_header = false;
  bool format_seen = false;
  std::vector<Pending_Style> pending;
  int line_number = 0;
  auto fail = [&line_number](const std::string& why) {
    return Skin_Parse{std::nullopt, "line " + std::to_string(line_number) + ": " + why};
  };
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) return fail("bad section heading");
      const std::string_view section = Trim(line.substr(1, line.size() - 2));
      in_header = Same_Letters(section, kHeaderSection);
      if (!in_header) {
        for (const Pending_Style& style : pending)
          if (Same_Letters(style.section, section)) return fail("section given twice");
        pending.push_back({std::string(section), {}, {}, {}, {}});
      }
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail("expected key=value");
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (in_header) {
      if (Same_Letters(key, "Format")) {
        if (value != kFormat) return fail("unknown format " + std::string(value));
        format_seen = true;
      } else if (Same_Letters(key, "Name")) {
        sheet.name = std::string(value);
      }
      continue;
    }
    if (pending.empty()) return fail("key outside a section");
    for (const Colour_Key& colour_key : kColourKeys) {
      if (!Same_Letters(key, colour_key.key)) continue;
      const auto colour = Parse_Colour(value);
      if (!colour) return fail("bad colour " + std::string(value));
      pending.back().*(colour_key.field) = colour;
    }
    // Keys of later formats are passed over.
  }
  if (!format_seen) return {std::nullopt, "no [Skin] section with Format=1"};
  for (const Pending_Style& style : pending) {
    if (!style.caption || !style.caption_text || !style.frame)
      return {std::nullopt, "section [" + style.section + "] lacks Caption, CaptionText or Frame"};
    sheet.styles.emplace_back(style.section,
                              Window_Style{*style.caption, style.caption_inactive.value_or(Faded(*style.caption)),
                                           *style.caption_text, *style.frame});
  }
  if (sheet.styles.empty()) return {std::nullopt, "no window style"};
  return {std::move(sheet), {}};
}

}  // namespace tivolda::skins
