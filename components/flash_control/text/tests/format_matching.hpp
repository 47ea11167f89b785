// Test helpers: a Format_Change built property by property, and the check
// that a format has every property a change sets.
#pragma once

#include <string>

#include "styled_text.hpp"
#include "unicode.hpp"

namespace tivolda::flash::testing {

struct Fmt {
  Format_Change c;
  Fmt& font(std::string v) { return c.font = std::move(v), *this; }
  Fmt& size_px(int v) { return c.size = v * 20, *this; }
  Fmt& color(Rgba v) { return c.color = v, *this; }
  Fmt& bold(bool v = true) { return c.bold = v, *this; }
  Fmt& italic(bool v = true) { return c.italic = v, *this; }
  Fmt& underline(bool v = true) { return c.underline = v, *this; }
  Fmt& align(Align v) { return c.align = v, *this; }
  Fmt& bullet(bool v = true) { return c.bullet = v, *this; }
  Fmt& left_margin(int twips) { return c.left_margin = twips, *this; }
  Fmt& indent(int twips) { return c.indent = twips, *this; }
  Fmt& leading(int twips) { return c.leading = twips, *this; }
  Fmt& tab_stops(std::vector<std::int32_t> v) { return c.tab_stops = std::move(v), *this; }
  Fmt& url(std::string v) { return c.url = std::move(v), *this; }
  Fmt& target(std::string v) { return c.target = std::move(v), *this; }
};

inline bool Has_All(const Text_Format& format, const Format_Change& wanted) {
  Format_Change kept = wanted;
  kept.Keep_Common(Format_Change::All_Of(format));
  return kept == wanted;
}

struct Run_Want {
  std::string text;  // UTF-8
  Fmt format;
};

// The styled text's runs as "text|text|..." with each run checked against its wanted format.
inline ::testing::AssertionResult Runs_Match(const Styled_Text& styled, const std::vector<Run_Want>& wanted) {
  std::size_t at = 0;
  if (styled.runs().size() != wanted.size()) {
    std::string got;
    for (const auto& run : styled.runs()) {
      got += "[" + Utf8_From_Utf16(styled.text().substr(at, run.length)) + "]";
      at += run.length;
    }
    return ::testing::AssertionFailure() << wanted.size() << " runs wanted, got " << styled.runs().size() << ": " << got;
  }
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const auto& run = styled.runs()[i];
    const std::string text = Utf8_From_Utf16(styled.text().substr(at, run.length));
    if (text != wanted[i].text)
      return ::testing::AssertionFailure() << "run " << i << " is \"" << text << "\", wanted \"" << wanted[i].text << "\"";
    if (!Has_All(run.format, wanted[i].format.c))
      return ::testing::AssertionFailure() << "run " << i << " (\"" << text << "\") lacks a wanted property";
    at += run.length;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tivolda::flash::testing
