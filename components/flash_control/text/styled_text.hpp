// A field's text as scripts and layout see it: UTF-16 units, paragraphs
// ended by '\r', and runs of formats that cover the text exactly. Layout
// reads it; the field's text and htmlText properties, TextFormat changes
// and replaceText write it. The base format is what new text takes (the
// field's new text format).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text_format.hpp"

namespace tivolda::flash {

class Styled_Text {
 public:
  struct Run {
    std::size_t length = 0;  // UTF-16 units
    Text_Format format;
  };

  explicit Styled_Text(Text_Format base = {}) : base_(std::move(base)) {}

  const std::u16string& text() const { return text_; }
  // Neighbouring runs differ; their lengths add up to the text's.
  const std::vector<Run>& runs() const { return runs_; }
  const Text_Format& base() const { return base_; }
  void Set_Base(Text_Format base) { base_ = std::move(base); }

  // The format of the unit at `at`; past the end, the last unit's (or the
  // base format of an empty text).
  const Text_Format& Format_At(std::size_t at) const;
  // The properties the whole range shares (TextField.getTextFormat).
  Format_Change Format_Of(std::size_t begin, std::size_t end) const;

  // Each '\n' becomes '\r' (so "\r\n" is two breaks).
  void Append(std::u16string_view text, const Text_Format& format);
  // Units [begin, end) replaced by `text` in `format` (ranges are clamped).
  void Replace(std::size_t begin, std::size_t end, std::u16string_view text, const Text_Format& format);
  void Apply(std::size_t begin, std::size_t end, const Format_Change& change);
  void Clear() { text_.clear(), runs_.clear(); }

 private:
  void Merge_Runs();
  // Splits runs so that one starts at `at`; gives its index.
  std::size_t Split_At(std::size_t at);

  Text_Format base_;
  std::u16string text_;
  std::vector<Run> runs_;
};

// Plain text in one format.
Styled_Text Plain_Text(std::u16string_view text, const Text_Format& format);

}  // namespace tivolda::flash
